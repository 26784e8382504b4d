// The challenge arithmetic against digests computed by a separate MD5
// implementation (Python's hashlib).
#include <gtest/gtest.h>

#include "net/Challenge.h"

namespace {

const std::string kKey = "5f1c2a9b7e3d4c8a1b6e0f9d2c7a4b3e";
// The slices cover the 32 characters of the key without gap or overlap: 12 + 10 + 10.
const std::array<KeySlice, 3> kSlices{{{0, 12}, {12, 10}, {22, 10}}};
const std::string kChallenge = "0123456789abcdef0123456789abcdef";

TEST(Challenge, AnswersMatchAnIndependentDigest)
{
    // The client id steers the order of the parts. Odd ids put the second half of the challenge
    // first, and the first slices in the rows agree with the id modulo 3: 0x7a31 is 31281 and
    // gives 0, 4 gives 1, 5 gives 2.
    const struct {
        std::string challenge;
        uint16_t clientId;
        const char* expected;
        const char* note;
    } rows[] = {
        {kChallenge, 0x7a31, "641355aba3240e2a36e771619257d1d0", "odd id, first slice 0: second half first"},
        {kChallenge, 4, "c1031479b807776db3df2beab174c5c9", "even id, first slice 1"},
        {kChallenge, 5, "708dc7dbeb1bf14de2375dc4001acdfe", "odd id, first slice 2"},
        {kChallenge.substr(0, 31), 0x7a31, "2de28189ed2d414d211a36cb12ce44ff", "31 characters"},
        {"", 0x7a31, "23bb692b43b5a54260675cf284b45dba", "empty challenge: the key slices only"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(ChallengeAnswer(kKey, row.challenge, row.clientId, kSlices), row.expected);
    }
}

TEST(Challenge, OddLengthLeavesOutTheLastCharacter)
{
    const std::string base = kChallenge.substr(0, 30);
    // With 31 characters the halves are 15 each and the last character, x or y, drops out. One
    // more character makes them 16 each, so the same x or y now counts.
    EXPECT_EQ(ChallengeAnswer(kKey, base + "x", 0x7a31, kSlices), ChallengeAnswer(kKey, base + "y", 0x7a31, kSlices));
    EXPECT_NE(ChallengeAnswer(kKey, base + "xa", 0x7a31, kSlices),
              ChallengeAnswer(kKey, base + "ya", 0x7a31, kSlices));
}

TEST(Challenge, ChainAndDigest)
{
    EXPECT_EQ(ChainNext(std::string(32, 'a'), std::string(32, 'b')), "af6d2490a0fa5d84a8dc051158f8baf2");
    EXPECT_EQ(Md5Hex({}), "d41d8cd98f00b204e9800998ecf8427e");
    // The pieces are hashed as one text, "abc", and an empty piece adds nothing.
    EXPECT_EQ(Md5Hex({"a", "", "bc"}), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Challenge, FreshChallengesAreHexAndDiffer)
{
    const std::string first = MakeChallenge();
    const std::string second = MakeChallenge();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(first, second);
}

TEST(Challenge, SlicesOutsideTheKeyAreEmpty)
{
    // A short key must not read past its end.
    const std::array<KeySlice, 3> wide{{{0, 12}, {12, 40}, {90, 10}}};
    // The first slice is cut to the three characters there are; the other two start past the end
    // and are empty. Id 0 is even, so the first half leads.
    EXPECT_EQ(ChallengeAnswer("abc", kChallenge, 0, wide), Md5Hex({"abc", kChallenge.substr(0, 16), "", kChallenge.substr(16), ""}));
}

}  // namespace
