#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CatalogRecords.h"
#include "SqlError.h"
#include "StateFile.h"

namespace keplo::sqlengine {

/// The instance's logins and databases, shared by every connection. Each change is saved to the
/// state file before it becomes visible; when saving fails the change is dropped and reported.
/// Names compare case-insensitively, as under the instance's case-insensitive collation.
class Catalog {
  public:
    /// `saPassword` empty: the built-in "sa" login cannot log in.
    Catalog(std::string stateFolder, std::string saPassword);

    /// Reads the state file. Throws keplo::Error.
    void Load();

    /// The login when `name` and `password` match one (sa included).
    std::optional<LoginRecord> CheckPassword(const std::string& name, const std::string& password) const;
    bool LoginExists(const std::string& name) const;
    bool IsSysadmin(const std::string& login) const;
    bool DatabaseExists(const std::string& name) const;
    /// System databases first (master, tempdb, model, msdb), then attached ones in attach order.
    std::vector<std::string> DatabaseNames() const;
    /// Whether a resolved file belongs to an attached database already.
    bool FileInUse(const std::string& file) const;

    std::optional<SqlError> CreateLogin(LoginRecord login);
    std::optional<SqlError> AddRoleMember(const std::string& login, const std::string& role);
    std::optional<SqlError> AttachDatabase(DatabaseRecord db);

  private:
    const LoginRecord* FindLocked(const std::string& name) const;
    std::optional<SqlError> CommitLocked(CatalogData next);

    mutable std::mutex mutex_;
    StateFile file_;
    LoginRecord sa_;
    CatalogData data_;
};

}  // namespace keplo::sqlengine
