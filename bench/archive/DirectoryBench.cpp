// Opening an archive of N entries and looking every entry up by name: both grow linearly with N (the
// complexity fit is printed as "BigO").
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ZipBuilder.h"
#include "archive/TZipArchive.h"

namespace {

using namespace keplo::archive;

test::Bytes ArchiveOf(int entries) {
    test::ZipBuilder b;
    for (int i = 0; i < entries; ++i)
        b.entries.push_back(
            test::BuildEntry::Stored("Reports/d" + std::to_string(i % 97) + "/f" + std::to_string(i) + ".fr3", ""));
    b.zip64End = entries > 65535;
    return b.Build();
}

void BM_OpenAndLookUpAll(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const test::Bytes bytes = ArchiveOf(n);
    for (auto _ : state) {
        TZipArchive zip;
        zip.OpenArchive(std::make_unique<TZAMemoryStream>(bytes));
        zip.Options.Recurse = false;
        TZAArchiveItem rec;
        int found = 0;
        for (int i = 0; i < n; ++i)
            found += zip.FindFirst(zip.DirItem(i).Name, rec) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_OpenAndLookUpAll)->RangeMultiplier(2)->Range(2000, 128000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
