/*
 * Supplies the helpers shared by the Windows platform code: the system's text for an error code,
 * UTF-8 and UTF-16 conversion, and the rewriting of any path into absolute, extended-length form
 * before it reaches a file call.
 */
#include "platform/win/WinHandles.h"

#include "platform/Text.h"

namespace keplo::platform::win {

// The system allocates the text, and LocalMemory frees it on every path out. A code without a
// message gives "Error 5" style text. Trailing CR, LF and blanks are stripped.
std::string SystemMessage(DWORD code) {
    LocalMemory<wchar_t*> buffer;
    const DWORD n =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, reinterpret_cast<wchar_t*>(buffer.out()), 0, nullptr);
    if (n == 0 || !buffer.get())
        return "Error " + std::to_string(code);
    std::string message = Narrow(buffer.get());
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message;
}

std::wstring Wide(std::string_view s) {
    return text::Utf8ToWide(s);
}

// A null pointer gives an empty string.
std::string Narrow(const wchar_t* s) {
    return s ? text::WideToUtf8(s) : std::string();
}

// The first call returns the size including the NUL, and the second returns the length without it.
// A result of at least the first size means the path grew in between, for example through a change
// of current folder, and the plain path is used instead.
std::wstring FilePath(std::string_view path) {
    const std::wstring wide = Wide(path);
    if (wide.empty() || wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\"))
        return wide;
    const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return wide;
    std::wstring full(needed, L'\0');
    const DWORD n = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (n == 0 || n >= needed)
        return wide;
    full.resize(n);
    // "C:\x" becomes "\\?\C:\x" and "\\srv\share\x" becomes "\\?\UNC\srv\share\x". Any other
    // absolute form is returned without a prefix.
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\')
        return L"\\\\?\\" + full;
    if (full.starts_with(L"\\\\") && !full.starts_with(L"\\\\?\\") && !full.starts_with(L"\\\\.\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return full;
}

}  // namespace keplo::platform::win
