/*
 * Appends reply tokens to one growing byte buffer. Integers go out low byte first through U8 to
 * U64, and texts go through the UTF-16 helpers. Tokens with a two-byte length reserve it with
 * BeginLength and fill it with PatchLength once their body is written.
 */
#include "TokenWriter.h"

#include "platform/Text.h"

namespace keplo::sqlengine {

void TokenWriter::U16(uint16_t v) {
    out_.push_back(static_cast<uint8_t>(v));
    out_.push_back(static_cast<uint8_t>(v >> 8));
}

void TokenWriter::U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
}

void TokenWriter::U64(uint64_t v) {
    U32(static_cast<uint32_t>(v));
    U32(static_cast<uint32_t>(v >> 32));
}

void TokenWriter::Raw(const void* data, std::size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    out_.insert(out_.end(), p, p + n);
}

std::size_t TokenWriter::Utf16(std::string_view utf8) {
    const std::u16string units = text::Utf8ToUtf16(utf8);
    for (char16_t c : units)
        U16(static_cast<uint16_t>(c));
    return units.size();
}

// Lengths count UTF-16 units, not bytes; longer text is cut to 255 units so the count fits its
// byte.
void TokenWriter::BVarChar(std::string_view utf8) {
    std::u16string units = text::Utf8ToUtf16(utf8);
    if (units.size() > 255)
        units.resize(255);
    U8(static_cast<uint8_t>(units.size()));
    for (char16_t c : units)
        U16(static_cast<uint16_t>(c));
}

void TokenWriter::UsVarChar(std::string_view utf8) {
    std::u16string units = text::Utf8ToUtf16(utf8);
    if (units.size() > 0xFFFF)
        units.resize(0xFFFF);
    U16(static_cast<uint16_t>(units.size()));
    for (char16_t c : units)
        U16(static_cast<uint16_t>(c));
}

std::size_t TokenWriter::BeginLength() {
    const std::size_t at = out_.size();
    U16(0);
    return at;
}

void TokenWriter::PatchLength(std::size_t at) {
    // The length excludes its own two bytes: EnvChange with new value "ab" and an empty old value
    // writes 1 + 1 + 4 + 1 = 7.
    const std::size_t len = out_.size() - at - 2;
    out_[at] = static_cast<uint8_t>(len);
    out_[at + 1] = static_cast<uint8_t>(len >> 8);
}

void TokenWriter::EnvChange(uint8_t type, std::string_view newValue, std::string_view oldValue) {
    U8(0xE3);
    const auto at = BeginLength();
    U8(type);
    BVarChar(newValue);
    BVarChar(oldValue);
    PatchLength(at);
}

void TokenWriter::CollationChange() {
    U8(0xE3);
    const auto at = BeginLength();
    U8(7);  // SQL collation: B_VARBYTE new value, empty old value
    // The body here comes to 1 + 1 + 5 + 1 = 8 bytes.
    U8(sizeof kCollation);
    Raw(kCollation, sizeof kCollation);
    U8(0);
    PatchLength(at);
}

void TokenWriter::Message(uint8_t token, const SqlError& msg, std::string_view serverName) {
    U8(token);
    const auto at = BeginLength();
    U32(static_cast<uint32_t>(msg.number));
    U8(msg.state);
    U8(msg.severity);
    UsVarChar(msg.message);
    BVarChar(serverName);
    BVarChar("");  // procedure name
    U32(1);        // line number
    PatchLength(at);
}

void TokenWriter::LoginAck(uint32_t tdsVersion, std::string_view progName) {
    U8(0xAD);
    const auto at = BeginLength();
    U8(1);  // SQL interface
    // The version goes out most significant byte first, unlike every other integer here.
    U8(static_cast<uint8_t>(tdsVersion >> 24));
    U8(static_cast<uint8_t>(tdsVersion >> 16));
    U8(static_cast<uint8_t>(tdsVersion >> 8));
    U8(static_cast<uint8_t>(tdsVersion));
    BVarChar(progName);
    const uint8_t version[4] = {11, 0, 0x08, 0x34};  // 11.0.2100
    Raw(version, sizeof version);
    PatchLength(at);
}

void TokenWriter::Sspi(const std::vector<uint8_t>& blob) {
    U8(0xED);
    // This token uses no placeholder; its length is the blob size cast to 16 bits.
    U16(static_cast<uint16_t>(blob.size()));
    Raw(blob.data(), blob.size());
}

void TokenWriter::ColumnsNVarChar(const std::vector<std::string>& names) {
    U8(0x81);
    // Each column entry holds user type, flags, type byte, byte length, collation and name; Row
    // writes no column count, so every row must hold as many values as the names sent here.
    U16(static_cast<uint16_t>(names.size()));
    for (const auto& name : names) {
        U32(0);       // user type
        U16(0x0001);  // nullable
        U8(0xE7);     // NVARCHAR
        U16(256);     // max length in bytes: 128 characters
        Raw(kCollation, sizeof kCollation);
        BVarChar(name);
    }
}

void TokenWriter::Row(const std::vector<std::optional<std::string>>& values) {
    U8(0xD1);
    for (const auto& v : values) {
        if (!v) {
            // A length of 0xFFFF with no data marks NULL.
            U16(0xFFFF);
            continue;
        }
        std::u16string units = text::Utf8ToUtf16(*v);
        // Cut to 128 units so the byte length, twice that, never passes the 256 declared in the
        // column metadata.
        if (units.size() > 128)
            units.resize(128);
        U16(static_cast<uint16_t>(units.size() * 2));
        for (char16_t c : units)
            U16(static_cast<uint16_t>(c));
    }
}

void TokenWriter::ReturnStatus(int32_t status) {
    U8(0x79);
    // A negative status goes out as its two's complement, so -1 becomes FF FF FF FF.
    U32(static_cast<uint32_t>(status));
}

void TokenWriter::DoneToken(uint8_t token, uint16_t status, uint16_t command, uint64_t rowCount) {
    // Every DONE token is 13 bytes: token, status, command and an 8-byte row count.
    U8(token);
    U16(status);
    U16(command);
    U64(rowCount);
}

}  // namespace keplo::sqlengine
