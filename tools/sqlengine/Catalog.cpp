/*
 * Holds the instance's logins and attached databases in memory behind one mutex and changes them
 * copy-on-write: each mutator copies data_, edits the copy, and CommitLocked saves it through the
 * StateFile before swapping it in. The built-in sa login lives in its own member, is never put in
 * data_, and so is never saved. The four system database names are fixed and answered without the
 * stored data. Load must run before lookups see stored logins or databases.
 */
#include "Catalog.h"

#include <algorithm>

#include "platform/Text.h"

namespace keplo::sqlengine {
namespace {

// These names are always reported as existing, listed first by DatabaseNames and refused by
// AttachDatabase.
constexpr const char* kSystemDatabases[] = {"master", "tempdb", "model", "msdb"};

bool IsSystemDatabase(const std::string& name) {
    return std::any_of(std::begin(kSystemDatabases), std::end(kSystemDatabases),
                       [&](const char* s) { return text::AsciiIEquals(name, s); });
}

}  // namespace

// sa gets sysadmin and no password policy here. It is rebuilt on every construction rather than
// loaded.
Catalog::Catalog(std::string stateFolder, std::string saPassword) : file_(std::move(stateFolder)) {
    sa_.name = "sa";
    sa_.password = std::move(saPassword);
    sa_.roles = {"sysadmin"};
    sa_.checkPolicy = false;
}

void Catalog::Load() {
    CatalogData data = file_.Load();
    std::lock_guard lock(mutex_);
    data_ = std::move(data);
}

// The caller must hold mutex_. sa is checked first, so a stored login also named "sa" in any
// letter case can never be found.
const LoginRecord* Catalog::FindLocked(const std::string& name) const {
    if (text::AsciiIEquals(name, sa_.name))
        return &sa_;
    for (const auto& l : data_.logins) {
        if (text::AsciiIEquals(l.name, name))
            return &l;
    }
    return nullptr;
}

std::optional<LoginRecord> Catalog::CheckPassword(const std::string& name, const std::string& password) const {
    std::lock_guard lock(mutex_);
    const LoginRecord* l = FindLocked(name);
    // A missing login and a wrong password give the same nullopt, so callers cannot tell them
    // apart.
    if (!l || l->password != password)
        return std::nullopt;
    // With an empty sa password, an empty password sent for "sa" matches above but is still
    // refused here.
    if (l == &sa_ && sa_.password.empty())
        return std::nullopt;
    return *l;
}

bool Catalog::LoginExists(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return FindLocked(name) != nullptr;
}

bool Catalog::IsSysadmin(const std::string& login) const {
    std::lock_guard lock(mutex_);
    const LoginRecord* l = FindLocked(login);
    // Roles are compared exactly; AddRoleMember stores them lower-cased, so "SYSADMIN" given there
    // still matches.
    return l && std::find(l->roles.begin(), l->roles.end(), "sysadmin") != l->roles.end();
}

bool Catalog::DatabaseExists(const std::string& name) const {
    // System names need no lock because they are constant.
    if (IsSystemDatabase(name))
        return true;
    std::lock_guard lock(mutex_);
    return std::any_of(data_.databases.begin(), data_.databases.end(),
                       [&](const DatabaseRecord& d) { return text::AsciiIEquals(d.name, name); });
}

std::vector<std::string> Catalog::DatabaseNames() const {
    std::vector<std::string> names(std::begin(kSystemDatabases), std::end(kSystemDatabases));
    std::lock_guard lock(mutex_);
    for (const auto& d : data_.databases)
        names.push_back(d.name);
    return names;
}

bool Catalog::FileInUse(const std::string& file) const {
    std::lock_guard lock(mutex_);
    for (const auto& d : data_.databases) {
        // Paths are compared as exact strings, so both sides must come from the same resolver.
        if (std::find(d.files.begin(), d.files.end(), file) != d.files.end())
            return true;
    }
    return false;
}

// data_ changes only after the save succeeds. On failure the caller's in-memory state stays as it
// was and the error carries the exception text.
std::optional<SqlError> Catalog::CommitLocked(CatalogData next) {
    try {
        file_.Save(next);
    } catch (const std::exception& e) {
        return errors::StateNotSaved(e.what());
    }
    data_ = std::move(next);
    return std::nullopt;
}

std::optional<SqlError> Catalog::CreateLogin(LoginRecord login) {
    std::lock_guard lock(mutex_);
    // Because FindLocked checks sa first, creating "SA" is refused as a duplicate.
    if (FindLocked(login.name))
        return errors::PrincipalExists(login.name);
    CatalogData next = data_;
    next.logins.push_back(std::move(login));
    return CommitLocked(std::move(next));
}

std::optional<SqlError> Catalog::AddRoleMember(const std::string& login, const std::string& role) {
    std::lock_guard lock(mutex_);
    const LoginRecord* l = FindLocked(login);
    if (!l)
        return errors::NotAValidLogin(login);
    // Lower-casing first makes "SysAdmin" and "sysadmin" one role, so a repeat grant is a no-op
    // that saves nothing.
    const std::string r = text::AsciiLower(role);
    if (std::find(l->roles.begin(), l->roles.end(), r) != l->roles.end())
        return std::nullopt;
    if (l == &sa_)
        return std::nullopt;  // sa holds sysadmin already and is not stored
    CatalogData next = data_;
    // Every stored login whose name matches case-insensitively gets the role.
    for (auto& candidate : next.logins) {
        if (text::AsciiIEquals(candidate.name, login))
            candidate.roles.push_back(r);
    }
    return CommitLocked(std::move(next));
}

std::optional<SqlError> Catalog::AttachDatabase(DatabaseRecord db) {
    // Checked before locking because the system names are constant. "MASTER" is refused like
    // "master".
    if (IsSystemDatabase(db.name))
        return errors::DatabaseExists(db.name);
    std::lock_guard lock(mutex_);
    for (const auto& d : data_.databases) {
        if (text::AsciiIEquals(d.name, db.name))
            return errors::DatabaseExists(db.name);
    }
    CatalogData next = data_;
    next.databases.push_back(std::move(db));
    return CommitLocked(std::move(next));
}

}  // namespace keplo::sqlengine
