/*
 * Implements the helpers that the sqlengine tests share. TempFolder creates a uniquely named
 * temporary folder and removes it on destruction. StandIn starts an Engine on its own state folder
 * or on one it is given. The remaining functions build the connection string and account names
 * used to reach that engine.
 */
#include "TestSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "sqlengine/PeerCredentials.h"

namespace keplo::sqlengine::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::random_device rd;
    // Retries with a fresh random suffix while create_directory returns false because the name
    // exists; a real filesystem error throws instead.
    for (;;) {
        const fs::path p = fs::temp_directory_path() /
                           ("keplo-sqlengine-" + std::to_string(::getpid()) + "-" + std::to_string(rd() % 1000000));
        if (fs::create_directory(p)) {
            path_ = p.string();
            return;
        }
    }
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempFolder::MakeFile(const std::string& relative, const std::string& content) const {
    const fs::path p = fs::path(path_) / relative;
    fs::create_directories(p.parent_path());
    // Binary mode writes the content byte for byte, and the temporary stream is flushed and closed
    // at the end of the statement.
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
}

// State lives in a state subfolder of a TempFolder owned by this StandIn, so it disappears with
// the instance. An empty saPassword becomes kSaPassword, which SaConnection relies on.
StandIn::StandIn(EngineOptions options) : ownFolder(std::make_unique<TempFolder>()) {
    options.stateFolder = ownFolder->Path() + "/state";
    if (options.saPassword.empty())
        options.saPassword = kSaPassword;
    engine = std::make_unique<Engine>(std::move(options));
    engine->Start();
}

// No folder is owned here, so the caller's state outlives the instance and a later StandIn can
// load it again.
StandIn::StandIn(const std::string& stateFolder, EngineOptions options) {
    options.stateFolder = stateFolder;
    if (options.saPassword.empty())
        options.saPassword = kSaPassword;
    engine = std::make_unique<Engine>(std::move(options));
    engine->Start();
}

std::string StandIn::SaConnection() const {
    return ConnectionString(Port(), "sa", kSaPassword);
}

std::string ConnectionString(int port, const std::string& uid, const std::string& pwd) {
    return "Driver=FreeTDS;Server=127.0.0.1;Port=" + std::to_string(port) + ";UID=" + uid + ";PWD=" + pwd +
           ";TDS_Version=7.4;ClientCharset=UTF-8;";
}

std::string CurrentUser() {
    // Falls back to root when no account name is found for the effective uid.
    return peer::AccountName(static_cast<uint32_t>(::geteuid())).value_or("root");
}

std::string LocalAccount() {
    return ".\\" + CurrentUser();
}

}  // namespace keplo::sqlengine::test
