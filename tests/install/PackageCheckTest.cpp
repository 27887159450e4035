// The engine package is checked against the payload's manifest before it is extracted, wherever it comes
// from: beside the setup, downloaded, or shipped in the pack. A damaged one is deleted and nothing runs; a
// right one installs, against a stand-in engine instance on 127.0.0.1.
#include <algorithm>
#include <optional>

#include "TestFiles.h"
#include "download/DownloadTexts.h"
#include "download/PackageManifest.h"
#include "download/crypto/Sha256.h"
#include "tests/install/InstallationFixture.h"
#include "tests/sqlprov/StandInServer.h"

namespace keplo::install::test {
namespace {

using archive::test::WriteFile;
using sqlprov::TInstallMode;
using Strings = std::vector<std::string>;

std::string ToString(const Bytes& b) {
    return {b.begin(), b.end()};
}

download::PackageEntry EntryOf(const std::string& name, const std::string& content) {
    download::Sha256 h;
    h.Update(content.data(), content.size());
    return {name, static_cast<int64_t>(content.size()), download::Sha256::Hex(h.Final())};
}

class PackageCheckTest : public InstallationFixture {
  protected:
    std::string Beside() const { return dir.str() + "/start\\SQL64.zip"; }
    std::string Record() const { return ReadText(Temp() + "\\KeploPackages.log"); }
    static std::string ReadText(const std::string& path) {
        return std::filesystem::exists(Native(path)) ? archive::test::ReadText(path) : std::string();
    }
    bool EngineSetupStarted() const {
        const Strings e = Events();
        return std::find(e.begin(), e.end(), "RunElevated") != e.end();
    }
};

TEST_F(PackageCheckTest, ADamagedPackageIsRefusedBeforeExtractionAndNothingRuns) {
    const std::string engine = ToString(EnginePackage());
    std::string changed = engine;
    changed[changed.size() / 2] ^= 1;  // one byte changed at the same length
    const struct {
        const char* name;
        TInstallMode mode;
        bool beside;                                  // the package beside the setup, else the shipped one
        std::optional<download::PackageEntry> entry;  // what the manifest says about it
        bool refused;
        const char* record;  // the verdict recorded, "" for none
    } cases[] = {
        {"beside the setup, right", TInstallMode::imAuto, true, EntryOf("SQL64.zip", engine), false, ""},
        {"beside the setup, changed", TInstallMode::imAuto, true, EntryOf("SQL64.zip", changed), true, "damaged"},
        {"beside the setup, unlisted", TInstallMode::imAuto, true, std::nullopt, false, "not in the payload"},
        {"shipped, right", TInstallMode::imExpress, false, EntryOf("SQL64E.zip", engine), false, ""},
        {"shipped, changed", TInstallMode::imExpress, false, EntryOf("SQL64E.zip", changed), true, "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keplo::test::StandInServer server;
        std::filesystem::remove_all(Native(AF()));
        std::filesystem::remove_all(Native(Temp()));
        std::filesystem::create_directories(Native(Temp()));
        fake.ClearCalls();
        log.Clear();
        download::PackageManifest manifest;
        if (c.entry)
            manifest.Add(*c.entry);
        WritePack(Payload({}, true, manifest.Format()));
        std::filesystem::create_directories(dir / "start");
        WriteFile(Beside(), engine);
        InstallContext context = Context(c.mode, {});
        if (c.beside)
            context.SQLPath = Beside();

        EXPECT_EQ(Run(context), c.refused ? InstallOutcome::PackageRefused : InstallOutcome::Succeeded);
        EXPECT_EQ(EngineSetupStarted(), !c.refused);
        if (c.beside || c.refused) {  // a shipped package is removed after a successful run anyway
            EXPECT_EQ(std::filesystem::exists(Native(context.SQLPath)), !c.refused) << "a damaged package is deleted";
        }
        EXPECT_NE(Record().find(c.record), std::string::npos) << Record();
        EXPECT_EQ(Record().empty(), *c.record == '\0');
        if (c.refused) {
            EXPECT_EQ(Steps(), Strings{"error " + std::string(download::texts::kPackageDamaged)});
            // A package from outside the pack is refused before the pack is touched.
            EXPECT_EQ(StatusLines().empty(), c.beside);
            EXPECT_FALSE(std::filesystem::exists(Native(AF() + "\\SQL\\setup.exe")));
        } else {
            EXPECT_EQ(ReadText(AF() + "\\SQL\\setup.exe"), "engine setup");
            EXPECT_EQ(Steps().back(), "finish page");
        }
    }
}

}  // namespace
}  // namespace keplo::install::test
