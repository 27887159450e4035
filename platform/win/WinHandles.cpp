#include "platform/win/WinHandles.h"

#include "platform/Text.h"

namespace keplo::platform::win {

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

std::string Narrow(const wchar_t* s) {
    return s ? text::WideToUtf8(s) : std::string();
}

}  // namespace keplo::platform::win
