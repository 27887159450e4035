// The readiness services: physical sector sizes, the restart indicators, the system drive and the
// system's description. The POSIX stand-ins are shown on a sysfs tree, a flag file and a registry store
// of the test's own; the host's answers are only checked for sense, since any drive and state may be found.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Platform.h"
#include "platform/RestartIndicators.h"
#include "tests/platform/PlatformTestSupport.h"
#ifndef _WIN32
#include "platform/posix/PosixReadiness.h"
#include "platform/posix/RegistryStore.h"
#endif

namespace keplo::platform {
namespace {

TEST(ReadinessTest, TheHostsAnswersMakeSense) {
    Platform& host = HostPlatform();
    test::TempDir dir;
    // Unknown is an answer (a file system on no disk, a driver that does not say); a size is a power of two.
    if (const std::optional<int64_t> size = host.PhysicalSectorSize(dir.str())) {
        EXPECT_GE(*size, 512);
        EXPECT_EQ(*size & (*size - 1), 0) << *size;
    }
    // A folder that does not exist yet is asked about through its nearest existing parent.
    EXPECT_EQ(host.PhysicalSectorSize(dir.str() + "/not/yet/made"), host.PhysicalSectorSize(dir.str()));
    EXPECT_FALSE(host.SystemDriveRoot().empty());
    EXPECT_FALSE(host.SystemDescription().empty());
}

#ifndef _WIN32

// A sysfs tree as the kernel lays it out: /dev/block/MAJ:MIN links into /devices, a partition inside its
// disk's folder without a queue of its own.
class SysfsTree {
  public:
    explicit SysfsTree(const std::filesystem::path& root) : root_(root) {
        std::filesystem::create_directories(root_ / "dev" / "block");
    }
    void Disk(const std::string& devnum, const std::string& name, const std::string& physical) {
        const auto disk = root_ / "devices" / "virtual" / "block" / name;
        std::filesystem::create_directories(disk / "queue");
        if (!physical.empty())
            test::WriteText((disk / "queue" / "physical_block_size").string(), physical + "\n");
        Link(devnum, disk);
    }
    void Partition(const std::string& devnum, const std::string& disk, const std::string& name) {
        const auto part = root_ / "devices" / "virtual" / "block" / disk / name;
        std::filesystem::create_directories(part);
        test::WriteText((part / "partition").string(), "1\n");
        Link(devnum, part);
    }

  private:
    void Link(const std::string& devnum, const std::filesystem::path& target) {
        std::filesystem::create_directory_symlink(std::filesystem::relative(target, root_ / "dev" / "block"),
                                                  root_ / "dev" / "block" / devnum);
    }
    std::filesystem::path root_;
};

TEST(PosixReadinessTest, PhysicalBlockSizeOfADiskOrOfThePartitionsDisk) {
    test::TempDir dir;
    SysfsTree sys(dir.path());
    sys.Disk("259:0", "nvme0n1", "16384");
    sys.Partition("259:1", "nvme0n1", "nvme0n1p1");
    sys.Disk("8:0", "sda", "4096");
    sys.Disk("7:0", "loop0", "");  // no figure
    sys.Disk("253:0", "dm-0", "garbage");
    const struct {
        unsigned major, minor;
        std::optional<int64_t> size;
    } cases[] = {{259, 0, 16384},      {259, 1, 16384},        {8, 0, 4096},
                 {7, 0, std::nullopt}, {253, 0, std::nullopt}, {8, 16, std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(posix::SysfsPhysicalBlockSize(dir.path(), c.major, c.minor), c.size) << c.major << ":" << c.minor;
}

TEST(PosixReadinessTest, ARestartIsPendingByTheFlagFileOrTheRegistrysIndicators) {
    test::TempDir dir;
    const std::filesystem::path flag = dir / "reboot-required";
    const std::string registry = dir.str() + "/registry";
    const RegistryStore store(registry);
    EXPECT_EQ(posix::PendingRestartIndicator(flag, registry), "");

    // An empty rename list is no reason to restart.
    ASSERT_TRUE(
        store.WriteString(RegistryHive::LocalMachine, restart::kSessionManagerKey, restart::kPendingFileRenames, ""));
    EXPECT_EQ(posix::PendingRestartIndicator(flag, registry), "");
    ASSERT_TRUE(store.WriteString(RegistryHive::LocalMachine, restart::kUpdateKey, "Any", "1"));
    EXPECT_EQ(posix::PendingRestartIndicator(flag, registry), "RebootRequired");
    ASSERT_TRUE(store.WriteString(RegistryHive::LocalMachine, restart::kServicingKey, "Any", "1"));
    EXPECT_EQ(posix::PendingRestartIndicator(flag, registry), "RebootPending");
    ASSERT_TRUE(store.WriteString(RegistryHive::LocalMachine, restart::kSessionManagerKey, restart::kPendingFileRenames,
                                  "\\??\\C:\\old.dll"));
    EXPECT_EQ(posix::PendingRestartIndicator(flag, registry), "PendingFileRenameOperations");
    test::WriteText(flag.string(), "*** System restart required ***\n");
    EXPECT_EQ(posix::PendingRestartIndicator(flag, registry), "reboot-required");
}

TEST(PosixReadinessTest, RegistryValuesHoldDataWhenAnythingButZerosIsInThem) {
    const struct {
        const char* raw;
        bool data;
    } cases[] = {{R"("")", false},
                 {R"("x")", true},
                 {"hex(7):00,00", false},
                 {"hex(7):00,00,00,00", false},
                 {"hex(7):5c,00,00,00", true},
                 {"dword:00000000", false},
                 {"dword:00000001", true},
                 {"hex:", false},
                 {"garbage", false}};
    for (const auto& c : cases)
        EXPECT_EQ(posix::RawValueHasData(c.raw), c.data) << c.raw;
}

#endif

}  // namespace
}  // namespace keplo::platform
