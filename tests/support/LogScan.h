#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "install/Installation.h"
#include "sqlprov/EngineSetup.h"
#include "sqlprov/ProductNames.h"

namespace keplo::test {

inline std::string ReadLogText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Fails the test when a password of the setup (the archive's, the product login's, the engine
/// administrator's) appears in any .log file under `folder`. Returns the number of logs looked at.
inline int ExpectNoPasswordInLogs(const std::filesystem::path& folder) {
    int logs = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".log")
            continue;
        ++logs;
        const std::string text = ReadLogText(it->path());
        for (std::string_view secret : {install::kPackPassword, sqlprov::kProductPassword, sqlprov::kEngineSaPassword})
            EXPECT_EQ(text.find(secret), std::string::npos) << it->path() << " holds a password:\n" << text;
    }
    return logs;
}

}  // namespace keplo::test
