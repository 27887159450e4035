// Known-answer tests of the crypto backend (FIPS-197, RFC 2202, RFC 6070) and the counter mode on top.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "archive/FixedTimeCompare.h"
#include "archive/TCipher_AES.h"
#include "archive/TPBKDF2.h"
#include "archive/crypto/CryptoBackend.h"

namespace keplo::archive::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Reads two hex digits per byte, so "0aff" gives {0x0a, 0xff}; the i + 1 bound ignores an odd
// trailing digit.
Bytes Hex(const std::string& hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

Bytes Repeat(uint8_t b, std::size_t n) {
    return Bytes(n, b);
}

// Copies the string's bytes as stored, so embedded NULs survive when the string was built with an
// explicit length.
Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// The same plaintext is encrypted under 16-, 24- and 32-byte keys, covering all three AES key
// sizes.
TEST(Crypto, AesFips197) {
    const Bytes plain = Hex("00112233445566778899aabbccddeeff");
    const struct {
        const char* key;
        const char* cipher;
    } cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto& c : cases) {
        TCipher_AES aes(Hex(c.key));
        Bytes out(16);
        aes.EncryptBlock(plain.data(), out.data());
        EXPECT_EQ(out, Hex(c.cipher)) << c.key;
    }
}

TEST(Crypto, HmacSha1Rfc2202) {
    const struct {
        Bytes key, data;
        const char* digest;
    } cases[] = {
        {Repeat(0x0b, 20), Text("Hi There"), "b617318655057264e28bc0b6fb378c8ef146be00"},
        {Text("Jefe"), Text("what do ya want for nothing?"), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {Repeat(0xaa, 20), Repeat(0xdd, 50), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {Hex("0102030405060708090a0b0c0d0e0f10111213141516171819"), Repeat(0xcd, 50),
         "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {Repeat(0x0c, 20), Text("Test With Truncation"), "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {Repeat(0xaa, 80), Text("Test Using Larger Than Block-Size Key - Hash Key First"),
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {Repeat(0xaa, 80), Text("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const auto& c : cases) {
        // Fed in two pieces: the running state must not care where the data was split.
        auto mac = crypto::CreateHmacSha1(c.key);
        // Splits at a third of the data: for the 8-byte "Hi There" the pieces are 2 and 6 bytes.
        mac->Update(c.data.data(), c.data.size() / 3);
        mac->Update(c.data.data() + c.data.size() / 3, c.data.size() - c.data.size() / 3);
        Bytes digest(20);
        // Final writes the 20-byte digest into the buffer.
        mac->Final(digest.data());
        EXPECT_EQ(digest, Hex(c.digest)) << c.digest;
    }
}

TEST(Crypto, Pbkdf2Rfc6070) {
    const struct {
        std::string password, salt;
        uint32_t iterations;
        const char* key;
    } cases[] = {
        {"password", "salt", 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const auto& c : cases) {
        const Bytes expected = Hex(c.key);
        const TPBKDF2 generator(c.password, c.iterations, Bytes(c.salt.begin(), c.salt.end()));
        // Asks for exactly as many bytes as expected, 20, 25 or 16 here, so output lengths below,
        // at and above one 20-byte block are all covered.
        EXPECT_EQ(generator.GetKeyBytes(expected.size()), expected) << c.password << "/" << c.iterations;
    }
}

// The first key-stream block is the encryption of the counter block "1" (little-endian, upper half zero).
TEST(Crypto, CounterModeStartsAtOneLittleEndian) {
    const Bytes key = Hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    TCipher_AES aes(key);
    Bytes counter(16, 0);
    Bytes expected(32);
    // Counter 1 in byte 0 with every other byte zero is the little-endian form; the second block
    // uses 2 because the counter steps by one per block.
    counter[0] = 1;
    aes.EncryptBlock(counter.data(), expected.data());
    counter[0] = 2;
    aes.EncryptBlock(counter.data(), expected.data() + 16);
    TCipher_AES ctr(key);
    Bytes stream(32, 0);
    // Counter mode XORs the key stream into the data, so a zero buffer comes out as the key stream
    // itself and must equal the two encrypted counters.
    ctr.CryptCounterMode(stream.data(), stream.size());
    EXPECT_EQ(stream, expected);
}

TEST(Crypto, CounterModeGivesTheSameResultForAnyBufferSizes) {
    const Bytes key(32, 0x5A);
    // The fixed seed keeps the test data the same on every run.
    std::mt19937 rng(7);
    Bytes data(300000);
    for (auto& b : data)
        b = static_cast<uint8_t>(rng());
    Bytes whole = data;
    // The reference result comes from a single call over the whole 300000-byte buffer.
    TCipher_AES(key).CryptCounterMode(whole.data(), whole.size());
    const std::vector<std::vector<std::size_t>> splits = {
        {1, 15, 16, 17},              // around the block size
        {1 << 16, 7},                 // a large piece, then a short tail
        {3, 65536 * 2 + 5, 31, 100},  // crossing the key-stream run length
    };
    for (const auto& pattern : splits) {
        Bytes pieces = data;
        // A fresh cipher for each pattern restarts the counter, matching the single-call
        // reference.
        TCipher_AES ctr(key);
        std::size_t pos = 0, k = 0;
        while (pos < pieces.size()) {
            // Piece sizes cycle through the pattern; the last piece is clipped to whatever
            // remains.
            const std::size_t n = std::min(pattern[k++ % pattern.size()], pieces.size() - pos);
            ctr.CryptCounterMode(pieces.data() + pos, n);
            pos += n;
        }
        EXPECT_EQ(pieces, whole) << "pattern starting " << pattern[0];
    }
}

// Bytes whose reads are counted: a comparison that stops at the first difference reads fewer.
struct CountedBytes {
    Bytes bytes;
    mutable int reads = 0;
    std::size_t size() const { return bytes.size(); }
    // Every indexed read bumps reads, so the test sees how many bytes the comparison touched.
    uint8_t operator[](std::size_t i) const {
        ++reads;
        return bytes[i];
    }
};

TEST(Crypto, CodesAreComparedWithoutStoppingAtTheFirstDifference) {
    const Bytes code = Hex("0102030405060708090a");  // an authentication code's 10 bytes
    for (std::size_t differing = 0; differing <= code.size(); ++differing) {
        SCOPED_TRACE(differing);
        CountedBytes stored{code}, computed{code};
        // When differing equals the size no byte is flipped, which is the equal case.
        if (differing < code.size())
            computed.bytes[differing] ^= 0x80;
        EXPECT_EQ(EqualInFixedTime(stored, computed), differing == code.size());
        // Both sides are read in full whether the first byte, the last byte or no byte differs.
        EXPECT_EQ(stored.reads, static_cast<int>(code.size()));
        EXPECT_EQ(computed.reads, static_cast<int>(code.size()));
    }
    // Inputs of different lengths compare unequal.
    EXPECT_FALSE(EqualInFixedTime(Bytes{1, 2}, Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace keplo::archive::test
