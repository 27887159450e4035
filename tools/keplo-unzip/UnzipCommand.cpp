/*
 * Implements keplo-unzip on top of TZipArchive. RunUnzip parses the arguments, opens the archive
 * named by the first operand, then lists its entries or extracts them all into the second operand.
 * The exit codes separate unusable input, meaning bad arguments or an archive that cannot be
 * opened, from a run in which some entry failed. Extraction never prompts: password requests skip
 * the entry, and per-file failures are printed and ignored so the rest go on.
 */
#include "UnzipCommand.h"

#include <cstdio>
#include <exception>
#include <ostream>

#include "archive/TZipArchive.h"

namespace keplo::tools {
namespace {

using archive::TZipArchive;

// Overwrite defaults to always; hasPassword marks that -p was given, even with an empty password.
struct Options {
    bool list = false;
    std::string password;
    bool hasPassword = false;
    archive::TZAOverwriteMode overwrite = archive::TZAOverwriteMode::omAlways;
    std::vector<std::string> operands;
};

const char* kUsage =
    "usage: keplo-unzip -l ARCHIVE\n"
    "       keplo-unzip [-p PASSWORD] [-o always|never|newer|older] ARCHIVE DESTDIR\n";

bool ParseOverwrite(const std::string& s, archive::TZAOverwriteMode& mode) {
    using M = archive::TZAOverwriteMode;
    if (s == "always")
        mode = M::omAlways;
    else if (s == "never")
        mode = M::omNever;
    else if (s == "newer")
        mode = M::omIfNewer;
    else if (s == "older")
        mode = M::omIfOlder;
    else
        return false;
    return true;
}

// Options may come before or between operands. A -p or -o with no value after it reaches the
// unknown-option branch and fails. After "--" everything is an operand, even names starting with
// '-'.
bool Parse(const std::vector<std::string>& args, Options& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-l") {
            o.list = true;
        } else if (a == "-p" && i + 1 < args.size()) {
            o.password = args[++i];
            o.hasPassword = true;
        } else if (a == "-o" && i + 1 < args.size()) {
            if (!ParseOverwrite(args[++i], o.overwrite))
                return false;
        } else if (a == "--") {
            o.operands.insert(o.operands.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        } else if (!a.empty() && a[0] == '-') {
            return false;
        } else {
            o.operands.push_back(a);
        }
    }
    // Listing takes only the archive; extraction takes the archive and a destination.
    return o.list ? o.operands.size() == 1 : o.operands.size() == 2;
}

// Named methods are ZIP numbers 0, 8 and 9; any other is shown by number, e.g. Method12.
std::string MethodName(const archive::TDirItem& item) {
    std::string m;
    switch (item.CompressionMethod) {
        case 0:
            m = "Store";
            break;
        case 8:
            m = "Deflate";
            break;
        case 9:
            m = "Deflate64";
            break;
        default:
            m = "Method" + std::to_string(item.CompressionMethod);
            break;
    }
    if (!item.IsEncrypted())
        return m;
    // An encrypted entry whose algorithm is none of the three AES sizes is shown as ZipCrypto.
    switch (item.ZAEncryptionAlgorithm) {
        case archive::TZACryptoAlgorithm::caAES_128:
            return m + "+AES128";
        case archive::TZACryptoAlgorithm::caAES_192:
            return m + "+AES192";
        case archive::TZACryptoAlgorithm::caAES_256:
            return m + "+AES256";
        default:
            return m + "+ZipCrypto";
    }
}

// MS-DOS fields: date packs years since 1980, month and day; time packs hours, minutes and seconds
// halved, so time 29637 prints 14:30:10.
std::string DosDate(uint16_t date, uint16_t time) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", 1980u + (date >> 9), (date >> 5) & 15u, date & 31u,
                  time >> 11, (time >> 5) & 63u, (time & 31u) * 2);
    return buf;
}

int List(TZipArchive& zip, std::ostream& out) {
    out << "      Length   Compressed  Method           Modified             Name\n";
    archive::TZAArchiveItem rec;
    uint64_t total = 0;
    int count = 0;
    // Each found record's item number picks the directory entry that supplies name and method.
    for (bool found = zip.FindFirst("*.*", rec); found; found = zip.FindNext(rec)) {
        const archive::TDirItem& item = zip.DirItem(rec.Handle.ItemNo);
        // The buffer holds only the fixed-width fields; the name is written after it so long names
        // are not cut.
        char line[96];
        std::snprintf(line, sizeof line, "%12llu %12llu  %-16s %s  ",
                      static_cast<unsigned long long>(rec.UncompressedSize),
                      static_cast<unsigned long long>(rec.CompressedSize), MethodName(item).c_str(),
                      DosDate(rec.LastModFileDate, rec.LastModFileTime).c_str());
        out << line << item.Name << '\n';
        total += item.UncompressedSize();
        ++count;
    }
    out << count << " entries, " << total << " bytes\n";
    return kExitOk;
}

int Extract(TZipArchive& zip, const Options& o, std::ostream& err) {
    // Entries go under the destination directory, following the -o overwrite rule.
    zip.BaseDir = o.operands[1];
    zip.Options.OverwriteMode = o.overwrite;
    if (o.hasPassword)
        zip.SetPassword(o.password);
    // Never ask: a wrong password skips the entry, a failure is reported and the run goes on.
    zip.OnPassword = [](archive::TZABaseArchiver&, const std::string&, std::string&, bool& skip) { skip = true; };
    zip.OnProcessFileFailure = [&err](archive::TZABaseArchiver&, const std::string& name, archive::TZAProcessOperation,
                                      int, int, const std::string& message, archive::TZAAction& action) {
        err << name << ": " << message << '\n';
        // Ignore lets extraction go on to the next entry after the message.
        action = archive::TZAAction::fxaIgnore;
    };
    try {
        const archive::TZAExtractResult result = zip.ExtractFiles("*.*", archive::kAnyFileAttr);
        for (const std::string& name : result.Skipped)
            err << name << ": skipped, wrong password\n";
        // Skipped entries are reported first, then Succeeded decides the status.
        return result.Succeeded() ? kExitOk : kExitEntryFailed;
    } catch (const std::exception& e) {
        // An exception ends the whole extraction and is reported against the archive name.
        err << o.operands[0] << ": " << e.what() << '\n';
        return kExitEntryFailed;
    }
}

}  // namespace

// Returns kExitUnusable for bad arguments or an archive that cannot be opened, otherwise the
// result of listing or extracting.
int RunUnzip(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    if (!Parse(args, o)) {
        err << kUsage;
        return kExitUnusable;
    }
    TZipArchive zip;
    zip.FileName = o.operands[0];
    try {
        // Open failures are caught here and turned into kExitUnusable before anything is listed or
        // extracted.
        zip.OpenArchive(0);
    } catch (const std::exception& e) {
        err << o.operands[0] << ": " << e.what() << '\n';
        return kExitUnusable;
    }
    return o.list ? List(zip, out) : Extract(zip, o, err);
}

}  // namespace keplo::tools
