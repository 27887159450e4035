#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace keplo::archive {

/// Key generator: PBKDF2 with HMAC-SHA1 over a password (8-bit string) and a salt.
class TPBKDF2 {
  public:
    TPBKDF2(std::string password, uint32_t iterationNumber, std::vector<uint8_t> salt);

    /// The first `count` bytes of the derived key material.
    std::vector<uint8_t> GetKeyBytes(std::size_t count) const;
    std::vector<uint8_t> GetSaltValue() const { return FSaltValue; }

  private:
    std::string FPassword;
    std::vector<uint8_t> FSaltValue;
    uint32_t FIterationNumber;
};

}  // namespace keplo::archive
