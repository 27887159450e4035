#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "download/PackageCheck.h"
#include "install/InstallHost.h"
#include "platform/Worker.h"

namespace keplo::install {

/// The record the installation worker shares with the UI side: its inputs, and the flags (b is set only
/// when every archive the worker had to extract was extracted completely).
struct TInstallRecord : platform::WorkerFlags {
    std::string SQLPath;                ///< the engine package
    bool extsql = false;                ///< extract the engine package too (automatic modes)
    std::string tmp;                    ///< TempDir, where the pack lies
    std::string appFolder;              ///< InstallRoot + "\KeploSystem"
    std::shared_ptr<InstallHost> host;  ///< shared: a worker whose wait was left still reaches it
    /// Out: the engine package was checked against the payload's manifest and found damaged; nothing of
    /// it was extracted.
    bool packageRefused = false;
    /// Out: the engine package's check, when one was made.
    download::PackageCheck packageCheck;
};

/// The worker body: the pack into the application folder, then, when extsql, the engine package into its
/// "SQL" subfolder, each announced on the installing page by a blocking call into the UI thread. Catches
/// everything; the archives are released before bCompleted is set.
/// Before the engine package is extracted its size and SHA-256 are checked against the manifest the pack
/// carries: a downloaded package or one beside the setup before anything is extracted, the one shipped in
/// the pack once the pack has put it in place. A damaged package stops the worker there (packageRefused).
void InstallWorkerBody(TInstallRecord& record);

/// Extracts every entry of `fileName` under `baseDir`, replacing only files the archive holds newer and
/// never an existing database file (see IsDatabaseFileEntry); a kept file is no failure.
/// Throws when the archive cannot be opened or read (a directory that only the recovery scan could rebuild
/// counts as unreadable), or when any entry was not extracted (failed, skipped
/// at the password prompt, or the run was aborted): a partial extraction is a failed one.
void ExtractArchive(const std::string& fileName, const std::string& baseDir, std::string_view password);

/// The engine packages the pack itself carries ("SQL32E.zip", "SQL64E.zip"), which exist only after the pack
/// was extracted.
bool IsShippedPackage(std::string_view path);

/// The entry (stored name, backslash-separated) is a data or log file of the "Data" folder (".mdf", ".ldf",
/// any letter case), the files the databases are attached from.
bool IsDatabaseFileEntry(std::string_view name);

}  // namespace keplo::install
