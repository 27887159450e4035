/*
 * Builds a synthetic benchmark payload on disk and reports its file count and byte total.
 * EnsurePayload drives everything, and only the stamp file decides whether to rebuild. A rebuild
 * wipes old outputs and writes two engine folders of random cabinets and text manifests, zipping
 * each with 7zz into the tree. It then adds page-structured database files, code-like programs,
 * fonts, reports and XML files, and packs the whole tree as an AES-256 zip. Generators use fixed
 * seeds, and the stamp is written only after packing succeeds.
 */
#include "PayloadGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <vector>

namespace keplo::bench {
namespace {

namespace fs = std::filesystem;

// Missing parent folders are created first. The stream is a temporary, so the file is closed when
// the statement ends.
void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each 8-byte word comes from one 64-bit draw, lowest byte first. When n is not a multiple of 8
// the tail keeps its zeros: n=10 gives 8 random bytes and then 2 zero bytes.
std::string Random(std::mt19937_64& rng, std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        const uint64_t v = rng();
        for (int k = 0; k < 8; ++k)
            s[i + k] = static_cast<char>(v >> (8 * k));
    }
    return s;
}

// Page-structured rows like a database file: compresses several times over.
std::string Database(const std::string& name, std::size_t bytes) {
    std::string s;
    s.reserve(bytes + 4096);
    char row[160];
    // Pages are appended until the string reaches `bytes`. Each page is a header plus 40 rows
    // whose contents depend only on the page number, row number and name, so no random generator
    // is needed.
    for (long page = 0; s.size() < bytes; ++page) {
        std::snprintf(row, sizeof row, "PAGE %08ld %s ", page, name.c_str());
        s += row;
        for (int r = 0; r < 40; ++r) {
            // snprintf truncates at the 160-byte buffer, terminator included, so a long name
            // shortens a row rather than overrunning it.
            std::snprintf(row, sizeof row, "row%05d|%s|%010ld|\xD8\xAD\xD8\xB3\xD8\xA7\xD8\xA8;", r, name.c_str(),
                          (page * 7919 + r * 104729) % 1000000007);
            s += row;
        }
        s += '\n';
    }
    // The last page usually overshoots, so the result is cut to exactly `bytes`.
    s.resize(bytes);
    return s;
}

// Code-like content: basic blocks drawn from a skewed pool of short instruction sequences, some followed by
// a random immediate, with an occasional embedded resource of random bytes. Deflates to about half, as
// real programs do.
std::string Executable(std::mt19937_64& rng, std::size_t bytes) {
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<std::string> vocab(512), blocks(3000);
    for (auto& v : vocab)
        v = Random(rng, 8).substr(0, 1 + rng() % 6);
    for (auto& b : blocks)
        for (int k = 4 + static_cast<int>(rng() % 11); k > 0; --k)
            b += vocab[static_cast<std::size_t>(512 * unit(rng) * unit(rng))];
    std::string s = "MZ";
    s.reserve(bytes + 8192);
    while (s.size() < bytes) {
        // About 0.15% of steps append 4096 random bytes instead of a block.
        if (unit(rng) < 0.0015) {
            s += Random(rng, 4096);
            continue;
        }
        const double u = unit(rng);
        // Squaring u skews the choice toward early blocks: u=0.5 picks block 750 of 3000.
        s += blocks[static_cast<std::size_t>(static_cast<double>(blocks.size()) * u * u)];
        if (unit(rng) < 0.4)
            s += Random(rng, 8).substr(0, 4);
    }
    s.resize(bytes);
    return s;
}

// A folder of setup files for one engine package: compressed cabinets and installers (random) with
// a few manifests (text), `total` bytes in all.
void EngineFiles(const fs::path& dir, uint64_t seed, std::size_t total) {
    std::mt19937_64 rng(seed);
    std::size_t done = 0;
    for (int i = 0; done < total; ++i) {
        // i=0 is text, and i=50 is text rather than a large cabinet because the text test wins. A
        // file like i=10 can reach 4096 + 12 MiB − 1 bytes.
        const bool text = i % 25 == 0;  // a few small manifests among compressed cabinets
        const std::size_t limit = text ? 64u << 10 : i % 10 == 0 ? 12u << 20 : 1u << 20;
        // Each size is capped by what remains, so the sizes sum to exactly `total` and the loop
        // stops there.
        const std::size_t size = std::min<std::size_t>(total - done, 4096 + rng() % limit);
        const fs::path p =
            dir / ("x64/setup" + std::to_string(i % 9)) / ("file" + std::to_string(i) + (text ? ".xml" : ".cab"));
        Write(p, text ? Database("manifest", size) : Random(rng, size));
        done += size;
    }
}

// Any nonzero status ends the whole program with exit code 1.
void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "command failed: %s\n", command.c_str());
        std::exit(1);
    }
}

std::string Q(const fs::path& p) {
    return "'" + p.string() + "'";
}

void Pack(const fs::path& from, const fs::path& zip, const std::string& options) {
    // 7zz runs inside `from` and adds ".", so entry names are relative to that folder.
    Run("cd " + Q(from) + " && 7zz a -tzip -bso0 -bsp0 " + options + " " + Q(zip) + " .");
}

}  // namespace

GeneratedPayload EnsurePayload(const fs::path& work, const std::string& password) {
    // The counts start at zero and are recomputed from the tree on every call, even when the
    // payload is reused.
    GeneratedPayload p{work / "payload.zip", work / "tree", work / "engine64", 0, 0};
    const fs::path stamp = work / "payload.complete";
    // Without the stamp, everything is wiped and rebuilt, including the leftovers of an
    // interrupted run.
    if (!fs::exists(stamp)) {
        std::printf("generating the payload in %s ...\n", work.c_str());
        std::fflush(stdout);
        fs::remove_all(p.tree), fs::remove_all(p.engineTree), fs::remove_all(work / "engine32");
        fs::remove(p.archive);
        // The different seeds (64 and 32) give the two engines different contents.
        EngineFiles(p.engineTree, 64, 206'000'000);
        EngineFiles(work / "engine32", 32, 157'000'000);
        Pack(p.engineTree, p.tree / "SQL64E.zip", "-mx=5");
        Pack(work / "engine32", p.tree / "SQL32E.zip", "-mx=5");
        // engine32 is needed only for its zip. engineTree is kept as the reference for comparing
        // extractions of SQL64E.zip.
        fs::remove_all(work / "engine32");

        // One generator serves the programs and then the fonts in order, so reordering either list
        // changes every later file.
        std::mt19937_64 rng(7);
        const std::pair<const char*, std::size_t> data[] = {{"Keplo.mdf", 120u << 20},
                                                            {"Keplo_log.ldf", 24u << 20},
                                                            {"KeploConfig.mdf", 48u << 20},
                                                            {"KeploConfig_log.ldf", 8u << 20}};
        for (const auto& [name, size] : data)
            Write(p.tree / "Data" / name, Database(name, size));
        const std::pair<const char*, std::size_t> programs[] = {{"Keplo.exe", 80u << 20},
                                                                {"KeploFonts.exe", 14u << 20},
                                                                {"ReplaceApp.exe", 6u << 20},
                                                                {"Remote/AnyDesk.exe", 8u << 20},
                                                                {"Remote/Supremo.exe", 12u << 20},
                                                                {"Tools/ARM_ActiveX_X64.ocx", 5u << 20},
                                                                {"Tools/ARM_ActiveX_X86.ocx", 5u << 20}};
        for (const auto& [name, size] : programs)
            Write(p.tree / name, Executable(rng, size));
        for (const char* font : {"Tools/BYekan.ttf", "Tools/BZar.ttf", "Tools/BalootBold.ttf"})
            Write(p.tree / font, Executable(rng, 300u << 10));
        for (int i = 0; i < 80; ++i)
            Write(p.tree / "Reports" / ("Report" + std::to_string(i) + ".fr3"),
                  Database("report" + std::to_string(i), 12000 + 97 * i));
        for (const char* x :
             {"IranEventsGregorian.xml", "IranEventsHijri.xml", "IranEventsMisc.xml", "IranEventsPersian.xml"})
            Write(p.tree / "xml" / x, Database(x, 3000));
        Write(p.tree / "ConStr.ini", "[ServerName]\r\nServerName=.\r\n");
        // The 7zz switches select AES-256 encryption (-mem), UTF-8 names (-mcu) and compression
        // level 5 (-mx).
        Pack(p.tree, p.archive, "-mem=AES256 -mcu=on -mx=5 '-p" + password + "'");
        std::ofstream(stamp) << "complete\n";
    }
    // entries counts every folder and file under tree, including both engine zips. treeBytes sums
    // regular files only.
    for (const auto& e : fs::recursive_directory_iterator(p.tree)) {
        ++p.entries;
        if (e.is_regular_file())
            p.treeBytes += e.file_size();
    }
    return p;
}

}  // namespace keplo::bench
