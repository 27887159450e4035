#pragma once

#include <utility>

#include "platform/win/WinApi.h"

namespace keplo::win32 {

/// Owns a GDI object (font, bitmap, brush, pen, region) and deletes it with DeleteObject.
template <class H>
class GdiHandle {
  public:
    explicit GdiHandle(H h = nullptr) : h_(h) {}
    GdiHandle(GdiHandle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    GdiHandle& operator=(GdiHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            h_ = std::exchange(other.h_, nullptr);
        }
        return *this;
    }
    GdiHandle(const GdiHandle&) = delete;
    GdiHandle& operator=(const GdiHandle&) = delete;
    ~GdiHandle() { Reset(); }

    H get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void Reset(H h = nullptr) {
        if (h_)
            ::DeleteObject(h_);
        h_ = h;
    }

  private:
    H h_;
};

/// Selects a GDI object into a device context for the lifetime of the guard.
class SelectGuard {
  public:
    SelectGuard(HDC dc, HGDIOBJ object) : dc_(dc), previous_(::SelectObject(dc, object)) {}
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;
    ~SelectGuard() { ::SelectObject(dc_, previous_); }

  private:
    HDC dc_;
    HGDIOBJ previous_;
};

/// Saves a device context's state (clip region, colours, modes) and restores it at scope end.
class SavedDc {
  public:
    explicit SavedDc(HDC dc) : dc_(dc), saved_(::SaveDC(dc)) {}
    SavedDc(const SavedDc&) = delete;
    SavedDc& operator=(const SavedDc&) = delete;
    ~SavedDc() { ::RestoreDC(dc_, saved_); }

  private:
    HDC dc_;
    int saved_;
};

/// A memory device context compatible with another, deleted at scope end.
class MemoryDc {
  public:
    explicit MemoryDc(HDC compatible) : dc_(::CreateCompatibleDC(compatible)) {}
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    ~MemoryDc() {
        if (dc_)
            ::DeleteDC(dc_);
    }
    HDC get() const { return dc_; }

  private:
    HDC dc_;
};

}  // namespace keplo::win32
