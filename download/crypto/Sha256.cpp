// The part of Sha256 that does not depend on the backend.
#include "download/crypto/Sha256.h"

namespace keplo::download {

std::string Sha256::Hex(const Digest& digest) {
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * kSize);
    for (const uint8_t b : digest) {
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    return text;
}

}  // namespace keplo::download
