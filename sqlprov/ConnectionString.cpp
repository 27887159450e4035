/*
 * Builds the OLE DB connection text and stores the latest arguments in a record guarded by a
 * mutex, which LastSqlConnection returns as a copy. ToConnectionArgument cuts text to 255 UTF-16
 * code units.
 */
#include "sqlprov/ConnectionString.h"

#include <mutex>

#include "platform/Text.h"

namespace keplo::sqlprov {
namespace {

constexpr std::string_view kSqlAuthenticationPrefix = "Provider=SQLOLEDB.1;Persist Security Info=True;";
constexpr std::string_view kWindowsAuthenticationPrefix =
    "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;";
constexpr std::size_t kMaxArgumentUnits = 255;

std::mutex g_recordMutex;
TSQLConnection g_record;

}  // namespace

std::string BuildConnectionString(std::string_view server, std::string_view database, std::string_view user,
                                  std::string_view password) {
    TSQLConnection c{std::string(server), std::string(database), std::string(user), std::string(password)};
    // The SQL prefix needs both values: user "sa" with an empty password takes the Windows prefix,
    // although "User ID=sa;" is still appended.
    std::string s(!c.UserName.empty() && !c.Password.empty() ? kSqlAuthenticationPrefix : kWindowsAuthenticationPrefix);
    if (!c.Password.empty())
        s += "Password=" + c.Password + ";";
    if (!c.UserName.empty())
        s += "User ID=" + c.UserName + ";";
    if (!c.DatabaseName.empty())
        s += "Initial Catalog=" + c.DatabaseName + ";";
    s += "Data Source=" + c.ServerName + ";";
    // The lock covers only the write to the record, because the text is built from the local copy
    // c.
    std::lock_guard lock(g_recordMutex);
    g_record = std::move(c);
    return s;
}

TSQLConnection LastSqlConnection() {
    std::lock_guard lock(g_recordMutex);
    return g_record;
}

std::string ToConnectionArgument(std::string_view text) {
    // UTF-8 never uses fewer bytes than UTF-16 uses code units, so a text of at most 255 bytes
    // needs no conversion.
    if (text.size() <= kMaxArgumentUnits)
        return std::string(text);  // bytes bound code units from above
    std::u16string units = text::Utf8ToUtf16(text);
    if (units.size() <= kMaxArgumentUnits)
        return std::string(text);
    units.resize(kMaxArgumentUnits);
    // If the cut leaves a high surrogate at the end, it is dropped, so 254 units followed by the
    // first half of a pair become 254 units.
    if (units.back() >= 0xD800 && units.back() <= 0xDBFF)
        units.pop_back();
    return text::Utf16ToUtf8(units);
}

}  // namespace keplo::sqlprov
