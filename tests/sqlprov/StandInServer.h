#pragma once

#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sqlengine/Engine.h"
#include "sqlprov/SqlClientSettings.h"
#include "tests/support/TempDir.h"

namespace keplo::test {

/// A stand-in engine instance on 127.0.0.1 for one test, with the client's instance look-ups pointed at
/// its own resolver port. The account running the tests may log in with Windows authentication.
class StandInServer {
  public:
    static constexpr const char* kSaPassword = "Sa-Pw;1";

    static constexpr const char* kMachine = "KEPLOVM";

    /// `beforeBatch` runs on the engine's connection thread before each SQL batch (a stall, for example).
    explicit StandInServer(std::string instance = "KEPLO2012",
                           std::function<void(const std::string& sql)> beforeBatch = {}) {
        sqlengine::EngineOptions o;
        o.instanceName = std::move(instance);
        o.beforeBatch = std::move(beforeBatch);
        o.machineName = kMachine;
        o.stateFolder = state_.str();
        o.saPassword = kSaPassword;
        o.adminUids = {0, static_cast<uint32_t>(::geteuid())};
        engine_ = std::make_unique<sqlengine::Engine>(std::move(o));
        engine_->Start();
        sqlprov::SqlClientSettings settings;
        settings.ssrpPort = engine_->SsrpPort();
        settings.discoveryWaitMs = 500;
        settingsScope_.emplace(std::move(settings));
    }

    sqlengine::Engine& engine() { return *engine_; }
    platform::Ipv4Endpoint Resolver() const { return {platform::kIpv4Loopback, engine_->SsrpPort()}; }
    sqlengine::Catalog& catalog() { return engine_->GetCatalog(); }
    /// The address that skips the instance look-up.
    std::string Direct() const { return "127.0.0.1," + std::to_string(engine_->Port()); }

  private:
    TempDir state_;
    std::unique_ptr<sqlengine::Engine> engine_;
    std::optional<sqlprov::ScopedClientSettings> settingsScope_;
};

}  // namespace keplo::test
