// Writes the AES seeds of the archive fuzzers: WinZip AES entries whose keys come from as many PBKDF2
// iterations as the fuzz targets use (no archiver writes such entries), so that mutated inputs get past
// the password check into decryption, inflation and authentication.
//   keplo_fuzz_make_aes_seeds ITERATIONS OUTDIR
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZipBuilder.h"
#include "archive/TCipher_AES.h"
#include "archive/TPBKDF2.h"
#include "archive/crypto/CryptoBackend.h"
#include "tests/archive/support/TestFiles.h"

namespace {

using keplo::archive::test::BuildEntry;
using keplo::archive::test::Bytes;
using keplo::archive::test::ZipBuilder;

// An AES entry of `keyBits` with the given salt: salt, verifier, encrypted data, 10 bytes of the code.
BuildEntry AesEntry(BuildEntry plain, int keyBits, uint16_t vendorVersion, const Bytes& salt, uint32_t iterations) {
    const std::size_t k = static_cast<std::size_t>(keyBits / 8);
    const std::vector<uint8_t> keys = keplo::archive::TPBKDF2("pw", iterations, salt).GetKeyBytes(2 * k + 2);
    Bytes data = plain.data;
    keplo::archive::TCipher_AES({keys.data(), k}).CryptCounterMode(data.data(), data.size());
    uint8_t code[keplo::archive::crypto::HmacSha1::kDigestSize];
    const auto hmac = keplo::archive::crypto::CreateHmacSha1({keys.data() + k, k});
    hmac->Update(data.data(), data.size());
    hmac->Final(code);

    BuildEntry e = std::move(plain);
    e.data = salt;
    e.data.insert(e.data.end(), keys.begin() + static_cast<std::ptrdiff_t>(2 * k), keys.end());
    e.data.insert(e.data.end(), data.begin(), data.end());
    e.data.insert(e.data.end(), code, code + 10);
    const auto strength = static_cast<uint8_t>(keyBits == 128 ? 1 : keyBits == 192 ? 2 : 3);
    e.centralExtra = e.localExtra = keplo::archive::test::AesExtra(vendorVersion, strength, e.method);
    e.method = 99;
    e.flags |= 1;
    e.extractVersion = 51;
    if (vendorVersion == 2) {  // AE-2 stores no CRC
        e.crcOverride = true;
        e.crc = 0;
    }
    return e;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ITERATIONS OUTDIR\n", argv[0]);
        return 2;
    }
    const auto iterations = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const std::string out = argv[2];
    const std::string text = "Keplo accounting: rows of an invoice, 1402/01/01, 12500 rials;\n";
    std::string many;
    for (int i = 0; i < 40; ++i)
        many += text;

    ZipBuilder mixed;
    mixed.entries = {
        AesEntry(BuildEntry::Deflated("Data/Keplo.ini", many), 256, 2, Bytes(16, 0x11), iterations),
        AesEntry(BuildEntry::Stored("a.txt", text), 128, 1, Bytes(8, 0x22), iterations),
        AesEntry(BuildEntry::Deflated("b.txt", text), 192, 2, Bytes(12, 0x33), iterations),
        BuildEntry::Folder("Data/"),
    };
    keplo::archive::test::WriteFile(out + "/aes-iter" + argv[1] + ".zip", mixed.Build());

    ZipBuilder cut;  // the same entries without their directory: the recovery scan finds them
    cut.entries = {mixed.entries[0], mixed.entries[1]};
    cut.omitDirEnd = true;
    keplo::archive::test::WriteFile(out + "/aes-iter" + argv[1] + "-nodir.zip", cut.Build());
    return 0;
}
