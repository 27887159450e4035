#pragma once

#include <string>
#include <utility>

#include "platform/win/WinApi.h"

/// Owners of Windows handles and allocations, each released by its destructor.
namespace keplo::platform::win {

/// A kernel handle closed with CloseHandle; both null and INVALID_HANDLE_VALUE mean "none".
class Handle {
  public:
    explicit Handle(HANDLE h = nullptr) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            Reset();
            h_ = std::exchange(other.h_, nullptr);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Reset(); }

    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void Reset() {
        if (h_)
            ::CloseHandle(std::exchange(h_, nullptr));
    }

  private:
    HANDLE h_;
};

/// A loaded module, freed with FreeLibrary.
class Module {
  public:
    explicit Module(HMODULE m) : m_(m) {}
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    ~Module() {
        if (m_)
            ::FreeLibrary(m_);
    }
    HMODULE get() const { return m_; }
    explicit operator bool() const { return m_ != nullptr; }

  private:
    HMODULE m_;
};

/// An open registry key, closed with RegCloseKey.
class RegKey {
  public:
    RegKey() = default;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    ~RegKey() {
        if (k_)
            ::RegCloseKey(k_);
    }
    HKEY get() const { return k_; }
    HKEY* out() { return &k_; }

  private:
    HKEY k_ = nullptr;
};

/// Memory the system allocated for the caller, freed with LocalFree.
template <class T>
class LocalMemory {
  public:
    LocalMemory() = default;
    LocalMemory(const LocalMemory&) = delete;
    LocalMemory& operator=(const LocalMemory&) = delete;
    ~LocalMemory() {
        if (p_)
            ::LocalFree(p_);
    }
    T get() const { return p_; }
    T* out() { return &p_; }

  private:
    T p_ = nullptr;
};

/// A COM interface pointer, released at scope end.
template <class I>
class ComPtr {
  public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() {
        if (p_)
            p_->Release();
    }
    I* get() const { return p_; }
    I* operator->() const { return p_; }
    void** out() { return reinterpret_cast<void**>(&p_); }
    explicit operator bool() const { return p_ != nullptr; }

  private:
    I* p_ = nullptr;
};

/// The system's message for an error code, as UTF-8 without the trailing line break.
std::string SystemMessage(DWORD code);

/// UTF-8 to UTF-16 and back at the API boundary.
std::wstring Wide(std::string_view s);
std::string Narrow(const wchar_t* s);

/// A path for the file calls: made absolute and normalised as the system normalises paths (separators
/// unified, doubled ones collapsed, "." and ".." resolved, trailing dots and blanks dropped), then in
/// extended-length form ("\\?\C:\...", "\\?\UNC\server\share\..."), which lifts the 260-character limit:
/// a temporary name beside a file adds some 15 characters to a path that fits as it is. Device paths and
/// paths that cannot be made absolute are handed over unchanged.
std::wstring FilePath(std::string_view path);

}  // namespace keplo::platform::win
