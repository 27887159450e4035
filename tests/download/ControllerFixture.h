/*
 * A test fixture that gives each download test a scratch folder, a shared fake clock and a view
 * that records what the controller shows. It also provides helpers that point controller settings
 * at a FaultServer's package URL, read the target file back, list the Range headers of GET
 * requests, and build a package entry from content's size and SHA-256 hex.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeClock.h"
#include "FaultServer.h"
#include "RecordingView.h"
#include "TempDir.h"
#include "download/DownloadController.h"
#include "download/crypto/Sha256.h"

namespace keplo::download {

/// A download page stand-in, a temporary folder for the package, and simulated time.
class ControllerFixture : public ::testing::Test {
  protected:
    TDownloadController::Settings SettingsFor(const test::FaultServer& server) const {
        TDownloadController::Settings s;
        s.url = server.Url("/download/SQL64.zip");
        s.targetPath = Target();
        s.readTimeoutMs = 5000;
        // The controller gets the same clock the test holds, so tests can read the pauses it
        // recorded and steer time through it.
        s.clock = clock;
        return s;
    }
    std::string Target() const { return dir.File("SQL64.zip"); }
    std::string OnDisk() const { return test::ReadWholeFile(Target()); }

    static std::vector<std::string> GetRanges(const test::FaultServer& server) {
        std::vector<std::string> ranges;
        // HEAD requests are skipped, so only the transfer attempts appear in the list.
        for (const auto& r : server.Requests())
            if (r.method == "GET")
                ranges.push_back(r.Header("range"));
        return ranges;
    }
    static PackageEntry EntryFor(const std::string& content) {
        Sha256 hash;
        hash.Update(content.data(), content.size());
        return {"SQL64.zip", static_cast<int64_t>(content.size()), Sha256::Hex(hash.Final())};
    }

    test::TempDir dir;
    std::shared_ptr<test::FakeClock> clock = std::make_shared<test::FakeClock>();
    test::RecordingView view;
};

}  // namespace keplo::download
