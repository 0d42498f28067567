// Allocation failures in the normalization paths: with the 1st, 2nd, ...
// allocation failing (loading the three data items, creating the shared
// modes, building the FCD trie, growing the ReorderingBuffer, the scratch
// strings of the seam repair and of the filtered normalizer), nothing
// crashes or leaks, and every operation either reports a failure or gives
// the result it gives without failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "normalization/normalizer2modes.h"
#include "qel/normalizer2.h"
#include "qel/udata.h"
#include "qel/uniset.h"
#include "qel/unorm.h"
#include "qel/unorm2.h"
#include "support/failing_allocator.h"
#include "support/testdata.h"

using namespace qel;

namespace {

const char *const kNames[] = {"nfc", "nfkc", "nfkc_cf"};

// Long enough that every buffer grows past its first capacity.
UnicodeString longText() {
    UnicodeString s;
    for (int i = 0; i < 60; ++i) {
        for (UChar32 c : {0x41, 0x301, 0x327, 0x1E0A, 0x323, 0x1100, 0x1161, 0x11A8, 0x1D15E, 0xFB01, 0xC5})
            s.append(c);
    }
    return s;
}

// Every operation of one run; results[i] is empty-and-failed or the result.
struct Run {
    std::vector<UnicodeString> results;
    int failures = 0;

    void record(UErrorCode ec, const UnicodeString &result) {
        if (U_FAILURE(ec)) {
            ++failures;
            results.push_back(UnicodeString(true, u"<failed>", -1));
        } else {
            results.push_back(result);
        }
    }
};

void runAll(Run &run, bool withFCD) {
    u_setDataDirectory((qeltest::binaryDir() + "/datapackage").c_str());
    UnicodeString text = longText();
    UnicodeString head(text, 0, 331), tail(text, 331);
    for (const char *name : kNames) {
        for (int mode = 0; mode < 4; ++mode) {
            if (mode == UNORM2_FCD && !withFCD) continue;
            UErrorCode ec = U_ZERO_ERROR;
            const Normalizer2 *n2 = Normalizer2::getInstance(nullptr, name, (UNormalization2Mode)mode, ec);
            if (U_FAILURE(ec)) {
                EXPECT_EQ(n2, nullptr);
                for (int i = 0; i < 5; ++i) run.record(ec, UnicodeString());
                continue;
            }
            UnicodeString out;
            n2->normalize(text, out, ec);
            run.record(ec, out);
            // Seam repair: the second part normalized and appended, and
            // appended already normalized.
            ec = U_ZERO_ERROR;
            UnicodeString first, second;
            n2->normalize(head, first, ec);
            n2->normalize(tail, second, ec);
            UnicodeString a(first), j(first);
            n2->normalizeSecondAndAppend(a, tail, ec);
            run.record(ec, a);
            ec = U_ZERO_ERROR;
            n2->normalize(head, first, ec);
            n2->normalize(tail, second, ec);
            n2->append(j, second, ec);
            run.record(ec, j);
            // The full check keeps a scratch buffer.
            ec = U_ZERO_ERROR;
            UBool isNorm = n2->isNormalized(text, ec);
            run.record(ec, UnicodeString((UChar)(isNorm ? 0x59 : 0x4E)));
            // The flat API on caller memory, too small at first.
            ec = U_ZERO_ERROR;
            const UNormalizer2 *un2 = reinterpret_cast<const UNormalizer2 *>(n2);
            UChar dest[2000];
            int32_t length = unorm2_normalize(un2, text.getBuffer(), text.length(), dest, 40, &ec);
            if (ec == U_BUFFER_OVERFLOW_ERROR) {
                ec = U_ZERO_ERROR;
                length = unorm2_normalize(un2, text.getBuffer(), text.length(), dest, 2000, &ec);
            }
            run.record(ec, U_SUCCESS(ec) ? UnicodeString(dest, length) : UnicodeString());
        }
    }
    // A filtered normalizer and the legacy lookups.
    UErrorCode ec = U_ZERO_ERROR;
    UnicodeSet set(0x300, 0x36F);
    set.complement();
    FilteredNormalizer2 *filtered = nullptr;
    const Normalizer2 *nfd = Normalizer2::getInstance(nullptr, "nfc", UNORM2_DECOMPOSE, ec);
    UnicodeString out;
    if (U_SUCCESS(ec) && !set.isBogus()) {
        filtered = new FilteredNormalizer2(*nfd, set);
        if (filtered != nullptr) {
            filtered->normalize(text, out, ec);
            delete filtered;
        } else {
            ec = U_MEMORY_ALLOCATION_ERROR;
        }
        run.record(ec, out);
    } else {
        run.record(U_SUCCESS(ec) ? U_MEMORY_ALLOCATION_ERROR : ec, out);
    }
    UnicodeString qc;
    for (int mode = UNORM_NONE; mode < UNORM_MODE_COUNT; ++mode) qc.append((UChar)(0x30 + unorm_getQuickCheck(0x301, (UNormalizationMode)mode)));
    run.results.push_back(qc);  // maybe where a mode cannot be created
    if (withFCD) {
        ec = U_ZERO_ERROR;
        UChar32 highStart = 0;
        const uint16_t *index = unorm_getFCDTrieIndex(&highStart, &ec);
        EXPECT_EQ(U_SUCCESS(ec), index != nullptr);
        run.record(ec, UnicodeString((UChar)(U_SUCCESS(ec) ? 0x30 + (index[0x300 >> 5] != 0) : 0x30)));
    }
}

void checkEveryFailure(bool withFCD) {
    Run clean;
    runAll(clean, withFCD);
    ASSERT_EQ(clean.failures, 0);
    int64_t reported = 0;
    int64_t runs = qeltest::runWithEachAllocationFailing([&] {
        Run run;
        runAll(run, withFCD);
        ASSERT_EQ(run.results.size(), clean.results.size());
        size_t qcIndex = clean.results.size() - (withFCD ? 2 : 1);
        for (size_t i = 0; i < run.results.size(); ++i) {
            if (i == qcIndex) continue;
            if (run.results[i] != UnicodeString(true, u"<failed>", -1)) {
                EXPECT_EQ(run.results[i], clean.results[i]) << "operation " << i;
            }
        }
        // UnicodeString retries a failed growth with the size it needs, so
        // a failure may be absorbed; then every result is the clean one.
        if (qeltest::FailingAllocator::failed() && run.failures > 0) ++reported;
    });
    EXPECT_GT(runs, 20);
    EXPECT_GT(reported, runs * 3 / 4);
}

}  // namespace

TEST(Normalizer2Alloc, EveryAllocationFailing) { checkEveryFailure(false); }

TEST(Normalizer2Alloc, EveryAllocationFailingWithTheFCDTrie) { checkEveryFailure(true); }
