/*
 * Tests server discovery with a scripted SourcesEnumerator: which rows ListSqlServers keeps, how
 * the worker body handles a thrown error, and that RunServerDiscovery refuses a second run while
 * one is active. The last test hooks the fake UI dispatcher's message passes, so the second
 * request is made while the first worker is still enumerating.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/Error.h"
#include "platform/MessagePump.h"
#include "sqlprov/ServerDiscovery.h"
#include "tests/platform_fake/FakeUiDispatcher.h"

namespace keplo::sqlprov {
namespace {

// Hands out scripted rows, optionally failing before row `failAt`, and runs `during` before the first row.
class ScriptedEnumerator : public SourcesEnumerator {
  public:
    // The default failAt of -1 matches no index, so every row is delivered.
    explicit ScriptedEnumerator(std::vector<SourceRow> rows, int failAt = -1)
        : rows_(std::move(rows)), failAt_(failAt) {}
    void Enumerate(const std::function<void(const SourceRow&)>& row) override {
        ++calls;
        if (during)
            during();
        for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
            // The throw comes before row failAt is delivered, so only rows 0..failAt-1 reach the
            // callback.
            if (i == failAt_)
                throw Error("enumerator failed");
            row(rows_[static_cast<std::size_t>(i)]);
        }
    }
    std::function<void()> during;
    // This is atomic because Enumerate may run on the discovery worker thread while the test
    // thread reads the count.
    std::atomic<int> calls{0};

  private:
    std::vector<SourceRow> rows_;
    int failAt_;
};

// Only rows of kDataSourceType with a non-empty name are kept: row 1 has another type and row 2
// has an empty name, so three of the five rows count, the duplicate included.
const std::vector<SourceRow> kRows = {
    {"VM\\KEPLO2012", kDataSourceType}, {"Nested enumerator", 2},           {"", kDataSourceType},
    {"OTHER", kDataSourceType},         {"VM\\KEPLO2012", kDataSourceType},
};

TEST(ListSqlServers, AppendsNamedDataSourcesInOrderKeepingDuplicates) {
    ScriptedEnumerator e(kRows);
    std::vector<std::string> list{"already there"};
    // The return is the list's size after appending (one entry already there plus three kept
    // names), not the number added.
    EXPECT_EQ(ListSqlServers(list, e), 4);
    EXPECT_EQ(list, (std::vector<std::string>{"already there", "VM\\KEPLO2012", "OTHER", "VM\\KEPLO2012"}));
}

TEST(DiscoveryWorker, SwallowsAnErrorKeepingTheNamesBeforeIt) {
    // With failAt 3, rows 0 to 2 are delivered and only row 0 is a named data source, so one name
    // survives and bCompleted is still set.
    ScriptedEnumerator e(kRows, 3);
    bool runningInside = false;
    e.during = [&] { runningInside = DiscoveryRunning(); };
    TDiscoveryRecord record;
    DiscoveryWorkerBody(record, e);
    EXPECT_TRUE(runningInside);
    EXPECT_TRUE(record.bCompleted);
    EXPECT_FALSE(DiscoveryRunning());
    EXPECT_EQ(record.ServerListStrings, std::vector<std::string>{"VM\\KEPLO2012"});
}

TEST(RunServerDiscovery, RefusesASecondDiscoveryWhileOneRuns) {
    test::FakeUiDispatcher ui;
    platform::ScopedUiDispatcher scope(ui);
    ScriptedEnumerator first(kRows), second(kRows);
    std::atomic<bool> clicked{false};
    bool secondAccepted = true;
    std::vector<std::string> secondNames;
    // A second click arrives while the first discovery's worker is still enumerating.
    ui.onPass = [&](std::size_t) {
        // exchange lets only the first message pass issue the second request; every later pass
        // returns at once.
        if (clicked.exchange(true))
            return;
        secondAccepted = RunServerDiscovery(secondNames, second);
    };
    first.during = [&] {
        // This keeps the first worker busy for up to 500 × 10 ms, until the UI pass has made the
        // second request.
        for (int i = 0; i < 500 && !clicked; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    std::vector<std::string> names;
    ASSERT_TRUE(RunServerDiscovery(names, first));
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(secondAccepted);
    // The refused run never calls its enumerator.
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(names.size(), 3u);
}

}  // namespace
}  // namespace keplo::sqlprov
