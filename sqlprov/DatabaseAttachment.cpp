#include "sqlprov/DatabaseAttachment.h"

#include <chrono>
#include <exception>
#include <memory>
#include <thread>

#include "sqlprov/AttachCommands.h"
#include "sqlprov/ConnectionFragments.h"
#include "sqlprov/ConnectionString.h"
#include "sqlprov/DatabaseFiles.h"
#include "sqlprov/SettingsFile.h"
#include "sqlprov/SqlClientSettings.h"
#include "sqlprov/SqlCommand.h"

namespace keplo::sqlprov {
namespace {

// The established sequence pauses a second between login creation and the first attachment.
constexpr auto kPauseAfterLogin = std::chrono::milliseconds(1000);

void RunText(SqlCommand& command, std::string_view text) {
    command.Cancel();
    command.SetCommandText(std::string(text));
    command.Execute();
    command.Cancel();
}

// The login may exist already, so neither try failing stops the installation.
void CreateLogin(SqlCommand& command) {
    try {
        RunText(command, kCreateLoginText);
    } catch (...) {
        try {
            RunText(command, kCreateLoginRetryText);
        } catch (...) {
        }
    }
}

// Runs the grant of database i on the UI thread, which owns the permission calls, and rethrows its failure
// here: exceptions do not cross the host's thread hop by themselves.
void GrantOnUiThread(TAttachDBRecord& r) {
    std::exception_ptr failure;
    r.host->RunOnUiThread([&r, &failure] {
        try {
            GrantDatabaseFiles(DataFolder(r.installRoot), r.lst[static_cast<std::size_t>(r.i)]);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
}

void GrantAndAttachAll(TAttachDBRecord& r, SqlCommand& command) {
    CreateLogin(command);
    // A worker thread owns no window, so a plain sleep serves as well as a message-pumping wait.
    std::this_thread::sleep_for(kPauseAfterLogin);
    ListDatabaseFiles(DataFolder(r.installRoot), r.lst);
    const auto count = static_cast<int32_t>(r.lst.size());
    for (r.i = 0; r.i < count; ++r.i) {
        GrantOnUiThread(r);
        RunText(command, AttachmentText(r.installRoot, r.lst[static_cast<std::size_t>(r.i)]));
    }
    r.lst.clear();
}

}  // namespace

void AttachWorkerBody(TAttachDBRecord& r) {
    try {
        // The command and its connection are released at the end of this block, before bCompleted.
        SqlCommand command(IntegratedFragments(r.dataSource));
        command.SetCommandTimeout(CurrentClientSettings().attachCommandTimeoutSeconds);
        GrantAndAttachAll(r, command);
        r.b.store(true, std::memory_order_release);
    } catch (const std::exception& e) {  // the rest of the databases stay unattached; the caller learns it from b
        r.failure = e.what();
    } catch (...) {
        r.failure = "unknown error";
    }
    r.bCompleted.store(true, std::memory_order_release);
}

bool AttachDB(const std::shared_ptr<ProvisioningHost>& host, std::string_view installRoot, std::string_view dataSource,
              std::string* failure) {
    auto record = std::make_shared<TAttachDBRecord>();
    record->host = host;
    record->dataSource = std::string(dataSource);
    record->installRoot = std::string(installRoot);
    RecordServer(installRoot, dataSource);
    record->ConS = std::string(kIntegratedSecurityPrefix) + record->dataSource;
    platform::RunWorkerAndWait<TAttachDBRecord>(record, AttachWorkerBody);
    const bool attached = record->b.load(std::memory_order_acquire);
    if (failure != nullptr && !attached)
        *failure = record->failure;
    return attached;
}

}  // namespace keplo::sqlprov
