// UTrie2: long random differential runs, many seeds and build sizes, each
// checked in every form (builder, clone, frozen, opened image, frozen
// clone, thawed and refrozen) against a flat array of every code point.

#include <gtest/gtest.h>

#include "utrie2_testutil.h"

namespace {

using namespace utrie2test;

TEST(UTrie2RandomLong, ManySeeds16) {
    for (uint32_t seed = 1000; seed < 1120; ++seed) {
        runDifferential<false>(seed, (int)(seed % 7) * 80 + 5);
        if (HasFatalFailure()) return;
    }
}

TEST(UTrie2RandomLong, ManySeeds32) {
    for (uint32_t seed = 2000; seed < 2120; ++seed) {
        runDifferential<true>(seed, (int)(seed % 7) * 80 + 5);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
