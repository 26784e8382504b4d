// The depths a copy of the map keeps: whatever they hold, they come back bit
// for bit, a view of few depths takes a fraction of its values, and the
// nearest and farthest of them are known.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "scope/MapImage.h"

namespace {

template <typename Value>
std::vector<unsigned char> Bytes(const std::vector<Value>& values)
{
    std::vector<unsigned char> bytes(values.size() * sizeof(Value));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// Depths with `distinct` different values, spread over the pixels the way a
// map's lines cross its cleared background.
template <typename Value>
std::vector<Value> Depths(size_t pixels, int distinct, Value first, Value step)
{
    std::vector<Value> depths(pixels, first);
    for (size_t n = 0; n < pixels; ++n)
        depths[n] = static_cast<Value>(first + step * static_cast<Value>((n * 7 + n / 13) % static_cast<size_t>(distinct)));
    return depths;
}

TEST(PackedDepthsTest, DepthsComeBackBitForBitAndFewDepthsTakeLittle)
{
    constexpr size_t kPixels = 640 * 48;
    struct Case {
        std::vector<unsigned char> values;
        size_t valueSize;
        bool small;  // held in at most half the values' bytes
        double nearest;
        double farthest;
        const char* note;
    } cases[] = {
        {Bytes(Depths<float>(kPixels, 1, 1.0f, 0.0f)), 4, true, 1.0, 1.0, "cleared view"},
        {Bytes(Depths<float>(kPixels, 7, 0.05f, 0.0625f)), 4, true, 0.05f, 0.05f + 0.0625f * 6, "a map's few layers"},
        {Bytes(Depths<float>(kPixels, 256, 0.0f, 1.0f / 512)), 4, true, 0.0, 255.0 / 512,
         "as many depths as the table holds"},
        {Bytes(Depths<float>(kPixels, 257, 0.0f, 1.0f / 512)), 4, false, 0.0, 256.0 / 512, "one depth more"},
        {Bytes(Depths<float>(kPixels, 5000, 0.0f, 1.0f / 8192)), 4, false, 0.0, 4999.0 / 8192, "a slope of depths"},
        {Bytes(Depths<uint16_t>(kPixels, 7, 100, 9000)), 2, true, 100.0 / 65535, 54100.0 / 65535,
         "16-bit buffer, few depths"},
        {Bytes(Depths<uint16_t>(kPixels, 300, 0, 200)), 2, false, 0.0, 59800.0 / 65535, "16-bit buffer, many depths"},
        {{}, 4, true, 1.0, 1.0, "empty view"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        PackedDepths depths;
        const size_t count = c.values.size() / c.valueSize;
        depths.Pack(c.values.data(), count, c.valueSize);
        PackedDepths::Scratch scratch{{1, 2, 3}, 0};
        const unsigned char* unpacked = depths.Unpack(scratch);
        ASSERT_TRUE(count == 0 || unpacked != nullptr);
        EXPECT_TRUE(count == 0 || std::memcmp(unpacked, c.values.data(), c.values.size()) == 0);
        if (c.small)
            EXPECT_LE(depths.Bytes(), c.values.size() / 2 + 1024);
        else
            EXPECT_GE(depths.Bytes(), c.values.size());
        EXPECT_DOUBLE_EQ(depths.Nearest(), c.nearest);
        EXPECT_DOUBLE_EQ(depths.Farthest(), c.farthest);
    }
}

// Packing again forgets what was packed before, and depths that share one
// scratch buffer each come back as their own, however they take turns.
TEST(PackedDepthsTest, PackingAgainAndSharingTheScratchKeepEachOnesDepths)
{
    const std::vector<unsigned char> many = Bytes(Depths<float>(1000, 400, 0.0f, 1.0f / 1024));
    const std::vector<unsigned char> few = Bytes(Depths<float>(800, 3, 0.25f, 0.25f));
    const std::vector<unsigned char> others = Bytes(Depths<float>(800, 5, 0.5f, 0.0625f));
    auto unpacked = [](const PackedDepths& depths, PackedDepths::Scratch& scratch, size_t bytes) {
        const unsigned char* at = depths.Unpack(scratch);
        return std::vector<unsigned char>(at, at + bytes);
    };
    PackedDepths depths;
    PackedDepths::Scratch scratch;
    depths.Pack(many.data(), 1000, 4);
    depths.Pack(few.data(), 800, 4);
    EXPECT_EQ(unpacked(depths, scratch, few.size()), few);
    EXPECT_LE(depths.Bytes(), 1000u);
    depths.Pack(many.data(), 1000, 4);
    EXPECT_EQ(unpacked(depths, scratch, many.size()), many);

    PackedDepths first;
    PackedDepths second;
    first.Pack(few.data(), 800, 4);
    second.Pack(others.data(), 800, 4);
    for (int turn = 0; turn < 2; ++turn) {
        EXPECT_EQ(unpacked(first, scratch, few.size()), few);
        EXPECT_EQ(unpacked(first, scratch, few.size()), few) << "again at once";
        EXPECT_EQ(unpacked(second, scratch, others.size()), others);
    }
    first.Pack(others.data(), 800, 4);
    EXPECT_EQ(unpacked(first, scratch, others.size()), others) << "packed anew";
}

}  // namespace
