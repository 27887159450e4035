/*
 * Runs the EXEC statements this engine knows by looking the procedure up in a fixed table of
 * signatures. Bind turns the written arguments into one optional value per declared parameter, in
 * declaration order. The matched member then reads those values by index and calls into the
 * catalog. Every procedure returns only an error or nothing, so an outcome from here never carries
 * a result set.
 */
#include "SystemProcedures.h"

#include <algorithm>

#include "platform/Text.h"

namespace keplo::sqlengine {
namespace {

struct Signature {
    const char* name;
    std::vector<std::string> params;
    // Parameter positions are the indexes the procedures read, so reordering params changes which
    // value each procedure sees.
    std::size_t required;  ///< the first `required` parameters have no default
};

const Signature kAddLogin{"sp_addlogin", {"@loginame", "@passwd", "@defdb", "@deflanguage", "@sid", "@encryptopt"}, 1};
const Signature kAddRoleMember{"sp_addsrvrolemember", {"@loginame", "@rolename"}, 2};
const Signature kAttachDb{"sp_attach_db",
                          {"@dbname", "@filename1", "@filename2", "@filename3", "@filename4", "@filename5",
                           "@filename6", "@filename7", "@filename8", "@filename9", "@filename10", "@filename11",
                           "@filename12", "@filename13", "@filename14", "@filename15", "@filename16"},
                          2};

constexpr const char* kFixedServerRoles[] = {"sysadmin",     "securityadmin", "serveradmin", "setupadmin",
                                             "processadmin", "diskadmin",     "dbcreator",   "bulkadmin"};

// Matches the arguments to the parameters: positional ones first, then "@name = value" ones.
std::optional<SqlError> Bind(const Signature& sig, const std::vector<ProcArgument>& args,
                             std::vector<std::optional<std::string>>& values) {
    // Each parameter starts as NULL and unsupplied; an explicit NULL argument marks it supplied
    // but leaves it nullopt, so it still meets the required count.
    values.assign(sig.params.size(), std::nullopt);
    std::vector<bool> supplied(sig.params.size(), false);
    bool named = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::size_t index = i;
        // Named lookup ignores letter case and needs the @ as written; once a named argument
        // appears, any later positional one fails with its 1-based position.
        if (!args[i].name.empty()) {
            named = true;
            const auto it = std::find_if(sig.params.begin(), sig.params.end(),
                                         [&](const std::string& p) { return text::AsciiIEquals(p, args[i].name); });
            if (it == sig.params.end())
                return errors::NotAParameter(args[i].name, sig.name);
            index = static_cast<std::size_t>(it - sig.params.begin());
        } else if (named) {
            return errors::MustPassByName(static_cast<int>(i + 1));
        } else if (i >= sig.params.size()) {
            return errors::TooManyArguments(sig.name);
        }
        // DEFAULT leaves the parameter unsupplied, so EXEC sp_addsrvrolemember 'bob', DEFAULT
        // fails with @rolename not supplied.
        if (args[i].isDefault)
            continue;
        supplied[index] = true;
        // A parameter given twice keeps the later value.
        values[index] = args[i].value;
    }
    // Only the leading required parameters are checked: sp_attach_db 'Sales' alone fails on
    // @filename1, while 'Sales', 'a.mdf' puts 'a.mdf' at index 1 and leaves the other fifteen
    // files NULL.
    for (std::size_t i = 0; i < sig.required; ++i) {
        if (!supplied[i])
            return errors::ParameterNotSupplied(sig.name, sig.params[i]);
    }
    return std::nullopt;
}

bool IsFixedServerRole(const std::string& role) {
    return std::any_of(std::begin(kFixedServerRoles), std::end(kFixedServerRoles),
                       [&](const char* r) { return text::AsciiIEquals(role, r); });
}

}  // namespace

StatementOutcome SystemProcedures::Execute(const ExecStatement& exec) {
    // Procedure names match the signatures case-insensitively, and a binding error is returned
    // before the procedure body runs.
    const struct {
        const Signature* sig;
        std::optional<SqlError> (SystemProcedures::*run)(const Values&);
    } table[] = {{&kAddLogin, &SystemProcedures::AddLogin},
                 {&kAddRoleMember, &SystemProcedures::AddServerRoleMember},
                 {&kAttachDb, &SystemProcedures::AttachDatabase}};
    for (const auto& entry : table) {
        if (!text::AsciiIEquals(exec.procedure, entry.sig->name))
            continue;
        Values values;
        if (auto err = Bind(*entry.sig, exec.args, values))
            return {std::nullopt, err};
        return {std::nullopt, (this->*entry.run)(values)};
    }
    return {std::nullopt, errors::ProcedureNotFound(exec.procedure)};
}

bool SystemProcedures::CallerIsSysadmin() const {
    // Same rule as CREATE LOGIN: the windows flag alone is enough, otherwise the catalog must list
    // the caller as sysadmin.
    return caller_.windows || catalog_.IsSysadmin(caller_.name);
}

std::optional<SqlError> SystemProcedures::AddLogin(const Values& v) {
    if (!CallerIsSysadmin())
        return errors::NoPermission();
    LoginRecord login;
    // A NULL login name or password becomes the empty string rather than an error.
    login.name = v[0].value_or("");
    login.password = v[1].value_or("");
    if (v[2])
        login.defaultDatabase = *v[2];
    if (v[3])
        login.defaultLanguage = *v[3];
    login.checkPolicy = false;  // logins made this way skip the password policy
    return catalog_.CreateLogin(std::move(login));
}

std::optional<SqlError> SystemProcedures::AddServerRoleMember(const Values& v) {
    const std::string login = v[0].value_or("");
    const std::string role = v[1].value_or("");
    // The role and the login are checked before the caller's rights, so an unknown role or login
    // is reported even to a caller without permission.
    if (!IsFixedServerRole(role))
        return errors::NotAFixedServerRole(role);
    if (!catalog_.LoginExists(login))
        return errors::NotAValidLogin(login);
    if (!CallerIsSysadmin())
        return errors::NoPermission();
    return catalog_.AddRoleMember(login, role);
}

std::optional<SqlError> SystemProcedures::AttachDatabase(const Values& v) {
    if (!CallerIsSysadmin())
        return errors::NoPermission();
    const std::string name = v[0].value_or("");
    if (catalog_.DatabaseExists(name))
        return errors::DatabaseExists(name);
    DatabaseRecord db{name, {}};
    // Indexes 1 to 16 are the file parameters; omitted or NULL ones are skipped, and the first
    // file that cannot be resolved or that the catalog already uses ends the attach with nothing
    // recorded.
    for (std::size_t i = 1; i < v.size(); ++i) {
        if (!v[i])
            continue;
        const auto file = dataFiles_.Resolve(*v[i]);
        if (!file)
            return errors::CannotOpenPhysicalFile(*v[i]);
        if (catalog_.FileInUse(*file))
            return errors::PhysicalFileInUse(*v[i]);
        db.files.push_back(*file);
    }
    return catalog_.AttachDatabase(std::move(db));
}

}  // namespace keplo::sqlengine
