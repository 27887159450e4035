// The crypto backend on OpenSSL's libcrypto (3.x interfaces).
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <string>

#include "archive/crypto/CryptoBackend.h"
#include "platform/Error.h"

namespace keplo::archive::crypto {
namespace {

// Every failure in this backend ends here. It throws keplo::Error carrying the failing step and
// the library name, and never returns.
[[noreturn]] void Fail(const char* what) {
    throw Error("Crypto backend failure", what, "OpenSSL");
}

// Uses ECB mode, so each 16-byte block is encrypted independently with no chaining state between
// calls. The engine builds its own modes from these single-block results.
class OpenSslAes final : public AesBlockEncryptor {
  public:
    explicit OpenSslAes(std::span<const uint8_t> key) : ctx_(EVP_CIPHER_CTX_new()) {
        // The key length alone picks the AES variant. Any length other than 16, 24 or 32 leaves
        // cipher null, so the check below throws instead of initialising.
        const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_ecb()
                                   : key.size() == 24 ? EVP_aes_192_ecb()
                                   : key.size() == 32 ? EVP_aes_256_ecb()
                                                      : nullptr;
        if (!ctx_ || !cipher || EVP_EncryptInit_ex(ctx_, cipher, nullptr, key.data(), nullptr) != 1)
            Fail("AES key setup");
        // Padding is off, so the context never adds a padding block and each update's output
        // length equals its input length, which EncryptBlocks checks.
        EVP_CIPHER_CTX_set_padding(ctx_, 0);
    }
    ~OpenSslAes() override { EVP_CIPHER_CTX_free(ctx_); }
    OpenSslAes(const OpenSslAes&) = delete;
    OpenSslAes& operator=(const OpenSslAes&) = delete;

    void EncryptBlocks(const uint8_t* in, uint8_t* out, std::size_t blocks) override {
        // EVP takes int lengths: feed at most 1 GiB per call.
        constexpr std::size_t kMaxBlocks = std::size_t{1} << 26;
        while (blocks > 0) {
            // Each chunk is 2^26 blocks (1 GiB), so the int length never overflows. For example,
            // 100,000,000 blocks go in as 67,108,864 and then 32,891,136. With no chaining in ECB,
            // splitting gives the same bytes as one call.
            const std::size_t n = blocks < kMaxBlocks ? blocks : kMaxBlocks;
            int produced = 0;
            if (EVP_EncryptUpdate(ctx_, out, &produced, in, static_cast<int>(n * 16)) != 1 ||
                produced != static_cast<int>(n * 16))
                Fail("AES encryption");
            in += n * 16, out += n * 16, blocks -= n;
        }
    }

  private:
    EVP_CIPHER_CTX* ctx_;
};

class OpenSslHmac final : public HmacSha1 {
  public:
    explicit OpenSslHmac(std::span<const uint8_t> key) {
        EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        ctx_ = mac ? EVP_MAC_CTX_new(mac) : nullptr;
        EVP_MAC_free(mac);  // the context keeps its own reference
        // This is a writable array because the parameter constructor takes a non-const char
        // pointer. The zero size makes OpenSSL take the length from the terminator.
        char digest[] = "SHA1";
        const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                     OSSL_PARAM_construct_end()};
        // A failed fetch or context allocation leaves ctx_ null, and an empty key is rejected.
        // Both throw the same way, matching the header's precondition.
        if (!ctx_ || key.empty() || EVP_MAC_init(ctx_, key.data(), key.size(), params) != 1)
            Fail("HMAC key setup");
    }
    ~OpenSslHmac() override { EVP_MAC_CTX_free(ctx_); }
    OpenSslHmac(const OpenSslHmac&) = delete;
    OpenSslHmac& operator=(const OpenSslHmac&) = delete;

    void Update(const uint8_t* data, std::size_t n) override {
        // Zero-length updates are skipped, so an empty span's possibly null pointer never reaches
        // OpenSSL and the running code is unchanged.
        if (n != 0 && EVP_MAC_update(ctx_, data, n) != 1)
            Fail("HMAC update");
    }
    void Final(uint8_t* digest) override {
        std::size_t len = 0;
        // The output buffer is limited to 20 bytes, and any other reported length counts as
        // failure.
        if (EVP_MAC_final(ctx_, digest, &len, kDigestSize) != 1 || len != kDigestSize)
            Fail("HMAC final");
    }

  private:
    EVP_MAC_CTX* ctx_ = nullptr;
};

}  // namespace

std::unique_ptr<AesBlockEncryptor> CreateAesBlockEncryptor(std::span<const uint8_t> key) {
    return std::make_unique<OpenSslAes>(key);
}

std::unique_ptr<HmacSha1> CreateHmacSha1(std::span<const uint8_t> key) {
    return std::make_unique<OpenSslHmac>(key);
}

void Pbkdf2HmacSha1(std::span<const uint8_t> password, std::span<const uint8_t> salt, uint32_t iterations,
                    std::span<uint8_t> out) {
    static const char kEmpty[1] = {0};
    // An empty span may have a null data pointer, so a one-byte zero array is passed instead. The
    // length given to OpenSSL stays 0.
    const char* pass = password.empty() ? kEmpty : reinterpret_cast<const char*>(password.data());
    // The password, salt and output lengths and the iteration count are all narrowed to int for
    // this call. The digest is fixed to SHA-1.
    if (PKCS5_PBKDF2_HMAC(pass, static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                          static_cast<int>(iterations), EVP_sha1(), static_cast<int>(out.size()), out.data()) != 1)
        Fail("PBKDF2");
}

std::string_view BackendName() {
    return "OpenSSL";
}

}  // namespace keplo::archive::crypto
