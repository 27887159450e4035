// Round trips against an in-process stand-in instance through unixODBC + FreeTDS, and the cost of
// parsing the setup's statements. Each connection benchmark includes connect, login, one request
// and disconnect.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "OdbcClient.h"
#include "TestSupport.h"
#include "sqlengine/SqlParser.h"

namespace {

using namespace keplo::sqlengine;
using namespace keplo::sqlengine::test;

// Lists the uid this process runs under as an admin; WindowsLoginAndQuery logs in as
// LocalAccount() with an empty password against an engine made with these options.
EngineOptions AdminIsMe() {
    EngineOptions o;
    o.adminUids = {static_cast<uint32_t>(::geteuid())};
    return o;
}

void SqlLoginAndQuery(benchmark::State& state) {
    // The server starts once, outside the timed loop; each iteration builds and drops its own
    // client, so every measured round uses its own connection.
    StandIn server;
    for (auto _ : state) {
        OdbcClient client;
        // A failed login marks the run with an error instead of reporting a time for it.
        if (!client.Connect(server.SaConnection()).ok)
            state.SkipWithError("login failed");
        // DoNotOptimize on the row count keeps the query's result from being optimized away.
        benchmark::DoNotOptimize(client.Exec("SELECT name FROM sys.databases").rows.size());
    }
}
BENCHMARK(SqlLoginAndQuery)->Unit(benchmark::kMillisecond);

void SqlLoginAndCatalogList(benchmark::State& state) {
    StandIn server;
    for (auto _ : state) {
        OdbcClient client;
        if (!client.Connect(server.SaConnection()).ok)
            state.SkipWithError("login failed");
        // Catalogs() lists the catalogs in place of a SELECT.
        benchmark::DoNotOptimize(client.Catalogs().rows.size());
    }
}
BENCHMARK(SqlLoginAndCatalogList)->Unit(benchmark::kMillisecond);

void WindowsLoginAndQuery(benchmark::State& state) {
    StandIn server(AdminIsMe());
    for (auto _ : state) {
        OdbcClient client;
        if (!client.Connect(ConnectionString(server.Port(), LocalAccount(), "")).ok) {
            state.SkipWithError("login failed");
        }
        benchmark::DoNotOptimize(client.Exec("SELECT name FROM sys.databases").rows.size());
    }
}
BENCHMARK(WindowsLoginAndQuery)->Unit(benchmark::kMillisecond);

void FailedSqlLogin(benchmark::State& state) {
    StandIn server;
    for (auto _ : state) {
        OdbcClient client;
        // Times the rejected path: the result of the wrong password is consumed but never checked.
        benchmark::DoNotOptimize(client.Connect(ConnectionString(server.Port(), "sa", "wrong")).ok);
    }
}
BENCHMARK(FailedSqlLogin)->Unit(benchmark::kMillisecond);

void ParseSetupBatch(benchmark::State& state) {
    const std::string sql =
        "create login [Keplo] with Password = 'HJKWT5858fdrsq', Default_Language = English, Check_Policy = OFF, "
        "Check_Expiration = OFF; EXEC sp_addsrvrolemember 'Keplo','sysadmin' "
        "exec sp_attach_db @dbname= N'Keplo', @filename1 = N'D:\\KeploSystem\\Data\\Keplo.MDF', @filename2 = "
        "N'D:\\KeploSystem\\Data\\Keplo_log.LDF'";
    for (auto _ : state)
        benchmark::DoNotOptimize(SqlParser::Parse(sql).size());
    // Reports throughput as iterations times the text's length, so 1000 iterations of a 300-byte
    // batch count as 300000 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sql.size()));
}
BENCHMARK(ParseSetupBatch);

}  // namespace
