// keplo_bench_download [LOOPBACK_MIB [PROXY_MIB]]: keplo-fetch against `curl -o` (one GET), from nginx
// on 127.0.0.1:
//   1. plain loopback, a 256 MiB file;
//   2. through a loopback proxy that holds every byte 40 ms each way and passes 100 Mbit/s, a 16 MiB file
//      (an ordinary link, where a request per round trip would show);
//   3. the check of a 256 MiB package beside the setup, read cold from disk: the setup's streaming SHA-256
//      against sha256sum.
// Runs alternate between the tools; the served file stays in the page cache (as on a busy server), each
// run writes a new file, and the file checked in 3 is dropped from the page cache before every run. Prints
// the best and the median of each, their ratio, and whether each download is byte-identical.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "LatencyProxy.h"
#include "NginxServer.h"
#include "TempDir.h"
#include "download/FileDigest.h"
#include "platform/ChildProcess.h"

namespace {

using keplo::platform::ChildProcess;
using Seconds = std::vector<double>;

std::string HexOf(const std::string& path) {
    return keplo::download::Sha256::Hex(*keplo::download::Sha256OfFile(path));
}

double Elapsed(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs a command to completion; its time, or a negative one when it failed. (A child's peak memory as
// the system reports it includes this program's own pages copied at the fork, so it is not shown.)
double TimeCommand(const std::vector<std::string>& argv) {
    const auto start = std::chrono::steady_clock::now();
    ChildProcess child = ChildProcess::Start(argv, "/dev/null", "/dev/null");
    const ChildProcess::Exit exit = child.Wait();
    const double seconds = Elapsed(start);
    return exit.code == 0 ? seconds : -1;
}

// Drops a file's pages from the page cache, so the next read comes from the disk.
void DropFromCache(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return;
    (void)::fdatasync(fd);
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

void WriteContent(const std::filesystem::path& file, std::size_t mebibytes, uint64_t seed) {
    std::mt19937_64 gen(seed);
    std::vector<uint64_t> block((1u << 20) / sizeof(uint64_t));
    std::FILE* f = std::fopen(file.c_str(), "wb");
    for (std::size_t i = 0; i < mebibytes; ++i) {
        for (auto& w : block)
            w = gen();
        std::fwrite(block.data(), sizeof(uint64_t), block.size(), f);
    }
    std::fclose(f);
}

double Median(Seconds s) {
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
}

double Best(const Seconds& s) {
    return *std::min_element(s.begin(), s.end());
}

// Downloads `url` `runs` times with each tool, alternating; false when a run failed or a file differs.
bool CompareDownloads(const char* title, const std::string& url, const std::string& expected, int runs,
                      const keplo::test::TempDir& out) {
    const std::string fetched = out.File("fetch.zip"), curled = out.File("curl.zip");
    Seconds fetch, curl;
    bool identical = true;
    for (int round = 0; round < runs; ++round) {
        std::filesystem::remove(fetched);
        std::filesystem::remove(curled);
        fetch.push_back(TimeCommand({KEPLO_FETCH_EXE, url, fetched}));
        curl.push_back(TimeCommand({"curl", "-s", "-o", curled, url}));
        if (fetch.back() < 0 || curl.back() < 0) {
            std::fprintf(stderr, "%s: a download failed\n", title);
            return false;
        }
        identical = identical && HexOf(fetched) == expected && HexOf(curled) == expected;
    }
    std::printf("%s (%d runs each)\n", title, runs);
    std::printf("  keplo-fetch: best %.3f s, median %.3f s\n", Best(fetch), Median(fetch));
    std::printf("  curl -o:     best %.3f s, median %.3f s\n", Best(curl), Median(curl));
    std::printf("  keplo-fetch / curl: %.2f (best), %.2f (median); goal at most 1.30; files identical: %s\n",
                Best(fetch) / Best(curl), Median(fetch) / Median(curl), identical ? "yes" : "NO");
    return identical;
}

void CompareColdChecks(const std::string& path, int runs) {
    Seconds ours, tool;
    for (int round = 0; round < runs; ++round) {
        DropFromCache(path);
        const auto start = std::chrono::steady_clock::now();
        (void)keplo::download::Sha256OfFile(path);
        ours.push_back(Elapsed(start));
        DropFromCache(path);
        tool.push_back(TimeCommand({"sha256sum", path}));
    }
    const double mib = static_cast<double>(std::filesystem::file_size(path)) / 1048576;
    std::printf("check of a %.0f MiB package beside the setup, read cold (%d runs each)\n", mib, runs);
    std::printf("  setup's streaming SHA-256: best %.3f s (%.0f MiB/s), median %.3f s\n", Best(ours), mib / Best(ours),
                Median(ours));
    std::printf("  sha256sum:                 best %.3f s (%.0f MiB/s), median %.3f s\n", Best(tool), mib / Best(tool),
                Median(tool));
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t loopbackMib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
    const std::size_t proxyMib = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 16;
    keplo::test::TempDir root("keplo-bench-www"), out("keplo-bench-out");
    std::filesystem::create_directories(root.Path() / "download");
    const std::string big = (root.Path() / "download" / "SQL64.zip").string();
    const std::string small = (root.Path() / "download" / "SQL32.zip").string();
    WriteContent(big, loopbackMib, 42);
    WriteContent(small, proxyMib, 43);
    keplo::test::NginxServer server({root.Path(), "", ""});

    bool ok = CompareDownloads(("plain loopback, " + std::to_string(loopbackMib) + " MiB").c_str(),
                               server.Url("/download/SQL64.zip"), HexOf(big), 5, out);
    {
        keplo::bench::LatencyProxy proxy(server.Port(), {});
        const std::string url = "http://127.0.0.1:" + std::to_string(proxy.Port()) + "/download/SQL32.zip";
        ok = CompareDownloads(
                 ("through a proxy adding 40 ms each way at 100 Mbit/s, " + std::to_string(proxyMib) + " MiB").c_str(),
                 url, HexOf(small), 3, out) &&
             ok;
    }
    CompareColdChecks(big, 3);
    return ok ? 0 : 1;
}
