/*
 * Derives key bytes on demand by running the backend's PBKDF2-HMAC-SHA1 over the stored password
 * bytes, salt and iteration count.
 */
#include "archive/TPBKDF2.h"

#include "archive/crypto/CryptoBackend.h"

namespace keplo::archive {

TPBKDF2::TPBKDF2(std::string password, uint32_t iterationNumber, std::vector<uint8_t> salt)
    : FPassword(std::move(password)), FSaltValue(std::move(salt)), FIterationNumber(iterationNumber) {}

// Each call runs the whole derivation again, since nothing is cached, and `count` sets the output
// length.
std::vector<uint8_t> TPBKDF2::GetKeyBytes(std::size_t count) const {
    std::vector<uint8_t> out(count);
    const auto* pw = reinterpret_cast<const uint8_t*>(FPassword.data());
    crypto::Pbkdf2HmacSha1({pw, FPassword.size()}, FSaltValue, FIterationNumber, out);
    return out;
}

}  // namespace keplo::archive
