/*
 * Decrypts the traditional PKWARE scheme: InitKeys seeds three keys from the password, and each
 * decrypted byte feeds back into them, so bytes must pass through in stream order and only once.
 */
#include "archive/TZAPkzipClassicTransform.h"

#include <zlib.h>

namespace keplo::archive {
namespace {

uint32_t CrcStep(uint32_t crc, uint8_t b) {
    // One step of zlib's table-driven CRC-32, without the initial and final inversion.
    static const z_crc_t* table = get_crc_table();
    return static_cast<uint32_t>(table[(crc ^ b) & 0xFF]) ^ (crc >> 8);
}

}  // namespace

void TZAPkzipClassicTransform::InitKeys(const std::string& password) {
    keys_[0] = 0x12345678;
    keys_[1] = 0x23456789;
    keys_[2] = 0x34567890;
    for (const char c : password)
        UpdateKeys(static_cast<uint8_t>(c));
}

void TZAPkzipClassicTransform::UpdateKeys(uint8_t plain) {
    keys_[0] = CrcStep(keys_[0], plain);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
    keys_[2] = CrcStep(keys_[2], static_cast<uint8_t>(keys_[1] >> 24));
}

uint8_t TZAPkzipClassicTransform::DecryptByte(uint8_t cipher) {
    const uint32_t temp = (keys_[2] | 2) & 0xFFFF;
    // The key-stream byte comes from keys_[2] alone; the plaintext then advances all three keys.
    const uint8_t plain = cipher ^ static_cast<uint8_t>((temp * (temp ^ 1)) >> 8);
    UpdateKeys(plain);
    return plain;
}

void TZAPkzipClassicTransform::LoadFileStorageStartBlock(const TZAInputStream& stream, uint64_t position) {
    stream.ReadExactAt(position, header_.data(), header_.size());
}

bool TZAPkzipClassicTransform::CheckPassword(const std::string& password) {
    if (password.empty())
        return false;
    InitKeys(password);
    uint8_t last = 0;
    // Decrypting the 12 header bytes also advances the keys, so after a match DecryptBuffer
    // continues at the first data byte; LoadFileStorageStartBlock must have filled header_ first.
    for (const uint8_t b : header_)
        last = DecryptByte(b);
    return last == checkByte_;
}

void TZAPkzipClassicTransform::DecryptBuffer(uint8_t* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        data[i] = DecryptByte(data[i]);
}

}  // namespace keplo::archive
