#include "sqlprov/ServerDiscovery.h"

#include <memory>

#include "platform/Worker.h"
#include "sqlprov/SqlClientSettings.h"
#include "sqlprov/SsrpClient.h"

namespace keplo::sqlprov {
namespace {

std::atomic<bool> g_discoveryRunning{false};

}  // namespace

void SsrpSourcesEnumerator::Enumerate(const std::function<void(const SourceRow&)>& row) {
    const SqlClientSettings settings = CurrentClientSettings();
    for (const SsrpInstance& instance : EnumerateInstances(DiscoveryTargets(settings), settings.discoveryWaitMs))
        row({instance.DisplayName(), kDataSourceType});
}

int ListSqlServers(std::vector<std::string>& list, SourcesEnumerator& enumerator) {
    enumerator.Enumerate([&list](const SourceRow& row) {
        if (row.type == kDataSourceType && !row.name.empty())
            list.push_back(row.name);
    });
    return static_cast<int>(list.size());
}

int ListSqlServers(std::vector<std::string>& list) {
    SsrpSourcesEnumerator enumerator;
    return ListSqlServers(list, enumerator);
}

bool DiscoveryRunning() {
    return g_discoveryRunning.load(std::memory_order_acquire);
}

void DiscoveryWorkerBody(TDiscoveryRecord& record, SourcesEnumerator& enumerator) {
    g_discoveryRunning.store(true, std::memory_order_release);
    try {
        (void)ListSqlServers(record.ServerListStrings, enumerator);
    } catch (...) {  // no server list is no reason to bother the user
    }
    record.bCompleted.store(true, std::memory_order_release);
    g_discoveryRunning.store(false, std::memory_order_release);
}

bool RunServerDiscovery(std::vector<std::string>& names, SourcesEnumerator& enumerator) {
    // Claimed here, before the worker exists, so that a click handled while this thread waits cannot
    // start a second discovery in the moment before the worker sets the flag itself.
    bool idle = false;
    if (!g_discoveryRunning.compare_exchange_strong(idle, true, std::memory_order_acq_rel))
        return false;
    auto record = std::make_shared<TDiscoveryRecord>();
    platform::RunWorkerAndWait<TDiscoveryRecord>(
        record, [&enumerator](TDiscoveryRecord& r) { DiscoveryWorkerBody(r, enumerator); });
    names = std::move(record->ServerListStrings);
    return true;
}

bool RunServerDiscovery(std::vector<std::string>& names) {
    SsrpSourcesEnumerator enumerator;
    return RunServerDiscovery(names, enumerator);
}

}  // namespace keplo::sqlprov
