// First use of the shared normalizers from 16 threads at once (run under
// ThreadSanitizer by the tsan preset): every thread gets the same instance
// of every data item and mode, the same FCD trie, and the same results as
// one thread afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/umutex.h"
#include "normalization/normalizer2modes.h"
#include "qel/normalizer2.h"
#include "qel/udata.h"
#include "qel/unorm.h"
#include "support/testdata.h"

using namespace qel;

namespace {

// Makes 16 threads race for the first use of the shared normalizers and then compares what each
// one saw with a later run on a single thread. Every thread reports ready and spins until go is
// set, so that their first calls fall as close together as possible. Each writes only its own
// Seen, and the main thread reads these after joining, so the test adds no sharing of its own. The
// race covers first loading only if nothing in the process has used the normalizers before.
constexpr int kThreads = 16;
const char *const kNames[] = {"nfc", "nfkc", "nfkc_cf"};
// Three data names times four modes, in the order useShared visits them.
constexpr int kInstances = 3 * 4;

UnicodeString sampleText() {
    UnicodeString s;
    for (UChar32 c : {0x41, 0x301, 0x327, 0x1E0A, 0x323, 0xAC00, 0x11A8, 0x1100, 0x1161, 0x1D15E, 0xFB01, 0x2126,
                      0xC5, 0x344, 0xF73, 0xAD, 0xFEFF, 0x3133, 0x61})
        s.append(c);
    return s;
}

struct Seen {
    const Normalizer2 *instances[kInstances] = {};
    UnicodeString results[kInstances];
    const uint16_t *fcdIndex = nullptr;
    UChar32 fcdHighStart = -1;
    uint64_t quickChecks = 0;
    bool ok = true;
};

void useShared(Seen &seen) {
    UnicodeString text = sampleText();
    int k = 0;
    for (const char *name : kNames) {
        for (int mode = 0; mode < 4; ++mode, ++k) {
            UErrorCode ec = U_ZERO_ERROR;
            const Normalizer2 *n2 = Normalizer2::getInstance(nullptr, name, (UNormalization2Mode)mode, ec);
            seen.instances[k] = n2;
            if (U_FAILURE(ec) || n2 == nullptr) {
                seen.ok = false;
                // The loop still advances k here, so later results keep their slots.
                continue;
            }
            n2->normalize(text, seen.results[k], ec);
            if (!n2->isNormalized(seen.results[k], ec) || U_FAILURE(ec)) seen.ok = false;
        }
    }
    UErrorCode ec = U_ZERO_ERROR;
    seen.fcdIndex = unorm_getFCDTrieIndex(&seen.fcdHighStart, &ec);
    if (U_FAILURE(ec)) seen.ok = false;
    for (UChar32 c : {0x41, 0x301, 0xE1, 0xFB01})
        for (int mode = UNORM_NONE; mode < UNORM_MODE_COUNT; ++mode)
            seen.quickChecks = seen.quickChecks * 3u + (uint64_t)unorm_getQuickCheck(c, (UNormalizationMode)mode);
    if (Normalizer2Factory::getNoopInstance(ec) == nullptr) seen.ok = false;
}

}  // namespace

TEST(Normalizer2Threads, FirstUseFromSixteenThreads) {
    u_setDataDirectory((qeltest::binaryDir() + "/datapackage").c_str());
    // The first call into the library completes before the others start.
    umtx_lock(nullptr);
    umtx_unlock(nullptr);
    // Sized before the threads start, so elements never move while they are being written.
    std::vector<Seen> seen(kThreads);
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value, because the loop variable changes while the threads run.
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (!go.load()) std::this_thread::yield();
            useShared(seen[t]);
        });
    }
    while (ready.load() != kThreads) std::this_thread::yield();
    go.store(true);
    for (std::thread &th : threads) th.join();

    Seen after;
    useShared(after);
    // The reference run must succeed first, or equal failures would pass as agreement.
    ASSERT_TRUE(after.ok);
    ASSERT_NE(after.fcdIndex, nullptr);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_TRUE(seen[t].ok) << t;
        for (int k = 0; k < kInstances; ++k) {
            EXPECT_EQ(seen[t].instances[k], after.instances[k]) << t << " " << k;
            EXPECT_EQ(seen[t].results[k], after.results[k]) << t << " " << k;
        }
        EXPECT_EQ(seen[t].fcdIndex, after.fcdIndex) << t;
        EXPECT_EQ(seen[t].fcdHighStart, after.fcdHighStart) << t;
        EXPECT_EQ(seen[t].quickChecks, after.quickChecks) << t;
    }
}
