// The recovery scan keeps no more than the file can hold. Every allocation made while an archive opens is
// counted (this test program replaces the global allocator), so the figure is the peak of the scan's own
// structures; past a hard limit the allocator refuses, so a scan without the bound fails quickly instead
// of taking the machine's memory.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "TestFiles.h"
#include "ZipBuilder.h"
#include "archive/TZipArchive.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};
std::atomic<int64_t> g_limit{INT64_MAX};

// Each block carries its size and whether it was counted, so that freeing a block made before the counting
// started does not lower the figures. 16 bytes keep the block aligned as operator new must.
struct alignas(16) BlockHeader {
    int64_t size;
    bool counted;
};

void* Allocate(std::size_t n) {
    auto* h = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + n));
    if (!h)
        throw std::bad_alloc();
    h->size = static_cast<int64_t>(n);
    h->counted = g_counting.load(std::memory_order_relaxed);
    if (h->counted) {
        const int64_t live = g_live += h->size;
        int64_t peak = g_peak.load();
        while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
        }
        if (live > g_limit.load()) {
            g_live -= h->size;
            std::free(h);
            throw std::bad_alloc();
        }
    }
    return h + 1;
}

void Release(void* p) noexcept {
    if (!p)
        return;
    BlockHeader* h = static_cast<BlockHeader*>(p) - 1;
    if (h->counted)
        g_live -= h->size;
    std::free(h);
}

}  // namespace

void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}

namespace keplo::archive::test {
namespace {

// Counts what is allocated from here on, and its peak.
class AllocationWindow {
  public:
    explicit AllocationWindow(int64_t limit) {
        g_live = 0;
        g_peak = 0;
        g_limit = limit;
        g_counting = true;
    }
    ~AllocationWindow() {
        g_counting = false;
        g_limit = INT64_MAX;
    }
    AllocationWindow(const AllocationWindow&) = delete;
    AllocationWindow& operator=(const AllocationWindow&) = delete;
    int64_t Peak() const { return g_peak.load(); }
};

Bytes Repeated(const Bytes& period, std::size_t size) {
    Bytes file(size);
    for (std::size_t i = 0; i < size; ++i)
        file[i] = period[i % period.size()];
    return file;
}

struct Crafted {
    const char* label;
    Bytes period;
};

TEST(RecoveryMemory, TheEntryListStaysWithinWhatTheFileCanHold) {
    constexpr std::size_t kSize = 512 * 1024;
    // The smallest entry a file can hold is a 30-byte local header, and the list spends some 550 bytes on
    // each (the entry, its slot, the name index): an archive of empty entries costs about 18 times its
    // size. Crafted input must cost no more than that and the names the file holds; an unbounded scan
    // passes 300 times.
    constexpr int64_t kBound = 24 * static_cast<int64_t>(kSize);
    const Crafted cases[] = {
        // A genuine archive of empty entries without names, one header after the other.
        {"empty entries",
         {'P', 'K', 3, 4, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // A local header every 8 bytes: each reads the next ones' bytes as a name of 1027 bytes.
        {"header every 8 bytes", {'P', 'K', 3, 4, 0, 0, 0, 0}},
        // A header every 30 bytes, each naming 65,535 bytes that hold the following headers.
        {"long names",
         {'P', 'K', 3, 4, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0, 0}},
    };
    TempDir dir;
    for (const Crafted& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = dir / "crafted.zip";
        WriteFile(path, Repeated(c.period, kSize));
        TZipArchive zip;
        zip.FileName = path;
        int64_t peak = 0;
        try {
            AllocationWindow window(4 * kBound);
            zip.OpenArchive(0);
            peak = window.Peak();
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "the scan's structures grew past " << 4 * kBound << " bytes for a file of " << kSize;
            continue;
        }
        EXPECT_LE(peak, kBound) << "peak " << peak << " bytes for a file of " << kSize;
        std::printf("%s: peak %lld bytes, %d entries, for a file of %zu bytes\n", c.label, static_cast<long long>(peak),
                    zip.FileCount(), kSize);
        EXPECT_GT(zip.FileCount(), 0);
        EXPECT_LE(zip.FileCount(), static_cast<int>(kSize / 30));
    }
}

}  // namespace
}  // namespace keplo::archive::test
