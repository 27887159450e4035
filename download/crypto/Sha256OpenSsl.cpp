// Sha256 on OpenSSL's libcrypto.
#include <openssl/evp.h>

#include "download/crypto/Sha256.h"
#include "platform/Error.h"

namespace keplo::download {
namespace {

[[noreturn]] void Fail(const char* what) {
    throw Error("Crypto backend failure", what, "OpenSSL");
}

}  // namespace

struct Sha256::State {
    EVP_MD_CTX* ctx = nullptr;

    // Allocates the context and starts SHA-256 at once; a failed allocation throws before Init
    // runs.
    State() : ctx(EVP_MD_CTX_new()) {
        if (!ctx)
            Fail("SHA-256 context");
        Init();
    }
    ~State() { EVP_MD_CTX_free(ctx); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    void Init() {
        if (EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1)
            Fail("SHA-256 start");
    }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {}
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

// Zero-length input is skipped, so data is never passed to OpenSSL when n is 0.
void Sha256::Update(const void* data, std::size_t n) {
    if (n != 0 && EVP_DigestUpdate(state_->ctx, data, n) != 1)
        Fail("SHA-256 update");
}

Sha256::Digest Sha256::Final() {
    Digest digest{};
    unsigned int length = 0;
    // Fails unless exactly 32 bytes were written.
    if (EVP_DigestFinal_ex(state_->ctx, digest.data(), &length) != 1 || length != kSize)
        Fail("SHA-256 final");
    // Re-initialising the same context restarts the hash for reuse, without allocating a new one.
    state_->Init();
    return digest;
}

}  // namespace keplo::download
