#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

/// The cryptographic primitives the engine builds on. One backend source file implements this header and
/// is chosen when the build is configured (OpenSslBackend.cpp: OpenSSL's libcrypto; a Windows CNG backend
/// implements the same functions). Modes, verifiers and the MAC handling of the archive formats are the
/// engine's own, on top of these. Every failure of the backend throws keplo::Error.
namespace keplo::archive::crypto {

/// AES encryption of whole 16-byte blocks with a fixed key (16, 24 or 32 bytes), each block on its own.
class AesBlockEncryptor {
  public:
    virtual ~AesBlockEncryptor() = default;
    /// Encrypts `blocks` consecutive 16-byte blocks; `in` and `out` may be the same buffer.
    virtual void EncryptBlocks(const uint8_t* in, uint8_t* out, std::size_t blocks) = 0;
};

/// A running HMAC-SHA1.
class HmacSha1 {
  public:
    static constexpr std::size_t kDigestSize = 20;
    virtual ~HmacSha1() = default;
    virtual void Update(const uint8_t* data, std::size_t n) = 0;
    /// Writes the 20-byte code; the object is finished afterwards.
    virtual void Final(uint8_t* digest) = 0;
};

std::unique_ptr<AesBlockEncryptor> CreateAesBlockEncryptor(std::span<const uint8_t> key);
/// The key must not be empty.
std::unique_ptr<HmacSha1> CreateHmacSha1(std::span<const uint8_t> key);
/// PBKDF2 with HMAC-SHA1 as the pseudo-random function, filling `out`.
void Pbkdf2HmacSha1(std::span<const uint8_t> password, std::span<const uint8_t> salt, uint32_t iterations,
                    std::span<uint8_t> out);

/// The backend's name, for reports ("OpenSSL", "CNG").
std::string_view BackendName();

}  // namespace keplo::archive::crypto
