/*
 * Returns the logged-on user's name as UTF-8 from a 257-character buffer, or an empty string when
 * the system call fails.
 */
#include <windows.h>

#include <vector>

#include "platform/Account.h"
#include "platform/Text.h"

namespace keplo::platform {

std::string CurrentUserName() {
    std::vector<wchar_t> buffer(257);
    DWORD size = static_cast<DWORD>(buffer.size());
    if (!::GetUserNameW(buffer.data(), &size))
        return {};
    return text::WideToUtf8(buffer.data());
}

}  // namespace keplo::platform
