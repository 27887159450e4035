#pragma once

#include <string>
#include <string_view>

namespace keplo::platform::win {

/// ConvertStringSidToSidA, then LookupAccountSidW on the local machine (lengths first, then the name);
/// the lookup's results are not tested. Throws keplo::Error when the SID text cannot be converted.
std::string AccountNameOfSid(std::string_view sid);

/// One explicit entry (BuildExplicitAccessWithNameW: full control 2032127, SET_ACCESS, inheritance 3) as
/// the file's whole explicit access list (SetEntriesInAclW, SetNamedSecurityInfoW). Silent on failure.
void GrantFullControlOnFile(std::string_view account, std::string_view path);

}  // namespace keplo::platform::win
