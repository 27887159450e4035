#include "platform/win/WinSecurity.h"

#include "platform/win/WinApi.h"  // before the other system headers

#include <aclapi.h>
#include <sddl.h>

#include <vector>

#include "platform/Error.h"
#include "platform/win/WinHandles.h"

namespace keplo::platform::win {

std::string AccountNameOfSid(std::string_view sid) {
    LocalMemory<PSID> binary;
    if (!::ConvertStringSidToSidA(std::string(sid).c_str(), binary.out()))
        throw Error("Cannot convert the security identifier", std::string(sid), SystemMessage(::GetLastError()));
    DWORD nameLength = 0, domainLength = 0;
    SID_NAME_USE use{};
    ::LookupAccountSidW(nullptr, binary.get(), nullptr, &nameLength, nullptr, &domainLength, &use);
    // Buffers of exactly the lengths asked for; an empty one stays empty.
    std::vector<wchar_t> name(nameLength + 1, L'\0'), domain(domainLength + 1, L'\0');
    ::LookupAccountSidW(nullptr, binary.get(), name.data(), &nameLength, domain.data(), &domainLength, &use);
    return Narrow(name.data());
}

void GrantFullControlOnFile(std::string_view account, std::string_view path) {
    constexpr DWORD kFullControl = 2032127;
    constexpr DWORD kSubContainersAndObjectsInherit = 3;
    std::wstring name = Wide(account);
    EXPLICIT_ACCESS_W entry{};
    ::BuildExplicitAccessWithNameW(&entry, name.data(), kFullControl, SET_ACCESS, kSubContainersAndObjectsInherit);
    LocalMemory<PACL> acl;
    // Without a list there is nothing to write: a null list would open the file to everyone without any
    // control at all, including over its owner and its access list.
    if (::SetEntriesInAclW(1, &entry, nullptr, acl.out()) != ERROR_SUCCESS || !acl.get())
        return;
    std::wstring file = Wide(path);
    ::SetNamedSecurityInfoW(file.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, acl.get(),
                            nullptr);
}

}  // namespace keplo::platform::win
