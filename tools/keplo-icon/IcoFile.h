#pragma once

#include <cstdint>
#include <vector>

/// The Windows icon file format, written from straight RGBA images.
namespace keplo::icon {

struct IconImage {
    int size = 0;               ///< width and height in pixels, 1 to 256
    std::vector<uint8_t> rgba;  ///< straight RGBA, rows from the top
};

/// An icon file holding the images: the 256-pixel image as PNG (as systems since Vista read it), smaller
/// ones as 32-bit bitmaps with their alpha, which every system reads.
std::vector<uint8_t> MakeIcoFile(const std::vector<IconImage>& images);

/// A PNG file of an RGBA image (8 bits per channel, no interlacing).
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace keplo::icon
