#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "archive/TCipher_AES.h"
#include "archive/TZACryptoTransform.h"
#include "archive/crypto/CryptoBackend.h"

namespace keplo::archive {

/// WinZip AES decryption of one entry: salt (K/2 bytes) and 2-byte verifier in front of the data, AES in
/// the format's counter mode, HMAC-SHA1 over the encrypted bytes, and the first 10 bytes of that code stored
/// after the data. Keys: 2K+2 bytes of PBKDF2-HMAC-SHA1 (1000 iterations) give the AES key, the HMAC key
/// and the verifier, in that order.
class TAESCryptoTransform final : public TZACryptoTransform {
  public:
    static constexpr uint32_t kIterations = 1000;
    static constexpr std::size_t kVerifierSize = 2;

    /// The PBKDF2 iteration count of every key derivation (kIterations).
    static uint32_t Iterations();
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    /// Fuzzing builds only: a fuzz target lowers the count, since a thousand iterations per entry would
    /// spend nearly all of each run on key derivation (its seeds are written with the same count).
    static void SetIterationsForFuzzing(uint32_t iterations);
#endif

    /// keyBits: 128, 192 or 256.
    TAESCryptoTransform(int keyBits, uint16_t version, uint16_t actualCompressionMethod);

    void GenerateKey(const std::string& password) override;
    const std::string& GetPassword() const override {
        return FPassword;
    }
    void LoadFileStorageStartBlock(const TZAInputStream& stream, uint64_t position) override;
    std::size_t GetFileStorageStartBlockSize() const override {
        return FKeyLengthBytes / 2 + kVerifierSize;
    }
    bool CheckPassword(const std::string& password) override;
    /// Authenticate, then decrypt.
    void DecryptBuffer(uint8_t* data, std::size_t n) override;
    /// The two halves of DecryptBuffer, for running them on different threads: every byte must pass
    /// Authenticate and Decrypt once each, each half in file order.
    void Authenticate(const uint8_t* data, std::size_t n) {
        FHMAC_Context->Update(data, n);
    }
    void Decrypt(uint8_t* data, std::size_t n) {
        FCryptor->CryptCounterMode(data, n);
    }
    [[nodiscard]] bool LoadFileStorageEndBlock(const TZAInputStream& stream, uint64_t position) override;
    std::size_t GetFileStorageEndBlockSize() const override {
        return FAuthenticationCodeSize;
    }
    bool IsDirItemCorrupted() override;

    /// Key material derived elsewhere (ahead of time): returns the 2K+2 bytes for a salt and password, or
    /// nothing, in which case the transform derives them itself.
    using KeySource = std::function<std::optional<std::vector<uint8_t>>(const std::vector<uint8_t>& salt,
                                                                        const std::string& password)>;
    void SetKeySource(KeySource source) {
        keySource_ = std::move(source);
    }

    uint16_t Version() const {
        return FVersion;
    }
    uint16_t ActualCompressionMethod() const {
        return FActualCompressionMethod;
    }

  private:
    struct DerivedKeys {
        std::vector<uint8_t> encryption, hash;
        std::array<uint8_t, kVerifierSize> verifier{};
    };
    DerivedKeys Derive(const std::string& password) const;
    void DeriveKeys();

    std::unique_ptr<crypto::HmacSha1> FHMAC_Context;
    std::unique_ptr<TCipher_AES> FCryptor;
    uint16_t FKeyLengthBytes;
    std::vector<uint8_t> FSaltValue;
    std::array<uint8_t, kVerifierSize> FPasswordVerificationValue{};  ///< as stored in the file
    std::array<uint8_t, kVerifierSize> FDerivedVerifier{};            ///< from FPassword and the salt
    std::array<uint8_t, 10> FAuthenticationCode{};
    std::string FPassword;
    uint16_t FVersion;
    uint16_t FActualCompressionMethod;
    static constexpr std::size_t FAuthenticationCodeSize = 10;
    KeySource keySource_;
};

}  // namespace keplo::archive
