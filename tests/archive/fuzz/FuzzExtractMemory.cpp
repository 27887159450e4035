// Fuzz target: decode every entry of an archive held in memory into a bounded memory sink.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "archive/TAESCryptoTransform.h"
#include "archive/TZipArchive.h"
#include "platform/Error.h"

// The seeds' AES entries are written with one PBKDF2 iteration (MakeAesSeeds): a thousand would take most
// of every run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    keplo::archive::TAESCryptoTransform::SetIterationsForFuzzing(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace keplo::archive;
    TZipArchive zip;
    zip.SetPassword("pw");
    zip.OnPassword = [](TZABaseArchiver&, const std::string&, std::string&, bool& skip) { skip = true; };
    zip.OnDiskFull = [](TZABaseArchiver&, int, const std::string&, bool& cancel) { cancel = true; };
    try {
        zip.OpenArchive(std::make_unique<TZAMemoryStream>(std::vector<uint8_t>(data, data + size)));
    } catch (const keplo::Error&) {
        return 0;
    }
    const int count = zip.FileCount() < 32 ? zip.FileCount() : 32;
    for (int i = 0; i < count; ++i) {
        TZAMemorySink sink(std::size_t{1} << 22);
        try {
            zip.ExtractItemToStream(i, sink);
        } catch (const keplo::Error&) {
            // A failed entry (bad data, wrong sizes, a short archive) is a normal outcome.
        }
    }
    return 0;
}
