#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/FrameHash.h"

namespace {

uint64_t LanesHash(const std::vector<uint64_t>& words)
{
    FrameHashLanes lanes;
    for (uint64_t word : words)
        lanes.Add(word);
    FrameHash hash;
    lanes.Into(hash);
    return hash.Value();
}

// Runs of every length around the four lanes: the same words hash alike,
// and changing any one word, one bit of it, or the order of two changes the
// hash, whether the word went into a lane or was still waiting for three more.
TEST(FrameHashLanesTest, EveryWordAndItsPlaceCount)
{
    for (size_t length = 1; length <= 11; ++length) {
        std::vector<uint64_t> words;
        for (size_t i = 0; i < length; ++i)
            words.push_back(0x1000 + i * 7);
        const uint64_t base = LanesHash(words);
        EXPECT_EQ(LanesHash(words), base);
        for (size_t i = 0; i < length; ++i) {
            for (int bit : {0, 31, 63}) {
                std::vector<uint64_t> changed = words;
                changed[i] ^= uint64_t{1} << bit;
                EXPECT_NE(LanesHash(changed), base) << "length " << length << ", word " << i << ", bit " << bit;
            }
            if (i + 1 < length) {
                std::vector<uint64_t> swapped = words;
                std::swap(swapped[i], swapped[i + 1]);
                EXPECT_NE(LanesHash(swapped), base) << "length " << length << ", words " << i << " and " << i + 1;
            }
        }
        std::vector<uint64_t> longer = words;
        longer.push_back(0);
        EXPECT_NE(LanesHash(longer), base) << "a zero word more, length " << length;
    }
}

TEST(FrameHashLanesTest, ValuesAndTexts)
{
    auto hashOf = [](auto... values) {
        FrameHashLanes lanes;
        (lanes.Add(values), ...);
        FrameHash hash;
        lanes.Into(hash);
        return hash.Value();
    };
    EXPECT_EQ(hashOf(-0.0, 1.5), hashOf(0.0, 1.5)) << "0 and -0 draw alike";
    EXPECT_NE(hashOf(0.5, 1.5), hashOf(1.5, 0.5));
    using namespace std::string_view_literals;
    EXPECT_EQ(hashOf("PIL0001 350"sv), hashOf(std::string_view(std::string("PIL0001 350"))));
    EXPECT_NE(hashOf("PIL0001 350"sv), hashOf("PIL0001 351"sv));
    EXPECT_NE(hashOf("AB"sv), hashOf("AB\0"sv)) << "a trailing zero byte";
    EXPECT_NE(hashOf("AB"sv, "C"sv), hashOf("A"sv, "BC"sv));
}

}  // namespace
