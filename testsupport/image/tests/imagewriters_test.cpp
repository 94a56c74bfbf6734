#include "testsupport/imagewriters.h"

#include <gtest/gtest.h>

#include <vector>

namespace imagewriters_test {

using Bytes = std::vector<uint8_t>;

// A 4x4 RGBA block of two colours: the left half a, the right half b.
Bytes TwoColours(const Bytes& a_a, const Bytes& a_b)
{
    Bytes l_block;
    for (int i = 0; i < 16; ++i) {
        const Bytes& c = (i & 3) < 2 ? a_a : a_b;
        l_block.insert(l_block.end(), c.begin(), c.end());
    }
    return l_block;
}

TEST(ImageWriters, BlocksHoldTheirEndpointsAndNearestIndices)
{
    // Red and blue: the brighter (red, 0xF800) is the first endpoint, blue (0x001F) the second;
    // left texels index 0, right texels 1.
    const Bytes l_colour = qdv::test::EncodeBlocks(4, 4, 3, TwoColours({255, 0, 0, 255}, {0, 0, 255, 255}));
    EXPECT_EQ(l_colour, (Bytes{0x00, 0xF8, 0x1F, 0x00, 0x50, 0x50, 0x50, 0x50}));
    // With alpha: 255 and 0 as the alpha endpoints (index 0 and 1, three bits each), then a colour
    // part of one colour (all indices 0). Each row of indices is 0, 0, 1, 1: 0x240 in 12 bits.
    const Bytes l_alpha = qdv::test::EncodeBlocks(4, 4, 4, TwoColours({255, 255, 255, 255}, {255, 255, 255, 0}));
    EXPECT_EQ(l_alpha, (Bytes{255, 0, 0x40, 0x02, 0x24, 0x40, 0x02, 0x24, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    // Edge blocks of a 5x1 level: two blocks.
    EXPECT_EQ(qdv::test::EncodeBlocks(5, 1, 3, Bytes(20, 77)).size(), 16u);
}

TEST(ImageWriters, CompressedImagesCarryTheWholeChain)
{
    const std::string l_file = qdv::test::CompressedImage(5, 2, 3, Bytes(40, 128), 0.25f);
    ASSERT_EQ(l_file.size(), 20u + 32u);
    EXPECT_EQ(l_file.substr(0, 16), std::string("\x05\0\0\0\x02\0\0\0\x03\0\0\0\x10\0\0\0", 16));
    EXPECT_EQ(l_file.substr(16, 4), std::string("\0\0\x80\x3E", 4));  // 0.25f
}

}  // namespace imagewriters_test
