#pragma once

#include <memory>
#include <span>

#include "archive/TCipher.h"
#include "archive/crypto/CryptoBackend.h"

namespace keplo::archive {

/// AES (16-byte block, 16/24/32-byte keys) from the crypto backend, with the counter mode of TCipher.
class TCipher_AES final : public TCipher {
  public:
    explicit TCipher_AES(std::span<const uint8_t> key);

    /// One-block encryption (known-answer tests use it).
    void EncryptBlock(const uint8_t* in, uint8_t* out) { EncryptBlocks(in, out, 1); }

  protected:
    void EncryptBlocks(const uint8_t* in, uint8_t* out, std::size_t blocks) override;

  private:
    std::unique_ptr<crypto::AesBlockEncryptor> aes_;
};

}  // namespace keplo::archive
