#include "archive/TCipher.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace keplo::archive {
namespace {

constexpr std::size_t kRunBlocks = 4096;  // 64 KiB of key stream per block-function call

void XorInto(uint8_t* data, const uint8_t* key, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t a, b;
        std::memcpy(&a, data + i, 8);
        std::memcpy(&b, key + i, 8);
        a ^= b;
        std::memcpy(data + i, &a, 8);
    }
    for (; i < n; ++i)
        data[i] ^= key[i];
}

}  // namespace

void TCipher::ResetCounterMode() {
    counter_ = 0;
    ctrMode_Position = kBlockSize;
}

void TCipher::FillKeyStream(uint8_t* out, std::size_t blocks) {
    if (counters_.size() < blocks * kBlockSize)
        counters_.assign(std::max(blocks, std::size_t{1}) * kBlockSize, 0);
    uint8_t* block = counters_.data();
    uint64_t c = counter_;  // a local: stores through the byte pointer could otherwise alias the member
    for (std::size_t b = 0; b < blocks; ++b, block += kBlockSize) {
        ++c;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(block, &c, 8);
        } else {
            for (int i = 0; i < 8; ++i)
                block[i] = static_cast<uint8_t>(c >> (8 * i));
        }
    }
    counter_ = c;
    EncryptBlocks(counters_.data(), out, blocks);
}

void TCipher::CryptCounterMode(uint8_t* data, std::size_t n) {
    // Bytes left over in the current key-stream block.
    const std::size_t head = std::min(n, kBlockSize - ctrMode_Position);
    XorInto(data, ctrMode_EncryptionBlock.data() + ctrMode_Position, head);
    ctrMode_Position += head;
    data += head, n -= head;

    // Whole blocks, many per call of the block function.
    if (n >= kBlockSize && keyStream_.empty())
        keyStream_.resize(kRunBlocks * kBlockSize);
    while (n >= kBlockSize) {
        const std::size_t blocks = std::min(n / kBlockSize, kRunBlocks);
        FillKeyStream(keyStream_.data(), blocks);
        XorInto(data, keyStream_.data(), blocks * kBlockSize);
        data += blocks * kBlockSize, n -= blocks * kBlockSize;
    }

    // A partial block: its unused key stream stays for the next call.
    if (n > 0) {
        FillKeyStream(ctrMode_EncryptionBlock.data(), 1);
        XorInto(data, ctrMode_EncryptionBlock.data(), n);
        ctrMode_Position = n;
    }
}

}  // namespace keplo::archive
