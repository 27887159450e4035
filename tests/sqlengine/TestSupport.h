#pragma once

#include <memory>
#include <string>

#include "sqlengine/Engine.h"

namespace keplo::sqlengine::test {

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::string& Path() const { return path_; }
    /// Creates a file (and its folders) below the folder; returns its full path.
    std::string MakeFile(const std::string& relative, const std::string& content = "x") const;

  private:
    std::string path_;
};

inline constexpr const char* kSaPassword = "Sa-Pw-1";
inline constexpr const char* kKeploPassword = "HJKWT5858fdrsq";

/// An in-process instance on 127.0.0.1 with free TCP and UDP ports and a state folder of its own.
struct StandIn {
    explicit StandIn(EngineOptions options = {});
    /// Runs an instance on an existing state folder.
    StandIn(const std::string& stateFolder, EngineOptions options);

    int Port() const { return engine->Port(); }
    std::string SaConnection() const;

    std::unique_ptr<TempFolder> ownFolder;
    std::unique_ptr<Engine> engine;
};

/// "Driver=FreeTDS;Server=127.0.0.1;Port=port;UID=uid;PWD=pwd;TDS_Version=7.4;ClientCharset=UTF-8;"
std::string ConnectionString(int port, const std::string& uid, const std::string& pwd);

/// The login name of the current user, and "." + "\" + it (a local Windows account).
std::string CurrentUser();
std::string LocalAccount();

}  // namespace keplo::sqlengine::test
