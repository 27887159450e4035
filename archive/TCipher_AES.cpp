/*
 * Puts AES from the crypto backend behind TCipher's block function, with the counter mode reset at
 * construction.
 */
#include "archive/TCipher_AES.h"

namespace keplo::archive {

TCipher_AES::TCipher_AES(std::span<const uint8_t> key) : aes_(crypto::CreateAesBlockEncryptor(key)) {
    ResetCounterMode();
}

void TCipher_AES::EncryptBlocks(const uint8_t* in, uint8_t* out, std::size_t blocks) {
    aes_->EncryptBlocks(in, out, blocks);
}

}  // namespace keplo::archive
