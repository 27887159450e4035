#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace keplo::archive {

/// A 16-byte block cipher with the counter mode of the WinZip AES format: the counter block's first 8 bytes
/// are one little-endian 64-bit number, incremented before each new key-stream block (so the first block is
/// the encryption of counter value 1); its other 8 bytes stay zero. The position inside the current
/// key-stream block carries over between calls, so buffers of any sizes give the same result as one pass.
class TCipher {
  public:
    static constexpr std::size_t kBlockSize = 16;
    enum class Mode { ctr = 4 };

    virtual ~TCipher() = default;

    /// Restarts the counter mode: counter zero, no key-stream bytes left.
    void ResetCounterMode();
    /// XORs n bytes with the key stream in place (encryption and decryption are the same operation).
    void CryptCounterMode(uint8_t* data, std::size_t n);

  protected:
    /// The block function: encrypts `blocks` independent 16-byte blocks.
    virtual void EncryptBlocks(const uint8_t* in, uint8_t* out, std::size_t blocks) = 0;

  private:
    void FillKeyStream(uint8_t* out, std::size_t blocks);

    uint64_t counter_ = 0;
    std::array<uint8_t, kBlockSize> ctrMode_EncryptionBlock{};
    std::size_t ctrMode_Position = kBlockSize;
    std::vector<uint8_t> counters_;   // counter blocks of a run; their upper halves stay zero
    std::vector<uint8_t> keyStream_;  // the run's key stream
};

}  // namespace keplo::archive
