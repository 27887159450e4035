/*
 * Decrypts and checks one WinZip AES entry. GenerateKey stores the password, and
 * LoadFileStorageStartBlock reads the salt and stored verifier and builds the cipher and HMAC.
 * CheckPassword compares verifiers, and DecryptBuffer authenticates, then decrypts.
 * IsDirItemCorrupted closes the HMAC against the code read by LoadFileStorageEndBlock. Only
 * fuzzing builds can change the PBKDF2 round count.
 */
#include "archive/TAESCryptoTransform.h"

#include <algorithm>
#include <atomic>

#include <span>

#include "archive/FixedTimeCompare.h"
#include "archive/TPBKDF2.h"

namespace keplo::archive {
namespace {

#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
std::atomic<uint32_t> g_iterations{TAESCryptoTransform::kIterations};
#endif

}  // namespace

uint32_t TAESCryptoTransform::Iterations() {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    return g_iterations.load(std::memory_order_relaxed);
#else
    return kIterations;
#endif
}

#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
void TAESCryptoTransform::SetIterationsForFuzzing(uint32_t iterations) {
    g_iterations.store(iterations, std::memory_order_relaxed);
}
#endif

TAESCryptoTransform::TAESCryptoTransform(int keyBits, uint16_t version, uint16_t actualCompressionMethod)
    : FKeyLengthBytes(static_cast<uint16_t>(keyBits / 8)),
      FVersion(version),
      FActualCompressionMethod(actualCompressionMethod) {}

TAESCryptoTransform::DerivedKeys TAESCryptoTransform::Derive(const std::string& password) const {
    const std::size_t k = FKeyLengthBytes;
    std::vector<uint8_t> bytes;
    if (keySource_)
        bytes = keySource_(FSaltValue, password).value_or(std::vector<uint8_t>());
    // Key-source bytes of the wrong length, or none, fall back to PBKDF2. For example, 256-bit
    // keys give k = 32 and need 66 bytes: AES key 0-31, HMAC key 32-63, verifier 64-65.
    if (bytes.size() != 2 * k + kVerifierSize)
        bytes = TPBKDF2(password, Iterations(), FSaltValue).GetKeyBytes(2 * k + kVerifierSize);
    DerivedKeys keys;
    keys.encryption.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(k));
    keys.hash.assign(bytes.begin() + static_cast<std::ptrdiff_t>(k),
                     bytes.begin() + static_cast<std::ptrdiff_t>(2 * k));
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(2 * k), kVerifierSize, keys.verifier.begin());
    return keys;
}

void TAESCryptoTransform::DeriveKeys() {
    const DerivedKeys keys = Derive(FPassword);
    FDerivedVerifier = keys.verifier;
    FHMAC_Context = crypto::CreateHmacSha1(keys.hash);
    FCryptor = std::make_unique<TCipher_AES>(keys.encryption);
}

void TAESCryptoTransform::GenerateKey(const std::string& password) {
    FPassword = password;
    // Reading: the keys depend on the entry's salt, so they are derived once it has been loaded.
    if (!FSaltValue.empty())
        DeriveKeys();
}

void TAESCryptoTransform::LoadFileStorageStartBlock(const TZAInputStream& stream, uint64_t position) {
    // The salt is half the key length, 16 bytes for AES-256, and the stored verifier follows it.
    // Keys come from the current FPassword, so a later GenerateKey derives them again.
    FSaltValue.resize(FKeyLengthBytes / 2);
    stream.ReadExactAt(position, FSaltValue.data(), FSaltValue.size());
    DeriveKeys();
    stream.ReadExactAt(position + FSaltValue.size(), FPasswordVerificationValue.data(), kVerifierSize);
}

bool TAESCryptoTransform::CheckPassword(const std::string& password) {
    // The verifier cached for FPassword spares a second PBKDF2 run. Any other password is derived
    // anew and leaves the working keys unchanged.
    if (password == FPassword)
        return EqualInFixedTime(FDerivedVerifier, FPasswordVerificationValue);
    return EqualInFixedTime(Derive(password).verifier, FPasswordVerificationValue);
}

void TAESCryptoTransform::DecryptBuffer(uint8_t* data, std::size_t n) {
    Authenticate(data, n);  // the code covers the encrypted bytes
    Decrypt(data, n);
}

bool TAESCryptoTransform::LoadFileStorageEndBlock(const TZAInputStream& stream, uint64_t position) {
    // Returns false when fewer than the 10 code bytes could be read.
    return stream.ReadAt(position, FAuthenticationCode.data(), FAuthenticationCodeSize) == FAuthenticationCodeSize;
}

bool TAESCryptoTransform::IsDirItemCorrupted() {
    uint8_t digest[crypto::HmacSha1::kDigestSize];
    // Final closes the HMAC, so this must follow the last Authenticate. Only the first 10 digest
    // bytes are compared with the stored code.
    FHMAC_Context->Final(digest);
    return !EqualInFixedTime(FAuthenticationCode, std::span<const uint8_t>(digest, FAuthenticationCodeSize));
}

}  // namespace keplo::archive
