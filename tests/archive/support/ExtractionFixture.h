#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "ZipBuilder.h"
#include "archive/TZipArchive.h"

namespace keplo::archive::test {

/// A scratch folder with one archive component: build or generate an archive, open it, extract it
/// under dir/out.
class ExtractionFixture : public ::testing::Test {
  protected:
    TempDir dir;
    TZipArchive zip;

    std::string Out(const std::string& rel = {}) const { return dir / ("out/" + rel); }
    bool OutExists(const std::string& rel) const { return std::filesystem::exists(Out(rel)); }

    /// Writes the built archive to dir/a.zip and opens it with BaseDir = dir/out.
    void OpenBuilt(ZipBuilder& b) { OpenBytes(b.Build()); }
    void OpenBytes(const Bytes& bytes) {
        zip.CloseArchive();  // Windows refuses to rewrite a file the engine holds open
        WriteFile(dir / "a.zip", bytes);
        OpenPath(dir / "a.zip");
    }
    void OpenPath(const std::string& path) {
        zip.FileName = path;
        zip.OpenArchive(0);
        zip.BaseDir = Out();
    }
    /// Makes dir/src from name/content pairs and archives it with an external writer command (run in src,
    /// writing ../fixture.zip), then opens the result.
    void OpenGenerated(const std::vector<std::pair<std::string, std::string>>& files, const std::string& command) {
        for (const auto& [name, content] : files)
            WriteFile(dir / ("src/" + name), content);
        ASSERT_EQ(RunIn(dir / "src", command), 0) << command;
        OpenPath(dir / "fixture.zip");
    }
    TZAExtractResult ExtractAll() { return zip.ExtractFiles("*.*", kAnyFileAttr); }
    /// Failure handler answering `action`, recording the native errors.
    void AnswerFailures(TZAAction action, std::vector<int>* natives = nullptr) {
        zip.OnProcessFileFailure = [action, natives](TZABaseArchiver&, const std::string&, TZAProcessOperation,
                                                     int native, int, const std::string&, TZAAction& a) {
            if (natives)
                natives->push_back(native);
            a = action;
        };
    }
    /// Names of the entries in the out folder and below, sorted, "/" separators.
    std::vector<std::string> OutTree() const {
        std::vector<std::string> names;
        if (!std::filesystem::exists(Out()))
            return names;
        for (const auto& e : std::filesystem::recursive_directory_iterator(Out()))
            names.push_back(std::filesystem::relative(e.path(), Out()).generic_string() +
                            (e.is_directory() ? "/" : ""));
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace keplo::archive::test
