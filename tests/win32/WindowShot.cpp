/*
 * Captures a window's client area from the screen into 32-bit pixels, then answers single-pixel
 * questions or writes a PNG through GDI+, whose PNG encoder PngEncoder finds by MIME type.
 */
#include "tests/win32/WindowShot.h"

#include <memory>

#include "app/win32/GdiHandle.h"
#include "app/win32/GdiPlus.h"

namespace keplo::test {
namespace {

bool PngEncoder(CLSID& clsid) {
    UINT count = 0, bytes = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0)
        return false;
    // The byte size covers the codec records and the strings they point into, so the buffer is
    // sized in bytes rather than by count.
    std::vector<BYTE> buffer(bytes);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, bytes, encoders) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i)
        if (std::wstring(encoders[i].MimeType) == L"image/png") {
            clsid = encoders[i].Clsid;
            return true;
        }
    return false;
}

}  // namespace

WindowShot::WindowShot(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
    width_ = client.right;
    height_ = client.bottom;
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC screen = ::GetDC(nullptr);
    void* bits = nullptr;
    const win32::GdiHandle<HBITMAP> bitmap(::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    {
        // Copying from the screen DC takes what is shown there, child controls and anything lying
        // over the window included; CAPTUREBLT adds layered windows.
        const win32::MemoryDc memory(screen);
        const win32::SelectGuard selected(memory.get(), bitmap.get());
        ::BitBlt(memory.get(), 0, 0, width_, height_, screen, origin.x, origin.y, SRCCOPY | CAPTUREBLT);
    }
    ::ReleaseDC(nullptr, screen);
    const auto* p = static_cast<const uint32_t*>(bits);
    pixels_.assign(p, p + static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
}

wizard::Argb WindowShot::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    // In a 32-bit DIB the low three bytes read as 0xRRGGBB; the captured top byte is dropped and
    // replaced by FF.
    return 0xFF000000u |
           (pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] &
            0x00FFFFFFu);
}

bool WindowShot::SavePng(const std::wstring& path) const {
    CLSID png{};
    if (!PngEncoder(png))
        return false;
    // Every alpha is set to FF so the PNG is opaque; the bitmap reads this copy with a stride of
    // four bytes a pixel, so it must live until Save returns.
    std::vector<uint32_t> opaque(pixels_);
    for (uint32_t& p : opaque)
        p |= 0xFF000000u;
    Gdiplus::Bitmap image(width_, height_, width_ * 4, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(opaque.data()));
    return image.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
}

}  // namespace keplo::test
