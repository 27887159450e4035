#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace keplo::download {

/// A running SHA-256 from the system's crypto library: OpenSSL's libcrypto (Sha256OpenSsl.cpp) or
/// Windows CNG (Sha256Cng.cpp), one of them chosen when the build is configured. Failures throw
/// keplo::Error.
class Sha256 {
  public:
    static constexpr std::size_t kSize = 32;
    using Digest = std::array<uint8_t, kSize>;

    Sha256();
    ~Sha256();
    Sha256(Sha256&&) noexcept;
    Sha256& operator=(Sha256&&) noexcept;
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Update(const void* data, std::size_t n);
    /// The digest of everything given so far; the object starts afresh afterwards.
    Digest Final();

    /// Lower-case hexadecimal, 64 characters.
    static std::string Hex(const Digest& digest);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace keplo::download
