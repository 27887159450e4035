#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "archive/TZAInputStream.h"

namespace keplo::archive {

enum class TCryptoTransformMode { Encryption, Decryption };

/// Decryption of one encrypted entry: the header block in front of the data (salt and verifier, or the
/// traditional 12-byte header), the data itself, and the block after it (the authentication code).
class TZACryptoTransform {
  public:
    virtual ~TZACryptoTransform() = default;

    virtual void Initialize(TCryptoTransformMode mode) { FTransformMode = mode; }
    /// Takes the password (8-bit string) the keys are derived from.
    virtual void GenerateKey(const std::string& password) = 0;
    virtual const std::string& GetPassword() const = 0;
    /// Reads the block in front of the data, at `position` of the stream.
    virtual void LoadFileStorageStartBlock(const TZAInputStream& stream, uint64_t position) = 0;
    virtual std::size_t GetFileStorageStartBlockSize() const = 0;
    /// True when this password opens the entry, judged by the start block.
    virtual bool CheckPassword(const std::string& password) = 0;
    /// Decrypts n bytes in place, continuing where the previous call stopped.
    virtual void DecryptBuffer(uint8_t* data, std::size_t n) = 0;
    /// Reads the block after the data, at `position`; false when the stream ends before it.
    [[nodiscard]] virtual bool LoadFileStorageEndBlock(const TZAInputStream& stream, uint64_t position) = 0;
    virtual std::size_t GetFileStorageEndBlockSize() const = 0;
    /// After all data: true when the entry fails the format's own integrity test.
    virtual bool IsDirItemCorrupted() = 0;

  protected:
    TCryptoTransformMode FTransformMode = TCryptoTransformMode::Decryption;
};

}  // namespace keplo::archive
