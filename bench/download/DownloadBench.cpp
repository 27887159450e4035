// keplo_bench_download [MiB]: serves a file of MiB mebibytes (256 by default) from nginx on 127.0.0.1
// and downloads it with keplo-fetch (ranges of about 50 KB on one kept-alive connection) and with
// `curl -o` (one request). Prints the best of three runs of each, their ratio and keplo-fetch's peak
// resident memory.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "NginxServer.h"
#include "TempDir.h"
#include "platform/ChildProcess.h"

namespace {

using keplo::platform::ChildProcess;

struct Run {
    double seconds = 0;
    int64_t maxRssKb = 0;
    bool ok = false;
};

Run Time(const std::vector<std::string>& argv, const std::string& output, uintmax_t expectedSize) {
    std::error_code ec;
    std::filesystem::remove(output, ec);
    const auto start = std::chrono::steady_clock::now();
    ChildProcess child = ChildProcess::Start(argv, "/dev/null", "");
    const ChildProcess::Exit exit = child.Wait();
    Run r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.maxRssKb = exit.maxRssKb;
    r.ok = exit.code == 0 && std::filesystem::file_size(output, ec) == expectedSize;
    return r;
}

void WriteContent(const std::filesystem::path& file, std::size_t mebibytes) {
    std::mt19937_64 gen(42);
    std::vector<uint64_t> block((1u << 20) / sizeof(uint64_t));
    std::FILE* f = std::fopen(file.c_str(), "wb");
    for (std::size_t i = 0; i < mebibytes; ++i) {
        for (auto& w : block)
            w = gen();
        std::fwrite(block.data(), sizeof(uint64_t), block.size(), f);
    }
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t mebibytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
    keplo::test::TempDir root("keplo-bench-www"), out("keplo-bench-out");
    std::filesystem::create_directories(root.Path() / "download");
    WriteContent(root.Path() / "download" / "SQL64.zip", mebibytes);
    keplo::test::NginxServer server({root.Path(), "", ""});
    const std::string url = server.Url("/download/SQL64.zip");
    const uintmax_t size = uintmax_t{mebibytes} << 20;

    Run best[2];
    const std::vector<std::string> commands[2] = {
        {KEPLO_FETCH_EXE, url, out.File("fetch.zip")},
        {"curl", "-s", "-o", out.File("curl.zip"), url},
    };
    const std::string outputs[2] = {out.File("fetch.zip"), out.File("curl.zip")};
    for (int round = 0; round < 3; ++round) {
        for (int tool = 0; tool < 2; ++tool) {
            const Run r = Time(commands[tool], outputs[tool], size);
            if (!r.ok) {
                std::fprintf(stderr, "%s failed\n", commands[tool][0].c_str());
                return 1;
            }
            if (round == 0 || r.seconds < best[tool].seconds)
                best[tool].seconds = r.seconds;
            best[tool].maxRssKb = std::max(best[tool].maxRssKb, r.maxRssKb);
        }
    }
    const double ratio = best[0].seconds / best[1].seconds;
    std::printf("download of %zu MiB from nginx on 127.0.0.1 (best of 3)\n", mebibytes);
    std::printf("  keplo-fetch: %.3f s (%.0f MiB/s), peak RSS %.1f MB\n", best[0].seconds, mebibytes / best[0].seconds,
                best[0].maxRssKb / 1024.0);
    std::printf("  curl -o:     %.3f s (%.0f MiB/s), peak RSS %.1f MB\n", best[1].seconds, mebibytes / best[1].seconds,
                best[1].maxRssKb / 1024.0);
    std::printf("  ratio keplo-fetch / curl: %.2f (target: at most 2.00)\n", ratio);
    std::printf("  keplo-fetch peak RSS target: under 32 MB -> %s\n", best[0].maxRssKb < 32 * 1024 ? "met" : "MISSED");
    return 0;
}
