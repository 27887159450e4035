#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ZipBuilder.h"
#include "install/Installation.h"
#include "install/InstallationWorker.h"
#include "install/SetupLog.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "tests/platform_fake/FakePlatform.h"
#include "tests/sqlprov/UiThreadDispatcher.h"
#include "tests/support/LogScan.h"
#include "tests/support/TempDir.h"

/// An installation folder, a temporary folder with a pack, the recording platform, a window-like message
/// loop on the test's thread with simulated time, and a host that logs what the window was asked to do.
namespace keplo::install::test {

using archive::test::BuildEntry;
using archive::test::Bytes;
using archive::test::ZipBuilder;

/// Host events and the platform calls that matter to the sequence, in the order they happened.
class EventLog {
  public:
    void Add(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    std::vector<std::string> Events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

class RecordingInstallHost : public InstallHost {
  public:
    explicit RecordingInstallHost(EventLog& log) : log_(log) {}
    void SetStatusText(std::string_view text) override {
        log_.Add("status " + std::string(text));
        statusOffUiThread |= std::this_thread::get_id() != uiThread;
    }
    void SetFinishTexts(std::string_view first, std::string_view second) override {
        log_.Add("finish texts " + std::string(first) + "|" + std::string(second));
    }
    void ShowFinishPage() override { log_.Add("finish page"); }
    void ReportError(std::string_view message) override { log_.Add("error " + std::string(message)); }
    ProgramsAnswer ProgramsRunning(const std::vector<std::string>& names) override {
        std::string joined;
        for (const std::string& n : names)
            joined += (joined.empty() ? "" : ",") + n;
        log_.Add("programs running " + joined);
        if (programsAnswers.empty())
            return InstallHost::ProgramsRunning(names);  // what a run that cannot ask answers
        const ProgramsAnswer a = programsAnswers.front();
        programsAnswers.pop_front();
        return a;
    }

    std::deque<ProgramsAnswer> programsAnswers;
    void StepChanged(const StepEvent& event) override {
        steps.push_back(event);
        stepOffUiThread |= std::this_thread::get_id() != uiThread;
    }

    std::thread::id uiThread = std::this_thread::get_id();
    bool statusOffUiThread = false;
    std::vector<StepEvent> steps;  ///< every announcement, in order
    bool stepOffUiThread = false;

  private:
    EventLog& log_;
};

/// The test's thread as the UI thread: worker calls are queued to it, and waits cost simulated time only.
class ClockedUiDispatcher : public keplo::test::UiThreadDispatcher {
  public:
    explicit ClockedUiDispatcher(keplo::test::FakePlatform& clock) : clock_(clock) {}
    void ProcessMessages(int maxWaitMs) override {
        clock_.AdvanceTicks(static_cast<uint32_t>(std::max(maxWaitMs, 1)));
        UiThreadDispatcher::ProcessMessages(std::min(maxWaitMs, 5));
    }

  private:
    keplo::test::FakePlatform& clock_;
};

/// The engine package: a setup program only.
inline Bytes EnginePackage() {
    ZipBuilder b;
    b.entries = {BuildEntry::Stored("setup.exe", "engine setup")};
    return b.Build();
}

/// A pack shaped like the payload, with both engine packages; `extra` entries are appended, and `comment`
/// (the package manifest) ends the archive.
inline Bytes Payload(std::vector<BuildEntry> extra = {}, bool withEngine = true, std::string comment = {}) {
    ZipBuilder b;
    b.comment = std::move(comment);
    b.entries = {BuildEntry::Stored("ConStr.ini", "[ServerName]\r\nServerName=.\r\n"),
                 BuildEntry::Stored("Keplo.exe", "the application"),
                 BuildEntry::Stored("KeploFonts.exe", "the font installer"),
                 BuildEntry::Stored("ReplaceApp.exe", "the updater"),
                 BuildEntry::Folder("Data/"),
                 BuildEntry::Stored("Data/Keplo.mdf", "pages"),
                 BuildEntry::Stored("Data/Keplo_log.ldf", "log"),
                 BuildEntry::Stored("Data/KeploConfig.mdf", "pages"),
                 BuildEntry::Stored("Data/KeploConfig_log.ldf", "log"),
                 BuildEntry::Stored("Tools/ARM_ActiveX_X64.ocx", "control"),
                 BuildEntry::Stored("Tools/ARM_ActiveX_X86.ocx", "control")};
    if (withEngine) {
        for (const char* name : {"SQL32E.zip", "SQL64E.zip"}) {
            BuildEntry e;
            e.name = name;
            e.plain = EnginePackage();
            e.data = e.plain;
            b.entries.push_back(std::move(e));
        }
    }
    b.entries.insert(b.entries.end(), extra.begin(), extra.end());
    return b.Build();
}

/// An entry whose stored CRC does not match its data: the engine gives it up.
inline BuildEntry CorruptEntry(std::string name) {
    BuildEntry e = BuildEntry::Stored(std::move(name), "damaged");
    e.crcOverride = true;
    e.crc = 0xDEADBEEF;
    return e;
}

class InstallationFixture : public ::testing::Test {
  protected:
    InstallationFixture() {
        std::filesystem::create_directories(dir / "root");
        std::filesystem::create_directories(dir / "tmp");
        fake.onCall = [this](const keplo::test::PlatformCall& c) {
            if (kLogged.count(c.op))
                log.Add(c.op);
        };
        EXPECT_TRUE(SetupLog::Current().Open((dir / "setup.log").string()));
    }
    ~InstallationFixture() override {
        SetupLog::Current().Close();
        // Whatever a test made the installation log, no password may be in it.
        keplo::test::ExpectNoPasswordInLogs(dir.path());
    }
    /// The setup log written so far.
    std::string LogText() const { return keplo::test::ReadLogText(dir / "setup.log"); }

    /// InstallRoot; TempDir ends with a backslash, as the platform gives it on Windows.
    std::string Root() const { return dir.str() + "/root"; }
    std::string Temp() const { return dir.str() + "/tmp\\"; }
    std::string AF() const { return Root() + "\\KeploSystem"; }
    /// Host form of a project path.
    static std::filesystem::path Native(const std::string& path) { return platform::NativePath(path); }

    void WritePack(const Bytes& zip) {
        keplo::test::WriteAll(Native(Temp() + "\\Keplo.pack"), std::vector<char>(zip.begin(), zip.end()));
    }

    InstallContext Context(sqlprov::TInstallMode mode, std::string server = {}) const {
        InstallContext c;
        c.InstallRoot = Root();
        c.TempDir = Temp();
        c.SQLPath = AF() + "\\SQL64E.zip";
        c.Mode = mode;
        c.ServerText = std::move(server);
        c.InstanceName = "Keplo2012";
        return c;
    }

    InstallOutcome Run(const InstallContext& c) { return RunInstallation(c, host); }
    std::vector<std::string> Events() const { return log.Events(); }
    /// The events without the status lines and the repeated process checks of the waits.
    std::vector<std::string> Steps() const {
        std::vector<std::string> out;
        for (const std::string& e : log.Events())
            if (e.rfind("status ", 0) != 0 && e != "ProcessExists" && e != "GrantFullControl" &&
                e != "LookupAccountNameOfSid")
                out.push_back(e);
        return out;
    }
    std::vector<std::string> StatusLines() const {
        std::vector<std::string> out;
        for (const std::string& e : log.Events())
            if (e.rfind("status ", 0) == 0)
                out.push_back(e.substr(7));
        return out;
    }

    inline static const std::set<std::string> kLogged = {
        "RunElevated",   "WriteProfileString",  "GrantFullControl", "LookupAccountNameOfSid",
        "StartHidden",   "HideWindowByTitle",   "ProcessExists",    "IsWindows64",
        "RegisterOcx",   "RegistryWriteString", "DeleteFolder",     "GetSpecialFolder",
        "CreateShortcut"};

    keplo::test::TempDir dir;
    keplo::test::FakePlatform fake;
    platform::ScopedPlatform platformScope{fake};
    ClockedUiDispatcher ui{fake};
    platform::ScopedUiDispatcher uiScope{ui};
    EventLog log;
    std::shared_ptr<RecordingInstallHost> host = std::make_shared<RecordingInstallHost>(log);
};

}  // namespace keplo::install::test
