// The setup log: its line form, its file name, lines on disk as soon as written, and passwords masked.
#include <gtest/gtest.h>

#include <regex>

#include "install/Installation.h"
#include "install/SetupLog.h"
#include "sqlprov/EngineSetup.h"
#include "sqlprov/ProductNames.h"
#include "tests/support/LogScan.h"
#include "tests/support/TempDir.h"

namespace keplo::install {
namespace {

TEST(SetupLogTest, WritesOneLinePerEntryAsSoonAsItIsWritten) {
    test::TempDir dir;
    SetupLog log;
    ASSERT_TRUE(log.Open((dir / "run.log").string()));
    log.Step("extract files", "ok", 12345, "pack into D:\\KeploSystem");
    log.Note("message", "لطفا برنامه را\r\rبا سطح دسترسی مدیریت اجرا نمایید");
    log.Step("final check", "failed", 0);
    // Read while the log is still open: a run that is killed keeps every line.
    const std::string text = test::ReadLogText(dir / "run.log");
    // Each entry is a time, a step, a result, a possibly empty duration and an optional detail,
    // separated by " | ".
    const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \| [^|\n]+ \| [^|\n]+ \| [^|\n]*( \| [^\n]*)?\n)");
    std::smatch m;
    std::string rest = text;
    int lines = 0;
    // match_continuous anchors every match at the start of the rest, so the three lines must
    // follow one another with nothing in between.
    while (std::regex_search(rest, m, line, std::regex_constants::match_continuous)) {
        ++lines;
        rest = m.suffix();
    }
    EXPECT_EQ(lines, 3) << text;
    EXPECT_TRUE(rest.empty()) << text;
    // Durations are given in milliseconds and printed in seconds to one decimal: 12345 becomes
    // "12.3 s".
    EXPECT_NE(text.find(" | extract files | ok | 12.3 s | pack into D:\\KeploSystem\n"), std::string::npos) << text;
    // A note writes "info" as its result and an empty duration, and the two carriage returns in
    // its text appear as one " / ".
    EXPECT_NE(text.find(" | message | info |  | لطفا برنامه را / با سطح"), std::string::npos) << text;
    EXPECT_NE(text.find(" | final check | failed | 0.0 s\n"), std::string::npos) << text;
}

TEST(SetupLogTest, WithoutAFileNothingIsWrittenAndNothingFails) {
    test::TempDir dir;
    SetupLog log;
    // Opening fails when the folder does not exist; the log then has no path, and later writes are
    // dropped without an error.
    EXPECT_FALSE(log.Open((dir / "no such folder" / "run.log").string()));
    EXPECT_TRUE(log.Path().empty());
    log.Step("extract files", "ok", 1);  // goes nowhere
    EXPECT_FALSE(log.IsOpen());
}

TEST(SetupLogTest, ANamedLogCollectsTheRunsThatShareIt) {
    test::TempDir dir;
    const std::string path = (dir / "shared.log").string();
    for (const char* run : {"first", "second"}) {
        SetupLog log;
        // With append the second run adds after the first one's lines; the Open below without it
        // starts the file over, so it reads back empty.
        ASSERT_TRUE(log.Open(path, /*append=*/true));
        log.Note("setup", run);
    }
    const std::string text = test::ReadLogText(path);
    EXPECT_LT(text.find("| first"), text.find("| second")) << text;
    SetupLog log;
    ASSERT_TRUE(log.Open(path));
    EXPECT_EQ(test::ReadLogText(path), "");
}

TEST(SetupLogTest, DefaultFileIsNamedAfterTheLocalTimeInTheTemporaryFolder) {
    std::tm tm{};
    // tm_year counts from 1900 and tm_mon from zero; tm_isdst = -1 lets mktime decide daylight
    // saving for the local zone.
    tm.tm_year = 2025 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 1;
    tm.tm_hour = 14;
    tm.tm_min = 3;
    tm.tm_sec = 9;
    tm.tm_isdst = -1;
    EXPECT_EQ(SetupLog::DefaultPath("C:\\Temp\\", std::mktime(&tm)), "C:\\Temp\\KeploSetup-20250301-140309.log");
    // A second setup started within the same second does not take over the first one's log.
    test::TempDir dir;
    const std::string temp = dir.str() + "/";
    test::WriteAll(dir / "KeploSetup-20250301-140309.log", {'x'});
    test::WriteAll(dir / "KeploSetup-20250301-140309-2.log", {'x'});
    // The plain name and the "-2" name are both taken, so the next free suffix, "-3", is chosen.
    EXPECT_EQ(SetupLog::DefaultPath(temp, std::mktime(&tm)), temp + "KeploSetup-20250301-140309-3.log");
}

TEST(SetupLogTest, MasksEveryPasswordTheSetupKnowsAndEveryPasswordField) {
    const std::string pack(kPackPassword), login(sqlprov::kProductPassword), sa(sqlprov::kEngineSaPassword);
    const struct {
        std::string text;
        std::string masked;
    } cases[] = {
        {"password " + pack + " refused", "password ******** refused"},
        {"/Q /SAPWD=\"" + sa + "\" /ConfigurationFile=\"C:\\t\\rtmp.ini\"",
         "/Q /SAPWD=\"********\" /ConfigurationFile=\"C:\\t\\rtmp.ini\""},
        {"Server=x;UID=Keplo;PWD=" + login + ";Database=Keplo", "Server=x;UID=Keplo;PWD=********;Database=Keplo"},
        {"Provider=SQLOLEDB;Password=other secret;User ID=sa", "Provider=SQLOLEDB;Password=********;User ID=sa"},
        {"PWD=a;pwd=b", "PWD=********;pwd=********"},
        {"PWD=xpwd=y;Server=s", "PWD=********;Server=s"},
        {"no secret here; PWD=", "no secret here; PWD="},
        {login + login, "****************"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskSecrets(c.text), c.masked) << c.text;

    test::TempDir dir;
    SetupLog log;
    ASSERT_TRUE(log.Open((dir / "run.log").string()));
    for (const auto& c : cases)
        log.Step("step " + c.text, "failed " + c.text, 1, c.text);
    log.Close();
    EXPECT_EQ(test::ExpectNoPasswordInLogs(dir.path()), 1);
}

}  // namespace
}  // namespace keplo::install
