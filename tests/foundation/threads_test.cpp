// Many threads at once: singletons, lazily created mutexes and atomic
// counters. Run under ThreadSanitizer as well (preset tsan).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "foundation/singleton.h"
#include "foundation/umutex.h"
#include "qel/uclean.h"
#include "qel/uobject.h"

namespace {

constexpr int kThreads = 16;

// Starts every thread's body at the same moment, to make the races likely.
template <typename Body>
void runTogether(Body body) {
    // The first call into the library creates the global mutex unguarded;
    // it must complete on one thread before the others call in.
    umtx_lock(nullptr);
    umtx_unlock(nullptr);
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (!go.load()) {
                std::this_thread::yield();
            }
            body(t);
        });
    }
    while (ready.load() != kThreads) {
        std::this_thread::yield();
    }
    go.store(true);
    for (std::thread &th : threads) {
        th.join();
    }
}

class Shared : public qel::UMemory {
public:
    static std::atomic<int> created;
    static std::atomic<int> live;
    Shared() : payload(1234) {
        created.fetch_add(1);
        live.fetch_add(1);
    }
    ~Shared() { live.fetch_sub(1); }
    int payload;
};
std::atomic<int> Shared::created{0};
std::atomic<int> Shared::live{0};

void *makeShared(const void *, UErrorCode &) {
    // Give other threads time to arrive at the creating path too.
    std::this_thread::yield();
    return new Shared;
}

qel::SimpleSingleton gSimple = {nullptr};
qel::TriStateSingleton gTri = {nullptr, U_ZERO_ERROR, 0};

template <typename Wrapper>
void hammerSingleton(Wrapper &wrapper) {
    std::vector<Shared *> seen(kThreads * 100, nullptr);
    std::atomic<int> failures{0};
    runTogether([&](int t) {
        for (int i = 0; i < 100; ++i) {
            UErrorCode status = U_ZERO_ERROR;
            Shared *s = wrapper.getInstance(makeShared, nullptr, status);
            if (U_FAILURE(status) || s == nullptr || s->payload != 1234) {
                failures.fetch_add(1);
            }
            seen[t * 100 + i] = s;
        }
    });
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [&](Shared *s) { return s == seen[0]; }))
        << "every thread must get the one instance";
    EXPECT_GE(Shared::created.load(), 1);
    EXPECT_EQ(Shared::live.load(), 1) << "every losing copy must be handed back and deleted";
    wrapper.deleteInstance();
    EXPECT_EQ(Shared::live.load(), 0);
}

TEST(Threads, SimpleSingletonHasExactlyOneInstance) {
    qel::SimpleSingletonWrapper<Shared> w(gSimple);
    hammerSingleton(w);
}

TEST(Threads, TriStateSingletonHasExactlyOneInstance) {
    qel::TriStateSingletonWrapper<Shared> w(gTri);
    hammerSingleton(w);
}

std::atomic<int> gFailingCalls{0};
void *failToCreate(const void *, UErrorCode &errorCode) {
    gFailingCalls.fetch_add(1);
    std::this_thread::yield();
    errorCode = U_MISSING_RESOURCE_ERROR;
    return nullptr;
}

TEST(Threads, TriStateSingletonFailureSeenByEveryThread) {
    qel::TriStateSingletonWrapper<Shared> w(gTri);
    std::atomic<int> wrong{0};
    runTogether([&](int) {
        for (int i = 0; i < 100; ++i) {
            UErrorCode status = U_ZERO_ERROR;
            if (w.getInstance(failToCreate, nullptr, status) != nullptr ||
                status != U_MISSING_RESOURCE_ERROR) {
                wrong.fetch_add(1);
            }
        }
    });
    EXPECT_EQ(wrong.load(), 0);
    // Only threads that arrived before the failure was published may have
    // tried; afterwards the remembered failure answers.
    EXPECT_GE(gFailingCalls.load(), 1);
    EXPECT_LE(gFailingCalls.load(), kThreads);
    gTri.reset();
}

constexpr int kSlots = 64;
UMTX gSlots[kSlots];
int gCounters[kSlots];  // each guarded by the mutex of its slot

TEST(Threads, LazyMutexCreationOfManySlots) {
    constexpr int kRounds = 50;
    runTogether([](int t) {
        for (int round = 0; round < kRounds; ++round) {
            for (int k = 0; k < kSlots; ++k) {
                // Threads walk the slots in different orders so that many
                // of them race to create the same mutex.
                int s = (k * 7 + t * 13 + round) % kSlots;
                umtx_lock(&gSlots[s]);
                ++gCounters[s];
                umtx_unlock(&gSlots[s]);
            }
        }
    });
    std::vector<void *> records;
    for (int s = 0; s < kSlots; ++s) {
        EXPECT_EQ(gCounters[s], kThreads * kRounds) << "slot " << s;
        EXPECT_NE(__atomic_load_n(&gSlots[s], __ATOMIC_ACQUIRE), nullptr);
        records.push_back(gSlots[s]);
    }
    std::sort(records.begin(), records.end());
    EXPECT_EQ(std::unique(records.begin(), records.end()), records.end())
        << "each slot must own its own record";
    u_cleanup();
    for (int s = 0; s < kSlots; ++s) {
        EXPECT_EQ(gSlots[s], nullptr);
    }
}

TEST(Threads, GlobalMutexExcludes) {
    static int64_t guarded = 0;
    runTogether([](int) {
        for (int i = 0; i < 2000; ++i) {
            umtx_lock(nullptr);
            ++guarded;
            umtx_unlock(nullptr);
        }
    });
    EXPECT_EQ(guarded, (int64_t)kThreads * 2000);
}

TEST(Threads, AtomicIncrementAndDecrement) {
    constexpr int kIncrements = 5000;
    static int32_t counter = 0;
    std::vector<std::vector<int32_t>> results(kThreads);
    runTogether([&](int t) {
        results[t].reserve(kIncrements);
        for (int i = 0; i < kIncrements; ++i) {
            results[t].push_back(umtx_atomic_inc(&counter));
        }
    });
    EXPECT_EQ(__atomic_load_n(&counter, __ATOMIC_SEQ_CST), kThreads * kIncrements);
    // Each increment returned its own new value: together exactly 1..N.
    std::vector<int32_t> all;
    for (const auto &r : results) {
        all.insert(all.end(), r.begin(), r.end());
    }
    std::sort(all.begin(), all.end());
    bool exact = true;
    for (size_t i = 0; i < all.size(); ++i) {
        exact = exact && all[i] == (int32_t)(i + 1);
    }
    EXPECT_TRUE(exact);

    // A reference count going up and down in every thread ends where it began.
    std::atomic<int> zeroSeen{0};
    runTogether([&](int) {
        for (int i = 0; i < kIncrements; ++i) {
            umtx_atomic_inc(&counter);
            if (umtx_atomic_dec(&counter) < 0) {
                zeroSeen.fetch_add(1);
            }
        }
        for (int i = 0; i < kIncrements; ++i) {
            umtx_atomic_dec(&counter);
        }
    });
    EXPECT_EQ(__atomic_load_n(&counter, __ATOMIC_SEQ_CST), 0);
    EXPECT_EQ(zeroSeen.load(), 0);
}

}  // namespace
