// The crypto backend on Windows' own CNG (bcrypt): AES in ECB mode for single blocks, HMAC-SHA1 and
// PBKDF2-HMAC-SHA1. The algorithm providers are opened once per process and shared; keys and hashes own
// their objects.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <bcrypt.h>

#include <cstdio>
#include <mutex>
#include <vector>

#include "archive/crypto/CryptoBackend.h"
#include "platform/Error.h"

namespace keplo::archive::crypto {
namespace {

// Statuses for failures this file detects itself, reported through Fail like those returned by
// CNG.
constexpr NTSTATUS kInvalidParameter = static_cast<NTSTATUS>(0xC000000DL);
constexpr NTSTATUS kUnsuccessful = static_cast<NTSTATUS>(0xC0000001L);

// The status is printed as eight hex digits, so kInvalidParameter reads "0xC000000D" in the
// message.
[[noreturn]] void Fail(const char* what, NTSTATUS status) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
    throw Error("Crypto backend failure", what, std::string("CNG status ") + code);
}

// BCRYPT_SUCCESS accepts success and informational statuses and treats the rest as failures.
void Check(NTSTATUS status, const char* what) {
    if (!BCRYPT_SUCCESS(status))
        Fail(what, status);
}

// An algorithm provider, opened on first use and kept for the life of the process.
class Provider {
  public:
    // Errors are kept in status_ rather than thrown, and each later step runs only after the
    // earlier ones succeeded; Get reports the first failure under the caller's label.
    Provider(const wchar_t* algorithm, ULONG flags, const wchar_t* chainingMode) {
        status_ = ::BCryptOpenAlgorithmProvider(&handle_, algorithm, nullptr, flags);
        // The property length is in bytes and includes the terminating null character.
        if (BCRYPT_SUCCESS(status_) && chainingMode)
            status_ = ::BCryptSetProperty(handle_, BCRYPT_CHAINING_MODE,
                                          reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(chainingMode)),
                                          static_cast<ULONG>((wcslen(chainingMode) + 1) * sizeof(wchar_t)), 0);
        if (BCRYPT_SUCCESS(status_)) {
            ULONG got = 0;
            // The size of the buffer that each key or hash object made from this provider needs.
            status_ = ::BCryptGetProperty(handle_, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&objectLength_),
                                          sizeof objectLength_, &got, 0);
        }
    }
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;
    ~Provider() {
        if (handle_)
            ::BCryptCloseAlgorithmProvider(handle_, 0);
    }

    // Throws on every call when opening failed, since status_ is never reset.
    BCRYPT_ALG_HANDLE Get(const char* what) const {
        Check(status_, what);
        return handle_;
    }
    ULONG ObjectLength() const { return objectLength_; }

  private:
    BCRYPT_ALG_HANDLE handle_ = nullptr;
    NTSTATUS status_ = 0;
    ULONG objectLength_ = 0;
};

// A function-local static opens the provider once, even when first calls race, and keeps it until
// the process exits.
const Provider& AesEcb() {
    static const Provider provider(BCRYPT_AES_ALGORITHM, 0, BCRYPT_CHAIN_MODE_ECB);
    return provider;
}

const Provider& HmacSha1Provider() {
    // The HMAC flag makes the hash objects created from this provider keyed.
    static const Provider provider(BCRYPT_SHA1_ALGORITHM, BCRYPT_ALG_HANDLE_HMAC_FLAG, nullptr);
    return provider;
}

class CngAes final : public AesBlockEncryptor {
  public:
    // object_ is sized before the key is made because CNG builds the key's state inside it.
    explicit CngAes(std::span<const uint8_t> key) : object_(AesEcb().ObjectLength()) {
        // Only AES-128, AES-192 and AES-256 key lengths are accepted.
        if (key.size() != 16 && key.size() != 24 && key.size() != 32)
            Fail("AES key setup", kInvalidParameter);
        Check(::BCryptGenerateSymmetricKey(AesEcb().Get("AES provider"), &key_, object_.data(),
                                           static_cast<ULONG>(object_.size()), const_cast<PUCHAR>(key.data()),
                                           static_cast<ULONG>(key.size()), 0),
              "AES key setup");
    }
    ~CngAes() override { ::BCryptDestroyKey(key_); }
    CngAes(const CngAes&) = delete;
    CngAes& operator=(const CngAes&) = delete;

    void EncryptBlocks(const uint8_t* in, uint8_t* out, std::size_t blocks) override {
        // For 100,000,000 blocks this makes two calls: 67,108,864 blocks, then 32,891,136.
        constexpr std::size_t kMaxBlocks = std::size_t{1} << 26;  // lengths are 32-bit: at most 1 GiB per call
        while (blocks > 0) {
            const std::size_t n = blocks < kMaxBlocks ? blocks : kMaxBlocks;
            ULONG produced = 0;
            const auto bytes = static_cast<ULONG>(n * 16);
            // ECB takes no IV, and each block is encrypted on its own.
            Check(::BCryptEncrypt(key_, const_cast<PUCHAR>(in), bytes, nullptr, nullptr, 0, out, bytes, &produced, 0),
                  "AES encryption");
            // A count short of the full length is treated as a failure even when the status
            // reports success.
            if (produced != bytes)
                Fail("AES encryption", kUnsuccessful);
            in += n * 16, out += n * 16, blocks -= n;
        }
    }

  private:
    std::vector<UCHAR> object_;  // the key's state, owned here and outliving the key handle
    BCRYPT_KEY_HANDLE key_ = nullptr;
};

class CngHmac final : public HmacSha1 {
  public:
    explicit CngHmac(std::span<const uint8_t> key) : object_(HmacSha1Provider().ObjectLength()) {
        // An empty key is refused before CNG is called.
        if (key.empty())
            Fail("HMAC key setup", kInvalidParameter);
        Check(::BCryptCreateHash(HmacSha1Provider().Get("HMAC-SHA1 provider"), &hash_, object_.data(),
                                 static_cast<ULONG>(object_.size()), const_cast<PUCHAR>(key.data()),
                                 static_cast<ULONG>(key.size()), 0),
              "HMAC key setup");
    }
    ~CngHmac() override { ::BCryptDestroyHash(hash_); }
    CngHmac(const CngHmac&) = delete;
    CngHmac& operator=(const CngHmac&) = delete;

    void Update(const uint8_t* data, std::size_t n) override {
        while (n > 0) {
            // Input is passed in pieces of at most 1 GiB so each length fits the 32-bit parameter.
            const auto chunk = static_cast<ULONG>(n < (1u << 30) ? n : (1u << 30));
            Check(::BCryptHashData(hash_, const_cast<PUCHAR>(data), chunk, 0), "HMAC update");
            data += chunk, n -= chunk;
        }
    }
    void Final(uint8_t* digest) override {
        // digest must have room for kDigestSize bytes.
        Check(::BCryptFinishHash(hash_, digest, static_cast<ULONG>(kDigestSize), 0), "HMAC final");
    }

  private:
    std::vector<UCHAR> object_;
    BCRYPT_HASH_HANDLE hash_ = nullptr;
};

}  // namespace

// Each call makes a new key object owned by the returned encryptor.
std::unique_ptr<AesBlockEncryptor> CreateAesBlockEncryptor(std::span<const uint8_t> key) {
    return std::make_unique<CngAes>(key);
}

std::unique_ptr<HmacSha1> CreateHmacSha1(std::span<const uint8_t> key) {
    return std::make_unique<CngHmac>(key);
}

void Pbkdf2HmacSha1(std::span<const uint8_t> password, std::span<const uint8_t> salt, uint32_t iterations,
                    std::span<uint8_t> out) {
    // Gives CNG a valid pointer for an empty password or salt while the length passed stays 0.
    static const UCHAR kEmpty[1] = {0};
    Check(::BCryptDeriveKeyPBKDF2(
              HmacSha1Provider().Get("HMAC-SHA1 provider"),
              const_cast<PUCHAR>(password.empty() ? kEmpty : password.data()), static_cast<ULONG>(password.size()),
              const_cast<PUCHAR>(salt.empty() ? kEmpty : salt.data()), static_cast<ULONG>(salt.size()), iterations,
              out.data(), static_cast<ULONG>(out.size()), 0),
          "PBKDF2");
}

std::string_view BackendName() {
    return "CNG";
}

}  // namespace keplo::archive::crypto
