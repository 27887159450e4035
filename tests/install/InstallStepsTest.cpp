// The installation's steps as the window and the log see them: each one announced when it starts and
// when it ends, in order, on the UI thread, with why it failed or was skipped; one log line per step.
#include <sstream>

#include "install/StepReport.h"
#include "platform/Socket.h"
#include "tests/install/InstallationFixture.h"

namespace keplo::install::test {
namespace {

using sqlprov::TInstallMode;
using R = StepResult;
using S = InstallStep;

// A step with its final result; the defaulted == lets whole vectors be compared, and operator<<
// makes gtest print mismatches as "step: result".
struct Ended {
    S step;
    R result;
    bool operator==(const Ended&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Ended& e) {
    return os << StepName(e.step) << ": " << ResultName(e.result);
}

class InstallStepsTest : public InstallationFixture {
  protected:
    // Drops the Running announcements and keeps the ends in the order the host received them, so
    // each step that ended appears exactly once.
    std::vector<Ended> EndedSteps() const {
        std::vector<Ended> out;
        for (const StepEvent& e : host->steps)
            if (e.result != R::Running)
                out.push_back({e.step, e.result});
        return out;
    }
    // Returns the first end recorded for the step and throws if there is none, so a test that asks
    // about a step that never ended fails rather than reading a wrong event.
    const StepEvent& EndOf(S step) const {
        for (const StepEvent& e : host->steps)
            if (e.step == step && e.result != R::Running)
                return e;
        throw std::runtime_error("the step did not end");
    }
    /// Each step that ran was announced before it ended, and nothing started twice.
    void ExpectStartedBeforeEnded() const {
        std::vector<S> started;
        for (const StepEvent& e : host->steps) {
            // started is never pruned, so a second Running for the same step fails. An end needs
            // an earlier Running unless it is Skipped, which must have no Running: a Skipped step
            // passes with no announcement, while a Failed one needs one.
            const bool wasStarted = std::find(started.begin(), started.end(), e.step) != started.end();
            if (e.result == R::Running)
                EXPECT_FALSE(wasStarted) << StepName(e.step);
            else
                EXPECT_EQ(wasStarted, e.result != R::Skipped) << StepName(e.step);
            if (e.result == R::Running)
                started.push_back(e.step);
        }
    }
    // Names a loopback port that was free when checked, in host,port form, so the login has
    // nothing to connect to and fails.
    std::string unreachable = "127.0.0.1," + std::to_string(platform::FindFreeLoopbackPort());
};

TEST_F(InstallStepsTest, EveryStepOfAManualInstallationEndsOnceInOrderAndIsLogged) {
    WritePack(Payload());
    EXPECT_EQ(Run(Context(TInstallMode::imManual, unreachable)), InstallOutcome::Failed);
    // In manual mode the engine steps are skipped, the failed login does not stop the later steps,
    // and the final check fails; the shortcut and uninstall entry are then skipped.
    EXPECT_EQ(EndedSteps(), (std::vector<Ended>{{S::ExtractFiles, R::Succeeded},
                                                {S::ExtractEnginePackage, R::Skipped},
                                                {S::EngineSetup, R::Skipped},
                                                {S::LoginAndAttach, R::Failed},
                                                {S::Fonts, R::Succeeded},
                                                {S::Components, R::Succeeded},
                                                {S::TraceFlag, R::Succeeded},
                                                {S::CleanUp, R::Succeeded},
                                                {S::FinalCheck, R::Failed},
                                                {S::Shortcut, R::Skipped},
                                                {S::UninstallEntry, R::Skipped}}));
    ExpectStartedBeforeEnded();
    EXPECT_FALSE(host->stepOffUiThread);
    // A failure says where and why, with the client's own error text.
    EXPECT_NE(EndOf(S::LoginAndAttach).detail.find(unreachable), std::string::npos);
    // A detail longer than the "on <server>: " prefix must carry text after it, which is the
    // client's error text.
    EXPECT_GT(EndOf(S::LoginAndAttach).detail.size(), ("on " + unreachable + ": ").size());

    // One line per ended step: time, step, result, duration, detail.
    std::istringstream lines(LogText());
    std::vector<std::string> logged;
    for (std::string line; std::getline(lines, line);)
        if (line.find(" | info | ") == std::string::npos)
            logged.push_back(line);
    const std::vector<Ended> ended = EndedSteps();
    ASSERT_EQ(logged.size(), ended.size()) << LogText();
    for (std::size_t i = 0; i < logged.size(); ++i) {
        const Ended& e = ended[i];
        const std::string expected =
            " | " + std::string(StepName(e.step)) + " | " + std::string(ResultName(e.result)) + " | ";
        EXPECT_NE(logged[i].find(expected), std::string::npos) << logged[i];
        EXPECT_NE(logged[i].find(" s | "), std::string::npos) << "no duration: " << logged[i];
    }
    // The empty field between "info |" and "|" is where a step line would name its step.
    EXPECT_NE(LogText().find(" | installation | info |  | mode manual, folder " + AF() + ", server " + unreachable),
              std::string::npos)
        << LogText();
}

TEST_F(InstallStepsTest, AFailedExtractionNamesTheArchiveAndWhatWentWrong) {
    struct Case {
        const char* name;
        Bytes pack;
        TInstallMode mode;
        S failed;
        std::string inDetail;
    };
    const Bytes garbage = archive::test::ToBytes("this is not an archive, just text long enough to be looked at");
    // A CRC mismatch names the damaged entry, and an express run on a pack without engine packages
    // fails at ExtractEnginePackage, naming the SQL64E.zip from Context.
    const std::vector<Case> cases = {
        {"no archive", garbage, TInstallMode::imManual, S::ExtractFiles, "Keplo.pack"},
        {"a damaged entry", Payload({CorruptEntry("Reports/Factor1.fr3")}), TInstallMode::imManual, S::ExtractFiles,
         "Factor1.fr3"},
        {"no engine package", Payload({}, false), TInstallMode::imExpress, S::ExtractEnginePackage, "SQL64E.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host is shared by every case, so earlier events are cleared; otherwise EndOf would
        // find the previous case's end first.
        host->steps.clear();
        WritePack(c.pack);
        EXPECT_EQ(Run(Context(c.mode, unreachable)), InstallOutcome::Failed);
        const StepEvent& failed = EndOf(c.failed);
        EXPECT_EQ(failed.result, R::Failed);
        EXPECT_NE(failed.detail.find(c.inDetail), std::string::npos) << failed.detail;
        // Nothing is attached from files that were not extracted.
        EXPECT_EQ(EndOf(S::LoginAndAttach).result, R::Skipped);
        EXPECT_EQ(EndOf(S::Shortcut).result, R::Skipped);
        ExpectStartedBeforeEnded();
    }
}

}  // namespace
}  // namespace keplo::install::test
