#pragma once

#include <array>

#include "archive/TZACryptoTransform.h"

namespace keplo::archive {

/// The traditional PKWARE encryption: three 32-bit keys updated byte by byte, a 12-byte header in front of
/// the data whose last decrypted byte must equal the entry's check byte.
class TZAPkzipClassicTransform final : public TZACryptoTransform {
  public:
    static constexpr std::size_t kHeaderSize = 12;

    /// checkByte: high byte of the local header's time (data descriptor entries) or CRC-32.
    explicit TZAPkzipClassicTransform(uint8_t checkByte) : checkByte_(checkByte) {}

    void GenerateKey(const std::string& password) override { FPassword = password; }
    const std::string& GetPassword() const override { return FPassword; }
    void LoadFileStorageStartBlock(const TZAInputStream& stream, uint64_t position) override;
    std::size_t GetFileStorageStartBlockSize() const override { return kHeaderSize; }
    /// An empty password never opens an entry. A good password leaves the keys ready for the data.
    bool CheckPassword(const std::string& password) override;
    void DecryptBuffer(uint8_t* data, std::size_t n) override;
    [[nodiscard]] bool LoadFileStorageEndBlock(const TZAInputStream&, uint64_t) override { return true; }
    std::size_t GetFileStorageEndBlockSize() const override { return 0; }
    /// The CRC-32 of the data is the integrity test here.
    bool IsDirItemCorrupted() override { return false; }

  private:
    void InitKeys(const std::string& password);
    void UpdateKeys(uint8_t plain);
    uint8_t DecryptByte(uint8_t cipher);

    std::string FPassword;
    uint8_t checkByte_;
    std::array<uint8_t, kHeaderSize> header_{};
    uint32_t keys_[3] = {0, 0, 0};
};

}  // namespace keplo::archive
