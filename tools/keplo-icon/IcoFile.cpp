/*
 * Writes Windows icon files from straight RGBA images. Each image becomes a body: a PNG for sizes
 * of 256 and up, or below that a bottom-up BGRA bitmap with an empty mask. MakeIcoFile puts a
 * 6-byte header and one 16-byte directory entry per image ahead of the bodies, adding up their
 * offsets as it goes. Fields are little-endian except inside the PNG, whose chunks are big-endian
 * and end in a zlib CRC-32.
 */
#include "tools/keplo-icon/IcoFile.h"

#include <zlib.h>

#include <stdexcept>
#include <string_view>

namespace keplo::icon {
namespace {

// Images at least this wide are stored as PNG, smaller ones as bitmaps.
constexpr int kPngFromSize = 256;

// Little-endian, low byte first; only the low 16 bits of v are written.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void Put32BigEndian(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the data alone, while the CRC-32 covers type and data but not the length,
// which is why start is taken after the length is written.
void PngChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
    Put32BigEndian(out, static_cast<uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    Put32BigEndian(out, static_cast<uint32_t>(crc));
}

// The bitmap form of an icon image: its header (twice the height, for the image and its mask), the pixels
// bottom-up in BGRA, then an all-clear mask, since the alpha decides.
std::vector<uint8_t> IconBitmap(const IconImage& image) {
    const auto size = static_cast<uint32_t>(image.size);
    // Mask rows hold one bit per pixel padded to 4 bytes: 16 pixels give (16+31)/32*4 = 4 bytes,
    // 48 pixels give 8.
    const uint32_t maskRow = (size + 31) / 32 * 4;
    std::vector<uint8_t> out;
    // Header size 40, width, and doubled height covering image plus mask.
    for (uint32_t v : {40u, size, 2 * size})
        Put32(out, v);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    // Image size counts pixels and mask, e.g. 16x16 gives 1024 + 64 = 1088 bytes.
    Put32(out, size * size * 4 + maskRow * size);
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    // y runs from size-1 down to 0 so the top row is written last; testing y-- > 0 stops after row
    // 0 without wrapping the unsigned counter.
    for (uint32_t y = size; y-- > 0;)
        for (uint32_t x = 0; x < size; ++x) {
            const uint8_t* p = &image.rgba[(y * size + x) * 4];
            // RGBA to BGRA by swapping red and blue.
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    out.insert(out.end(), static_cast<std::size_t>(maskRow) * size, 0);
    return out;
}

}  // namespace

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> rows;
    const auto stride = static_cast<std::size_t>(width) * 4;
    // Each scanline gets a leading filter byte 0, then its width*4 bytes; rgba must hold at least
    // width*height*4 bytes.
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);  // no filter
        const auto begin = rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride);
        rows.insert(rows.end(), begin, begin + static_cast<std::ptrdiff_t>(stride));
    }
    // compressBound is the largest output compress2 can make; compress2 writes the real length
    // back into packedSize, which the resize then keeps.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("PNG compression failed");
    packed.resize(packedSize);

    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32BigEndian(header, static_cast<uint32_t>(width));
    Put32BigEndian(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
    PngChunk(out, "IHDR", header);
    PngChunk(out, "IDAT", packed);
    PngChunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> MakeIcoFile(const std::vector<IconImage>& images) {
    std::vector<std::vector<uint8_t>> bodies;
    for (const IconImage& image : images)
        bodies.push_back(image.size >= kPngFromSize ? EncodePng(image.size, image.size, image.rgba)
                                                    : IconBitmap(image));
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);  // an icon
    Put16(out, static_cast<uint32_t>(images.size()));
    // Bodies follow the 6-byte header and 16 bytes per entry; with 8 images the first starts at
    // 134.
    auto offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto side = static_cast<uint8_t>(images[i].size >= 256 ? 0 : images[i].size);  // 0 stands for 256
        // Width, height, then palette count 0 and a reserved 0.
        out.insert(out.end(), {side, side, 0, 0});
        // One plane, 32 bits per pixel, then the body length and its offset.
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, static_cast<uint32_t>(bodies[i].size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(bodies[i].size());
    }
    for (const std::vector<uint8_t>& body : bodies)
        out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace keplo::icon
