// Sha256 on Windows' own CNG (bcrypt). The algorithm provider is opened once per process and shared.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <bcrypt.h>

#include <cstdio>
#include <vector>

#include "download/crypto/Sha256.h"
#include "platform/Error.h"

namespace keplo::download {
namespace {

// Formats the status as eight upper-case hex digits, so 0x1 becomes "0x00000001", and throws it
// with the step name.
[[noreturn]] void Fail(const char* what, NTSTATUS status) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
    throw Error("Crypto backend failure", what, std::string("CNG status ") + code);
}

void Check(NTSTATUS status, const char* what) {
    if (!BCRYPT_SUCCESS(status))
        Fail(what, status);
}

// Holds the shared SHA-256 algorithm handle and the size of the hash-object buffer each hash
// needs.
class Provider {
  public:
    // The constructor never throws: it keeps the first failing status, and Get() raises it later
    // for every caller.
    Provider() {
        status_ = ::BCryptOpenAlgorithmProvider(&handle_, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
        if (BCRYPT_SUCCESS(status_)) {
            ULONG got = 0;
            // BCRYPT_OBJECT_LENGTH is the byte size of the buffer that BCryptCreateHash needs for
            // the hash's state.
            status_ = ::BCryptGetProperty(handle_, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&objectLength_),
                                          sizeof objectLength_, &got, 0);
        }
    }
    ~Provider() {
        // Closes only a handle that was set; handle_ starts null.
        if (handle_)
            ::BCryptCloseAlgorithmProvider(handle_, 0);
    }
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;

    BCRYPT_ALG_HANDLE Get() const {
        Check(status_, "SHA-256 provider");
        return handle_;
    }
    ULONG ObjectLength() const { return objectLength_; }

  private:
    BCRYPT_ALG_HANDLE handle_ = nullptr;
    ULONG objectLength_ = 0;
    NTSTATUS status_ = 0;
};

// The function-local static is built on the first call, once per process, and kept until exit, so
// every hash shares one provider.
const Provider& Sha256Provider() {
    static const Provider provider;
    return provider;
}

}  // namespace

struct Sha256::State {
    std::vector<UCHAR> object;  // the hash's state, owned here and outliving the handle
    BCRYPT_HASH_HANDLE hash = nullptr;

    State() { Init(); }
    ~State() { Release(); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    // The buffer is resized and zeroed before BCryptCreateHash uses it as the hash's storage, so
    // any earlier handle must already be destroyed.
    void Init() {
        const Provider& p = Sha256Provider();
        BCRYPT_ALG_HANDLE alg = p.Get();
        object.assign(p.ObjectLength(), 0);
        Check(::BCryptCreateHash(alg, &hash, object.data(), static_cast<ULONG>(object.size()), nullptr, 0, 0),
              "SHA-256 start");
    }
    void Release() {
        if (hash)
            ::BCryptDestroyHash(hash);
        hash = nullptr;
    }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {}
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::Update(const void* data, std::size_t n) {
    const auto* p = static_cast<const UCHAR*>(data);
    while (n > 0) {
        // Each call is capped at 2^30 bytes; 3 GiB is fed as three 1 GiB chunks.
        const auto chunk = static_cast<ULONG>(n < (1u << 30) ? n : (1u << 30));  // lengths are 32-bit
        Check(::BCryptHashData(state_->hash, const_cast<PUCHAR>(p), chunk, 0), "SHA-256 update");
        p += chunk, n -= chunk;
    }
}

Sha256::Digest Sha256::Final() {
    Digest digest{};
    Check(::BCryptFinishHash(state_->hash, digest.data(), static_cast<ULONG>(kSize), 0), "SHA-256 final");
    // A finished CNG hash cannot be reused, so it is destroyed and a fresh one is created, which
    // gives Final its restart semantics.
    state_->Release();
    state_->Init();
    return digest;
}

}  // namespace keplo::download
