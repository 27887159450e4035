// Stages a setup executable with a 420 MB payload and compares the copy with dd doing the same
// copy: wall time and peak resident memory of each, measured by /usr/bin/time around a child process.
//
//   keplo_bench_staging [MEGABYTES]        run the comparison (default 420)
//   keplo_bench_staging --stage EXE TMPDIR stage once (the measured child)
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "install/PayloadPacking.h"
#include "install/PayloadStaging.h"

namespace fs = std::filesystem;

namespace {

struct Figures {
    double seconds = 0;
    long peakKb = 0;
};

// Runs a shell command under /usr/bin/time and reads back its wall time and peak RSS.
Figures Measure(const std::string& command, const fs::path& scratch) {
    const fs::path out = scratch / "time.out";
    const std::string full = "/usr/bin/time -f '%e %M' -o '" + out.string() + "' " + command;
    if (std::system(full.c_str()) != 0) {
        std::fprintf(stderr, "command failed: %s\n", command.c_str());
        std::exit(1);
    }
    Figures f;
    std::ifstream(out) >> f.seconds >> f.peakKb;
    return f;
}

void WriteRandomFile(const fs::path& p, std::size_t bytes) {
    std::ofstream out(p, std::ios::binary);
    std::mt19937_64 gen(42);
    std::vector<uint64_t> block(1 << 17);
    for (std::size_t done = 0; done < bytes;) {
        for (auto& w : block)
            w = gen();
        const std::size_t n = std::min(bytes - done, block.size() * sizeof(uint64_t));
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
        done += n;
    }
}

Figures Median(std::vector<Figures> runs) {
    std::sort(runs.begin(), runs.end(), [](const Figures& a, const Figures& b) { return a.seconds < b.seconds; });
    return runs[runs.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--stage") {
        keplo::install::StagePayload(argv[2], argv[3]);
        return fs::exists(fs::path(argv[3]) / "Keplo.pack") ? 0 : 1;
    }
    const std::size_t megabytes = argc > 1 ? std::stoul(argv[1]) : 420;
    const fs::path scratch = fs::temp_directory_path() / "keplo-bench-staging";
    fs::remove_all(scratch);
    fs::create_directories(scratch / "tmp");

    const std::size_t stub = 12'087'296, payload = megabytes * 1'000'000;
    WriteRandomFile(scratch / "setup", stub);
    WriteRandomFile(scratch / "payload.zip", payload);
    const std::string exe = (scratch / "KeploSetup").string();
    keplo::install::WritePackedExecutable(exe, (scratch / "setup").string(), (scratch / "payload.zip").string());
    fs::remove(scratch / "payload.zip");

    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::string stage = "'" + self + "' --stage '" + exe + "' '" + (scratch / "tmp").string() + "/'";
    const std::string dd = "dd if='" + exe + "' of='" + (scratch / "dd.pack").string() +
                           "' bs=1M iflag=skip_bytes,count_bytes skip=" + std::to_string(stub) +
                           " count=" + std::to_string(payload) + " status=none";

    std::vector<Figures> ours, theirs;
    Measure(stage, scratch);  // warm the page cache for both contenders
    for (int i = 0; i < 5; ++i) {
        ours.push_back(Measure(stage, scratch));
        theirs.push_back(Measure(dd, scratch));
    }
    const Figures a = Median(ours), b = Median(theirs);
    std::printf("staging %zu MB payload (median of 5)\n", megabytes);
    std::printf("  StagePayload: %6.2f s  peak RSS %6.1f MB\n", a.seconds, a.peakKb / 1024.0);
    std::printf("  dd bs=1M    : %6.2f s  peak RSS %6.1f MB\n", b.seconds, b.peakKb / 1024.0);
    std::printf("  time ratio StagePayload/dd: %.2f\n", b.seconds > 0 ? a.seconds / b.seconds : 0.0);
    fs::remove_all(scratch);
    return 0;
}
