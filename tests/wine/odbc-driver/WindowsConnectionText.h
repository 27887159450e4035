#pragma once

#include <optional>
#include <string_view>

#include "sqlprov/ConnectionFragments.h"

/// The connection texts the Windows build gives its "SQL Server" driver, read back into what they say.
namespace keplo::winetest {

/// The fragments of a text such as "Driver={SQL Server};Server=.\KEPLO2012;Trusted_Connection=Yes;":
/// keys compared without regard to case, values in braces unquoted ("}}" is one "}"), unknown keys
/// ignored. Nothing when the text has no server or a value's braces are not closed.
std::optional<sqlprov::ConnectionFragments> FragmentsFromWindowsText(std::string_view text);

}  // namespace keplo::winetest
