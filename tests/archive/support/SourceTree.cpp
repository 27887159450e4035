/*
 * Builds a fixed set of sample files for archive round trips, writes them to disk with their times
 * and permission bits, and checks a tree on disk against them. PayloadLikeFiles seeds its
 * generator with a constant, so every call returns the same bytes. The same vector can therefore
 * be handed to WriteTree before an archiver runs and to CompareTree after extraction. CompareTree
 * walks the vector in order and reports only the first mismatch.
 */
#include "SourceTree.h"

#include <filesystem>
#include <random>

#include "TestFiles.h"
#include "platform/FileSystem.h"

namespace keplo::archive::test {

namespace fs = std::filesystem;

std::vector<TreeFile> PayloadLikeFiles() {
    // A fresh generator with a constant seed on each call makes every call, and every run, produce
    // identical contents.
    std::mt19937 rng(2024);
    // All random files draw from the one shared generator, so their contents depend on the order
    // of the draws: hex first, then big.bin, then odd.bin. The braced list below is evaluated left
    // to right.
    auto random = [&rng](std::size_t n) {
        std::vector<uint8_t> b(n);
        for (auto& x : b)
            x = static_cast<uint8_t>(rng());
        return b;
    };
    std::string db;
    // Appends numbered lines until the text reaches 2,600,000 bytes; the repeating pattern
    // compresses well.
    for (int i = 0; db.size() < 2'600'000; ++i)
        db += "PAGE " + std::to_string(i) + " row|Keplo|" + std::to_string(i * 7919 % 100003) + ";\n";
    // Hex digits: compresses to about half, so even the compressed data is large enough to be pipelined.
    std::vector<uint8_t> hex = random(5 * 1024 * 1024);
    // Keeps only the low 4 bits of each random byte and maps them to one of 16 characters, so each
    // byte carries 4 bits of randomness.
    for (auto& b : hex)
        b = static_cast<uint8_t>("0123456789abcdef"[b & 15]);
    const std::string persian = "Reports/\xDA\xAF\xD8\xB2\xD8\xA7\xD8\xB1\xD8\xB4.fr3";
    const int64_t t = 1700000000;
    return {
        {"ConStr.ini", {'[', 'S', ']', '\r', '\n'}, t, 0644},
        {"empty.dat", {}, t + 2, 0644},
        {"Data/Keplo.mdf", std::vector<uint8_t>(db.begin(), db.end()), t + 4, 0644},
        {"Data/Keplo_log.ldf", hex, t + 14, 0644},
        {"Tools/big.bin", random(3 * 1024 * 1024 + 7), t + 6, 0644},
        {"Tools/odd.bin", random(1000003), t + 8, 0644},
        {"Tools/run.sh", {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'}, t + 10, 0755},
        {persian, {'<', 'R', '/', '>'}, t + 12, 0644},
    };
}

void WriteTree(const std::string& root, const std::vector<TreeFile>& files) {
    for (const TreeFile& f : files) {
        const std::string p = root + "/" + f.path;
        WriteFile(p, f.content);
        // Permissions and mtime are set after WriteFile because writing the content would change
        // the modification time again. The mode replaces the existing bits.
        fs::permissions(platform::NativePath(p), static_cast<fs::perms>(f.mode));
        SetMTime(p, f.mtime);
    }
}

std::string CompareTree(const std::string& root, const std::vector<TreeFile>& files, bool checkModes) {
    for (const TreeFile& f : files) {
        const std::string p = root + "/" + f.path;
        if (!fs::is_regular_file(platform::NativePath(p)))
            return f.path + ": missing";
        if (ReadFile(p) != f.content)
            return f.path + ": content differs";
        // A tolerance of less than two seconds accepts differences of -1, 0 and 1. For example, an
        // mtime of t+3 read back for t+4 passes, while t+2 fails.
        const int64_t dt = MTime(p) - f.mtime;
        if (dt <= -2 || dt >= 2)
            return f.path + ": time differs by " + std::to_string(dt) + " s";
        // Only the 0777 permission bits are compared; setuid, setgid and sticky bits are masked
        // off.
        const auto mode = static_cast<unsigned>(fs::status(platform::NativePath(p)).permissions()) & 0777;
#ifdef _WIN32
        checkModes = false;  // Windows files carry attributes, not Unix modes
#endif
        if (checkModes && mode != f.mode)
            return f.path + ": mode " + std::to_string(mode);
    }
    // Files on disk that are not in the vector are not examined, so extra files never cause a
    // difference.
    return {};
}

}  // namespace keplo::archive::test
