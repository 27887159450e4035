// The icon file: its directory, the bitmap form of small images and the PNG form of the large one.
#include <gtest/gtest.h>

#include <zlib.h>

#include "tools/keplo-icon/IcoFile.h"

namespace keplo::test {
namespace {

uint32_t Read16(const std::vector<uint8_t>& d, std::size_t at) {
    return d[at] | (d[at + 1] << 8);
}
uint32_t Read32(const std::vector<uint8_t>& d, std::size_t at) {
    return Read16(d, at) | (Read16(d, at + 2) << 16);
}

icon::IconImage Solid(int size, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    icon::IconImage image{size, {}};
    for (int i = 0; i < size * size; ++i)
        image.rgba.insert(image.rgba.end(), {r, g, b, a});
    return image;
}

TEST(IcoFileTest, ADirectoryEntryPointsAtEachImage) {
    icon::IconImage small = Solid(16, 0, 99, 177, 255);
    small.rgba[0] = 255;  // the top left pixel is red: it is stored last, rows going up
    const std::vector<uint8_t> file = icon::MakeIcoFile({small, Solid(256, 1, 2, 3, 4)});
    ASSERT_GE(file.size(), 38u);
    EXPECT_EQ(Read16(file, 2), 1u);  // an icon
    EXPECT_EQ(Read16(file, 4), 2u);
    // 16 pixels: a bitmap twice as high as wide (image and mask), 32 bits, BGRA bottom-up.
    EXPECT_EQ(file[6], 16);
    const uint32_t bmp = Read32(file, 6 + 12);
    EXPECT_EQ(Read32(file, bmp), 40u);
    EXPECT_EQ(Read32(file, bmp + 8), 32u);
    EXPECT_EQ(Read16(file, bmp + 14), 32u);
    const std::size_t topLeft = bmp + 40 + (15 * 16) * 4;
    EXPECT_EQ(file[topLeft + 2], 255);                           // red
    EXPECT_EQ(file[bmp + 40], 177);                              // the bottom left pixel's blue comes first
    EXPECT_EQ(Read32(file, 6 + 8), 40u + 16 * 16 * 4 + 4 * 16);  // pixels and a 4-byte mask row each
    // 256 pixels: written as 0 in the directory, stored as PNG.
    EXPECT_EQ(file[22], 0);
    const uint32_t png = Read32(file, 22 + 12);
    EXPECT_EQ(std::string(file.begin() + png + 1, file.begin() + png + 4), "PNG");
    EXPECT_EQ(png + Read32(file, 22 + 8), file.size());
}

TEST(IcoFileTest, ThePngHoldsTheImageRowByRow) {
    const icon::IconImage image = Solid(3, 10, 20, 30, 40);
    const std::vector<uint8_t> png = icon::EncodePng(3, 3, image.rgba);
    // IHDR: 3 x 3, 8 bits, RGBA; then IDAT, whose data inflates to the filtered rows.
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 6);
    const uint32_t idatLength = (png[33] << 24) | (png[34] << 16) | (png[35] << 8) | png[36];
    std::vector<uint8_t> rows(3 * (1 + 3 * 4));
    uLongf size = static_cast<uLongf>(rows.size());
    ASSERT_EQ(uncompress(rows.data(), &size, png.data() + 41, idatLength), Z_OK);
    EXPECT_EQ(size, rows.size());
    EXPECT_EQ(rows[0], 0);  // no filter
    EXPECT_EQ(rows[1], 10);
    EXPECT_EQ(rows[4], 40);
}

}  // namespace
}  // namespace keplo::test
