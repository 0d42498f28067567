// Copies of one shared UnicodeString used from many threads: the reference
// count changes atomically and a writer always takes a private block, so
// the shared text never changes and nothing leaks (run under tsan too).

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "qel/unistr.h"

using qel::UnicodeString;

namespace {

TEST(UnicodeStringThreads, SharedBlockCopiedAndWrittenFromManyThreads) {
    const std::u16string text(1000, u't');
    const UnicodeString shared(text.data(), (int32_t)text.size());
    const UChar *block = shared.getBuffer();
    std::vector<std::thread> threads;
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                UnicodeString copy(shared);  // shares the block
                if (copy.getBuffer() != block) {
                    ++failures[t];
                }
                UnicodeString other;
                other = copy;
                if (i % 3 == 0) {
                    copy.setCharAt(i % 1000, (UChar)(u'a' + t));  // private copy
                    if (copy.getBuffer() == block || copy.charAt(i % 1000) != (UChar)(u'a' + t)) {
                        ++failures[t];
                    }
                } else {
                    other.append(u'!');
                    if (other.length() != 1001) {
                        ++failures[t];
                    }
                }
            }
        });
    }
    for (std::thread &th : threads) {
        th.join();
    }
    for (int f : failures) {
        EXPECT_EQ(f, 0);
    }
    EXPECT_EQ(std::u16string(shared.getBuffer(), shared.getBuffer() + shared.length()), text);
}

}  // namespace
