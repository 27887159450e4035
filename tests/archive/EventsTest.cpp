// Events of an extraction run, their defaults, and the engine-wide lock.
#include <gtest/gtest.h>

#include <thread>

#include "ExtractionFixture.h"
#include "archive/ArchiveLock.h"

namespace keplo::archive::test {
namespace {

class Events : public ExtractionFixture {};

TEST_F(Events, ProgressSequence) {
    ZipBuilder b;
    b.entries.push_back(BuildEntry::Stored("a.txt", "alpha"));
    b.entries.push_back(BuildEntry::Deflated("b.txt", std::string(100, 'b')));
    OpenBuilt(b);
    std::vector<std::string> log;
    // ppStart and ppEnd map to their own words; any other phase logs as process.
    auto phase = [](TZAProgressPhase p) {
        return p == TZAProgressPhase::ppStart ? "start" : p == TZAProgressPhase::ppEnd ? "end" : "process";
    };
    zip.OnOverallProgress = [&](TZABaseArchiver&, double progress, TZAProcessOperation op, TZAProgressPhase p, bool&) {
        EXPECT_EQ(op, TZAProcessOperation::poExtract);
        // Progress is truncated to an int, so 50.0 logs as 50.
        log.push_back(std::string("overall ") + phase(p) + " " + std::to_string(static_cast<int>(progress)));
    };
    zip.OnFileProgress = [&](TZABaseArchiver&, const std::string& name, double progress, TZAProcessOperation,
                             TZAProgressPhase p, bool&) {
        log.push_back(name + " " + phase(p) + " " + std::to_string(static_cast<int>(progress)));
    };
    EXPECT_TRUE(ExtractAll().Succeeded());
    // Each entry reports start, process and end; the overall process event falls between a file's
    // process and end, at 50 after the first of two entries and 100 after the second.
    EXPECT_EQ(log,
              (std::vector<std::string>{"overall start 0", "a.txt start 0", "a.txt process 100", "overall process 50",
                                        "a.txt end 100", "b.txt start 0", "b.txt process 100", "overall process 100",
                                        "b.txt end 100", "overall end 100"}));
}

TEST_F(Events, HandlersChooseAndRename) {
    ZipBuilder b;
    b.entries.push_back(BuildEntry::Stored("skip.txt", "s"));
    b.entries.push_back(BuildEntry::Stored("rename.txt", "r"));
    b.entries.back().comment = "note";
    OpenBuilt(b);
    bool opened = false;
    zip.AfterOpen = [&](TZABaseArchiver&) { opened = true; };
    // The first open ran before AfterOpen was set; this second open must fire it.
    OpenBuilt(b);
    EXPECT_TRUE(opened);
    zip.OnConfirmProcessFile = [](TZABaseArchiver&, const std::string& name, TZAProcessOperation, bool& confirm) {
        // Answering false skips the entry, so only rename.txt is processed.
        confirm = name != "skip.txt";
    };
    zip.OnExtractFile = [](TZABaseArchiver&, std::string& name, uint32_t&, const std::string& comment) {
        EXPECT_EQ(comment, "note");
        // The handler receives the entry comment and may change the output name; the new name
        // places the file under Renamed/, which extraction creates.
        name = "Renamed/" + name;  // "/" becomes "\" again
    };
    const TZAExtractResult r = ExtractAll();
    EXPECT_TRUE(r.Succeeded());
    EXPECT_EQ(r.Processed, 1);
    EXPECT_EQ(OutTree(), (std::vector<std::string>{"Renamed/", "Renamed/rename.txt"}));
}

TEST_F(Events, EngineLockIsHeldDuringTheRun) {
    ZipBuilder b;
    b.entries.push_back(BuildEntry::Stored("a.txt", "alpha"));
    OpenBuilt(b);
    bool otherThreadGotLock = true;
    zip.OnFileProgress = [&](TZABaseArchiver&, const std::string&, double, TZAProcessOperation, TZAProgressPhase,
                             bool&) {
        // try_lock from another thread shows whether the run holds the lock, whether or not the
        // lock admits its owning thread twice; joining makes the callback wait for the answer.
        std::thread([&] {
            otherThreadGotLock = ArchiveLock().try_lock();
            if (otherThreadGotLock)
                ArchiveLock().unlock();
        }).join();
    };
    ExtractAll();
    EXPECT_FALSE(otherThreadGotLock);
    // This succeeds only if the run let the lock go; it is unlocked again so later tests can take
    // it.
    EXPECT_TRUE(ArchiveLock().try_lock());  // released after the run
    ArchiveLock().unlock();
}

TEST_F(Events, FastPathExtractsOneEntry) {
    ZipBuilder b;
    b.entries.push_back(BuildEntry::Stored("Tools/BYekan.ttf", "font"));
    b.entries.push_back(BuildEntry::Stored("BYekan.ttf", "root font"));
    OpenBuilt(b);
    zip.Options.Recurse = false;
    // Matching ignores case and treats a backslash as a folder separator; with Recurse off the
    // path must match in full, so the root copy with the same file name is not selected.
    const TZAExtractResult r = zip.ExtractFiles("tools\\byekan.ttf", kAnyFileAttr);
    EXPECT_EQ(r.Selected, 1);
    EXPECT_EQ(OutTree(), (std::vector<std::string>{"Tools/", "Tools/BYekan.ttf"}));
    // A name that is not in the archive selects nothing.
    EXPECT_EQ(zip.ExtractFiles("missing.ttf", kAnyFileAttr).Selected, 0);
}

}  // namespace
}  // namespace keplo::archive::test
