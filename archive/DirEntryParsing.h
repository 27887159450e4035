#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "archive/ZATypes.h"

/// Decoding of entry names and extra fields, shared by the directory loader and the recovery scan.
namespace keplo::archive {

inline constexpr uint16_t kExtraZip64 = 0x0001;
inline constexpr uint16_t kExtraUnicodeName = 0x554E;
inline constexpr uint16_t kExtraAes = 0x9901;

/// Decodes stored name bytes to UTF-8. With `oemConvert` the bytes first go from the OEM to the ANSI code
/// page. With `utf8Test`, bytes holding at least one byte >= 0x80 that form well-formed UTF-8 throughout are
/// taken as UTF-8; everything else decodes in the ANSI code page.
std::string DecodeStoredName(std::string_view raw, bool oemConvert, bool utf8Test);

/// Sets the encryption algorithm and compression method from the central header, before extra fields.
void ApplyHeaderRules(TDirItem& item);

/// Reads every extra field into item.ExtraFields and interprets the ZIP64, Unicode-name and AES fields.
/// Lengths are cut to the data present; a field too short for its contents is kept but not interpreted.
void ParseExtraFields(TDirItem& item, std::span<const uint8_t> extra);

}  // namespace keplo::archive
