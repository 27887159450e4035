#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SqlError.h"

namespace keplo::sqlengine {

/// DONE status bits.
enum DoneStatus : uint16_t {
    kDoneFinal = 0x0000,
    kDoneMore = 0x0001,
    kDoneError = 0x0002,
    kDoneCount = 0x0010,
    kDoneAttn = 0x0020,
};

/// Current-command codes carried by DONE tokens.
enum DoneCommand : uint16_t { kCmdNone = 0x0000, kCmdSelect = 0x00C1, kCmdExecute = 0x00E0 };

/// Builds the token stream of one server reply (every integer little-endian, texts UTF-16LE).
class TokenWriter {
  public:
    /// The collation sent with the login and with every NVARCHAR column (Arabic_CI_AS).
    static constexpr uint8_t kCollation[5] = {0x01, 0x04, 0xD0, 0x00, 0x00};

    const std::vector<uint8_t>& Bytes() const { return out_; }
    bool Empty() const { return out_.empty(); }

    void EnvChange(uint8_t type, std::string_view newValue, std::string_view oldValue);
    void CollationChange();
    void Info(const SqlError& msg, std::string_view serverName) { Message(0xAB, msg, serverName); }
    void Error(const SqlError& err, std::string_view serverName) { Message(0xAA, err, serverName); }
    void LoginAck(uint32_t tdsVersion, std::string_view progName);
    void Sspi(const std::vector<uint8_t>& blob);
    /// COLMETADATA for NVARCHAR(128) columns with these names.
    void ColumnsNVarChar(const std::vector<std::string>& names);
    /// One ROW of NVARCHAR values; nullopt is NULL.
    void Row(const std::vector<std::optional<std::string>>& values);
    void ReturnStatus(int32_t status);
    void Done(uint16_t status, uint16_t command = kCmdNone, uint64_t rowCount = 0) {
        DoneToken(0xFD, status, command, rowCount);
    }
    void DoneProc(uint16_t status, uint64_t rowCount = 0) { DoneToken(0xFE, status, kCmdExecute, rowCount); }
    void DoneInProc(uint16_t status, uint16_t command, uint64_t rowCount) {
        DoneToken(0xFF, status, command, rowCount);
    }

    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void U64(uint64_t v);
    void Raw(const void* data, std::size_t n);
    /// UTF-16LE text without a length; returns the number of code units written.
    std::size_t Utf16(std::string_view utf8);
    /// B_VARCHAR: a one-byte length in characters, then the text (cut at 255 characters).
    void BVarChar(std::string_view utf8);
    /// US_VARCHAR: a two-byte length in characters, then the text.
    void UsVarChar(std::string_view utf8);

  private:
    void Message(uint8_t token, const SqlError& msg, std::string_view serverName);
    void DoneToken(uint8_t token, uint16_t status, uint16_t command, uint64_t rowCount);
    /// Writes a two-byte length placeholder; PatchLength fills in the bytes written since.
    std::size_t BeginLength();
    void PatchLength(std::size_t at);

    std::vector<uint8_t> out_;
};

}  // namespace keplo::sqlengine
