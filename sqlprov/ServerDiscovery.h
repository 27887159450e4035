#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

/// Listing the database servers the machine can see, for the manual mode's server list.
namespace keplo::sqlprov {

/// One row of a sources enumerator.
struct SourceRow {
    std::string name;
    int type = 0;  ///< kDataSourceType for a server instance; other values for nested enumerators
};
inline constexpr int kDataSourceType = 1;

/// A source of rows describing the servers that can be seen. Throws keplo::Error when it cannot ask.
class SourcesEnumerator {
  public:
    virtual ~SourcesEnumerator() = default;
    /// Calls `row` for each row in the enumerator's order; an exception may end the walk half-way.
    virtual void Enumerate(const std::function<void(const SourceRow&)>& row) = 0;
};

/// The enumerator over the instance resolvers named by the client settings (this machine by default).
class SsrpSourcesEnumerator final : public SourcesEnumerator {
  public:
    void Enumerate(const std::function<void(const SourceRow&)>& row) override;
};

/// Appends the name of every named data-source row to `list`, in the enumerator's order, keeping
/// duplicates and whatever `list` held; returns the list's size. Errors of the enumerator propagate,
/// leaving the names appended so far.
int ListSqlServers(std::vector<std::string>& list, SourcesEnumerator& enumerator);
/// The same over SsrpSourcesEnumerator.
int ListSqlServers(std::vector<std::string>& list);

/// The record a discovery worker shares with the UI side.
struct TDiscoveryRecord {
    std::vector<std::string> ServerListStrings;
    std::atomic<bool> bCompleted{false};
};

/// True while a discovery runs.
bool DiscoveryRunning();

/// The discovery worker: fills ServerListStrings (errors swallowed, names found before them kept) and
/// sets bCompleted.
void DiscoveryWorkerBody(TDiscoveryRecord& record, SourcesEnumerator& enumerator);

/// What the server list's load button runs: refused (false, nothing started) while a discovery runs;
/// otherwise a discovery in a worker while this thread processes messages, and its names in `names`.
[[nodiscard]] bool RunServerDiscovery(std::vector<std::string>& names);
[[nodiscard]] bool RunServerDiscovery(std::vector<std::string>& names, SourcesEnumerator& enumerator);

}  // namespace keplo::sqlprov
