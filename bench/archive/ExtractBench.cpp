// Extraction of a payload shaped like the product's (~480 MB, WinZip AES-256 written by 7-Zip) by
// keplo-unzip, `7zz x` and `bsdtar -x` side by side, then the nested engine package (~206 MB, not
// encrypted) the same way. Prints wall time and peak resident memory of each and the ratios.
//
//   keplo_bench_extract [--work DIR] [--runs N]
// The generated payload is kept in DIR (default: the temporary folder) and reused by later runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PayloadGenerator.h"

namespace fs = std::filesystem;

namespace {

const std::string kPassword = "QZXNB7373rtwqp_greenLantern#";

struct Figures {
    double seconds = 0;
    long peakKb = 0;
};

std::string Q(const fs::path& p) {
    return "'" + p.string() + "'";
}

// Runs a command under /usr/bin/time (for the peak RSS) and times it with a steady clock.
Figures Measure(const std::string& command, const fs::path& scratch) {
    const fs::path timeOut = scratch / "time.out";
    const std::string full = "/usr/bin/time -f '%M' -o " + Q(timeOut) + " " + command + " >/dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(full.c_str());
    const auto end = std::chrono::steady_clock::now();
    if (status != 0) {
        std::fprintf(stderr, "command failed: %s\n", command.c_str());
        std::exit(1);
    }
    Figures f;
    f.seconds = std::chrono::duration<double>(end - start).count();
    std::ifstream(timeOut) >> f.peakKb;
    return f;
}

struct Tool {
    const char* name;
    std::string (*command)(const fs::path& archive, const fs::path& out, const std::string& password);
    std::vector<Figures> runs;
};

std::string KeploCommand(const fs::path& a, const fs::path& o, const std::string& pw) {
    return std::string(KEPLO_UNZIP_PATH) + (pw.empty() ? "" : " -p '" + pw + "'") + " " + Q(a) + " " + Q(o);
}
std::string SevenZipCommand(const fs::path& a, const fs::path& o, const std::string& pw) {
    return "7zz x -y -bso0 -bsp0" + (pw.empty() ? std::string() : " '-p" + pw + "'") + " '-o" + o.string() + "' " +
           Q(a);
}
std::string BsdtarCommand(const fs::path& a, const fs::path& o, const std::string& pw) {
    return "mkdir -p " + Q(o) + " && bsdtar -x" + (pw.empty() ? "" : " --passphrase '" + pw + "'") + " -f " + Q(a) +
           " -C " + Q(o);
}

double Min(const std::vector<Figures>& r) {
    double m = r[0].seconds;
    for (const auto& f : r)
        m = std::min(m, f.seconds);
    return m;
}
double Median(std::vector<Figures> r) {
    std::sort(r.begin(), r.end(), [](const Figures& a, const Figures& b) { return a.seconds < b.seconds; });
    return r[r.size() / 2].seconds;
}
long PeakKb(const std::vector<Figures>& r) {
    long m = 0;
    for (const auto& f : r)
        m = std::max(m, f.peakKb);
    return m;
}

// Runs every tool `runs` times, interleaved so that all see the same machine load, into fresh folders.
void Compare(const char* title, const fs::path& archive, const std::string& password, int runs, const fs::path& work,
             const fs::path& reference) {
    std::vector<Tool> tools = {
        {"keplo-unzip", KeploCommand, {}}, {"7zz x", SevenZipCommand, {}}, {"bsdtar -x", BsdtarCommand, {}}};
    const fs::path out = work / "out";
    for (int r = 0; r < runs; ++r) {
        for (Tool& t : tools) {
            fs::remove_all(out);
            std::system("sync");
            t.runs.push_back(Measure(t.command(archive, out, password), work));
            if (r == 0 && &t == &tools[0] && !reference.empty()) {
                const std::string diff = "diff -rq " + Q(reference) + " " + Q(out) + " >/dev/null";
                if (std::system(diff.c_str()) != 0)
                    std::fprintf(stderr, "warning: keplo-unzip output differs\n");
            }
        }
    }
    fs::remove_all(out);
    std::printf("\n%s: %s (%.1f MB)\n", title, archive.filename().c_str(),
                static_cast<double>(fs::file_size(archive)) / 1e6);
    std::printf("  %-12s %10s %10s %12s\n", "tool", "min s", "median s", "peak RSS MB");
    for (const Tool& t : tools)
        std::printf("  %-12s %10.3f %10.3f %12.1f\n", t.name, Min(t.runs), Median(t.runs), PeakKb(t.runs) / 1024.0);
    const double k = Min(tools[0].runs), s = Min(tools[1].runs), b = Min(tools[2].runs);
    std::printf("  keplo-unzip / 7zz x     = %.2f (min), %.2f (median)\n", k / s,
                Median(tools[0].runs) / Median(tools[1].runs));
    std::printf("  keplo-unzip / bsdtar -x = %.2f (min)\n", k / b);
    std::printf("  keplo-unzip peak RSS    = %.1f MB\n", PeakKb(tools[0].runs) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path work = fs::temp_directory_path() / "keplo-bench-extract";
    int runs = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--work")
            work = argv[i + 1];
        else if (a == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    fs::create_directories(work);
    const keplo::bench::GeneratedPayload payload = keplo::bench::EnsurePayload(work, kPassword);
    std::printf("keplo-unzip: crypto %s, inflate %s\n", KEPLO_CRYPTO_BACKEND_NAME, KEPLO_INFLATE_BACKEND_NAME);
    std::printf("payload: %s, %d entries, %.1f MB of files\n", payload.archive.c_str(), payload.entries,
                static_cast<double>(payload.treeBytes) / 1e6);
    Compare("Payload (WinZip AES-256)", payload.archive, kPassword, runs, work, payload.tree);
    Compare("Engine package (not encrypted)", payload.tree / "SQL64E.zip", "", runs, work, payload.engineTree);
    return 0;
}
