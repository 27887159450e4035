// Fuzz target: open an archive held in memory and list every entry.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "archive/TZipArchive.h"
#include "platform/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace keplo::archive;
    TZipArchive zip;
    try {
        zip.OpenArchive(std::make_unique<TZAMemoryStream>(std::vector<uint8_t>(data, data + size)));
        TZAArchiveItem rec;
        std::size_t total = 0;
        for (bool found = zip.FindFirst("*.*", rec); found; found = zip.FindNext(rec))
            total += rec.FileName.size();
        zip.Options.Recurse = false;
        if (zip.FileCount() > 0)
            (void)zip.FindFirst(zip.DirItem(zip.FileCount() - 1).Name, rec);
        (void)total;
    } catch (const keplo::Error&) {
        // Rejecting malformed input is the expected outcome; crashes and sanitizer reports are not.
    }
    return 0;
}
