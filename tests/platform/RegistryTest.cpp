/*
 * Checks the host's registry services: string and DWORD values written and read back,
 * case-insensitive names, key deletion, the forced 64-bit view, values seen across processes and
 * values kept under concurrent writers. On POSIX it also checks the store's text hive files and a
 * store that cannot be used. Each test writes below a key named by the process ID, so parallel
 * test processes do not share values. On POSIX, KEPLO_REGISTRY_ROOT points the whole store into
 * the test's temporary folder. On Windows, the fixture's destructor deletes the test key instead.
 */
#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "platform/Text.h"
#include "tests/platform/PlatformTestSupport.h"

namespace keplo::platform {
namespace {

using test::PathIn;
using test::ReadText;
using test::RunProbe;

// Every test writes below its own key; on POSIX the whole store lives in the test's temporary folder.
class RegistryTest : public ::testing::Test {
  protected:
    // Deletes this process's subtree in both hives and in both the default and the forced 64-bit
    // view, since tests write through either view. A hive or view where the parent key cannot be
    // opened is simply skipped.
    ~RegistryTest() override {
#ifdef _WIN32
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
            for (REGSAM view : {REGSAM(0), REGSAM(KEY_WOW64_64KEY)}) {
                HKEY parent = nullptr;
                if (::RegOpenKeyExW(root, L"Software\\KeploSetupTests", 0, KEY_ALL_ACCESS | view, &parent) == 0) {
                    ::RegDeleteTreeW(parent, text::Utf8ToWide(std::to_string(test::ProcessId())).c_str());
                    ::RegCloseKey(parent);
                }
            }
#endif
    }

    Platform& host = HostPlatform();
    test::TempDir dir;
#ifndef _WIN32
    // Declared after dir so that dir.str() already names an existing folder when the variable is
    // set for the store.
    test::ScopedEnv root{"KEPLO_REGISTRY_ROOT", dir.str() + "/registry"};
#endif
    // The process ID in the key keeps test processes that run at the same time from seeing each
    // other's values.
    const std::string key = "Software\\KeploSetupTests\\" + std::to_string(test::ProcessId());
};

TEST_F(RegistryTest, StringValuesRoundTrip) {
    struct Case {
        RegistryHive hive;
        const char* subKey;
        const char* name;
        std::string data;
        RegistryView view;
    };
    // The cases cover quotes and backslashes, CRLF inside data, non-ASCII names and data, an empty
    // name with empty data, and a LocalMachine key written through the forced 64-bit view.
    const Case cases[] = {
        {RegistryHive::CurrentUser, "Control Panel\\International", "sShortDate", "dd/MM/yyyy", RegistryView::Default},
        {RegistryHive::CurrentUser, "Quotes", "q", "say \"hi\" \\ back\\slash", RegistryView::Default},
        {RegistryHive::CurrentUser, "Lines", "two", "first\r\nsecond", RegistryView::Default},
        {RegistryHive::CurrentUser, "Persian", "نام", "حسابداری کپلو", RegistryView::Default},
        {RegistryHive::CurrentUser, "Empty", "", "", RegistryView::Default},
        {RegistryHive::LocalMachine, "MSSQL11.KEPLO2012\\MSSQLServer\\Parameters", "SQLArg3", "-T272",
         RegistryView::Force64},
    };
    for (const auto& c : cases) {
        const std::string k = key + "\\" + c.subKey;
        ASSERT_TRUE(host.RegistryWriteString(c.hive, k, c.name, c.data, c.view)) << c.subKey;
        EXPECT_EQ(host.RegistryReadString(c.hive, k, c.name, c.view), c.data) << c.subKey;
    }
    // Names compare without regard to case; rewriting replaces; other values stay.
    const std::string intl = key + "\\Control Panel\\International";
    // sDecimal is written before SSHORTDATE is rewritten, to show that replacing one value leaves
    // the key's other values in place.
    ASSERT_TRUE(host.RegistryWriteString(RegistryHive::CurrentUser, intl, "sDecimal", "/", RegistryView::Default));
    ASSERT_TRUE(host.RegistryWriteString(RegistryHive::CurrentUser, intl, "SSHORTDATE", "d", RegistryView::Default));
    EXPECT_EQ(host.RegistryReadString(RegistryHive::CurrentUser, intl, "sShortDate", RegistryView::Default), "d");
    EXPECT_EQ(host.RegistryReadString(RegistryHive::CurrentUser, intl, "sdecimal", RegistryView::Default), "/");
    EXPECT_EQ(host.RegistryReadString(RegistryHive::CurrentUser, intl, "sTime", RegistryView::Default), std::nullopt);
    // The same path under LocalMachine has no such value, because the two hives are separate
    // stores.
    EXPECT_EQ(host.RegistryReadString(RegistryHive::LocalMachine, intl, "sDecimal", RegistryView::Default),
              std::nullopt);
}

// An installed-programs entry: numbers beside texts, then the whole key with a subkey gone in one call,
// while a sibling key stays.
TEST_F(RegistryTest, DwordValuesAndKeyDeletion) {
    const std::string entry = key + "\\Uninstall\\KeploSystem";
    const std::string sibling = key + "\\Uninstall\\KeploSystemOther";
    const auto hklm = RegistryHive::LocalMachine;
    const auto view = RegistryView::Default;
    // The values include 0 and 0xffffffff, so both ends of the unsigned range must come back
    // unchanged. Each read uses a differently cased name.
    for (const uint32_t value : {0u, 1u, 0x7fffffffu, 0xffffffffu}) {
        ASSERT_TRUE(host.RegistryWriteDword(hklm, entry, "EstimatedSize", value, view)) << value;
        EXPECT_EQ(host.RegistryReadDword(hklm, entry, "ESTIMATEDSIZE", view), value);
    }
    ASSERT_TRUE(host.RegistryWriteString(hklm, entry, "DisplayName", "سیستم یکپارچه مالی کپلو", view));
    ASSERT_TRUE(host.RegistryWriteString(hklm, entry + "\\Sub", "x", "y", view));
    ASSERT_TRUE(host.RegistryWriteString(hklm, sibling, "DisplayName", "other", view));
    // A number is no text and a text no number.
    EXPECT_EQ(host.RegistryReadString(hklm, entry, "EstimatedSize", view), std::nullopt);
    EXPECT_EQ(host.RegistryReadDword(hklm, entry, "DisplayName", view), std::nullopt);

    // The key is deleted while it still holds values, a subkey and a sibling, so the call must
    // remove the whole tree and touch nothing beside it.
    ASSERT_TRUE(host.RegistryDeleteKey(hklm, entry, view));
    EXPECT_EQ(host.RegistryReadDword(hklm, entry, "EstimatedSize", view), std::nullopt);
    EXPECT_EQ(host.RegistryReadString(hklm, entry, "DisplayName", view), std::nullopt);
    EXPECT_EQ(host.RegistryReadString(hklm, entry + "\\Sub", "x", view), std::nullopt);
    EXPECT_EQ(host.RegistryReadString(hklm, sibling, "DisplayName", view), "other");
    // Deleting what is not there is no failure: the key is gone either way.
    EXPECT_TRUE(host.RegistryDeleteKey(hklm, entry, view));
}

TEST_F(RegistryTest, The64BitViewIsReachedFromEveryBuild) {
    const std::string k = key + "\\Parameters";
    ASSERT_TRUE(host.RegistryWriteString(RegistryHive::LocalMachine, k, "SQLArg3", "-T272", RegistryView::Force64));
    EXPECT_EQ(host.RegistryReadString(RegistryHive::LocalMachine, k, "SQLArg3", RegistryView::Force64), "-T272");
    // Without the flag a program sees its own view: the 32-bit product's is redirected on 64-bit Windows,
    // so the engine's value would be missed there; the POSIX store and a 64-bit build have one view.
    const bool redirected = sizeof(void*) == 4 && host.IsWindows64();
    EXPECT_EQ(host.RegistryReadString(RegistryHive::LocalMachine, k, "SQLArg3", RegistryView::Default),
              redirected ? std::nullopt : std::optional<std::string>("-T272"));
}

TEST_F(RegistryTest, ValuesCrossProcesses) {
    const std::string k = key + "\\Shared";
    const std::string out = PathIn(dir, "read.txt");
    // A child probe writes through the forced 64-bit view a value that holds a space, backslashes
    // and quotes, and this process must read the same bytes back.
    ASSERT_TRUE(RunProbe({"reg-write", "HKLM", k, "FromChild", "c:\\x y\\\"z\"", "64"}));
    EXPECT_EQ(host.RegistryReadString(RegistryHive::LocalMachine, k, "FromChild", RegistryView::Force64),
              "c:\\x y\\\"z\"");

    ASSERT_TRUE(host.RegistryWriteString(RegistryHive::CurrentUser, k, "FromParent", "-T272", RegistryView::Default));
    // The probe writes "=" followed by the value when it finds one, and "missing" when it does
    // not, into the out file.
    ASSERT_TRUE(RunProbe({"reg-read", "HKCU", k, "FromParent", "default", out}));
    EXPECT_EQ(ReadText(out), "=-T272");
    ASSERT_TRUE(RunProbe({"reg-read", "HKCU", k, "Nothing", "default", out}));
    EXPECT_EQ(ReadText(out), "missing");
}

TEST_F(RegistryTest, ConcurrentWritersLoseNoValue) {
    const std::string k = key + "\\Concurrent";
    constexpr int kWriters = 4;
    // Several processes write different values of one hive at the same time as this one.
    for (int i = 0; i < kWriters; ++i)
        ASSERT_TRUE(test::StartProbe({"reg-write", "HKCU", k, "v" + std::to_string(i), std::to_string(i), "default"}));
    // This process writes 20 values of its own while the children are still writing to the same
    // key.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(host.RegistryWriteString(RegistryHive::CurrentUser, k, "p" + std::to_string(i), "x",
                                             RegistryView::Default));
    for (int i = 0; i < kWriters; ++i) {
        // The children run asynchronously after StartProbe, so each child's value is polled until
        // it appears.
        EXPECT_TRUE(test::Eventually([&] {
            return host.RegistryReadString(RegistryHive::CurrentUser, k, "v" + std::to_string(i),
                                           RegistryView::Default) == std::to_string(i);
        })) << i;
    }
    // None of this process's 20 values may be lost to the children's writes.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(host.RegistryReadString(RegistryHive::CurrentUser, k, "p" + std::to_string(i), RegistryView::Default),
                  "x");
}

#ifndef _WIN32
TEST_F(RegistryTest, HiveFilesAreRegTextKeptBesideForeignValues) {
    // A hand-written hive with CRLF line ends, a comment line, a hex value continued onto a second
    // line and a default value.
    const std::string hive = dir.str() + "/registry/HKEY_LOCAL_MACHINE.reg";
    ASSERT_TRUE(ForceDirectories(dir.str() + "/registry"));
    test::WriteText(hive,
                    "Windows Registry Editor Version 5.00\r\n\r\n"
                    "; written by hand\r\n"
                    "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
                    "\"Count\"=dword:00000010\r\n"
                    "\"Blob\"=hex:01,02,\\\r\n  03,04\r\n"
                    "@=\"default\"\r\n");
    // The write goes to a new key, so the file must be rewritten with the other key's values
    // intact.
    ASSERT_TRUE(host.RegistryWriteString(RegistryHive::LocalMachine, "SOFTWARE\\Microsoft\\Params", "SQLArg3", "-T272",
                                         RegistryView::Default));
    // The key path matches without regard to case, and an empty name reads the "@" default value.
    EXPECT_EQ(host.RegistryReadString(RegistryHive::LocalMachine, "software\\other", "", RegistryView::Default),
              "default");
    EXPECT_EQ(host.RegistryReadString(RegistryHive::LocalMachine, "Software\\Other", "Count", RegistryView::Default),
              std::nullopt);  // not a string value
    // After the rewrite, line ends become LF, the comment line is gone, the continued hex line is
    // joined, and the new key follows after a blank line.
    EXPECT_EQ(ReadText(hive),
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Other]\n"
              "\"Count\"=dword:00000010\n"
              "\"Blob\"=hex:01,02,03,04\n"
              "@=\"default\"\n\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Params]\n"
              "\"SQLArg3\"=\"-T272\"\n");
}

TEST_F(RegistryTest, UnusableStoreFailsTheWrite) {
    // A plain file where the store's folder should be, so the write must fail and the read must
    // find nothing.
    test::WriteText(dir.str() + "/registry", "a file where the store's folder should be");
    EXPECT_FALSE(host.RegistryWriteString(RegistryHive::CurrentUser, key, "x", "y", RegistryView::Default));
    EXPECT_EQ(host.RegistryReadString(RegistryHive::CurrentUser, key, "x", RegistryView::Default), std::nullopt);
}
#endif

}  // namespace
}  // namespace keplo::platform
