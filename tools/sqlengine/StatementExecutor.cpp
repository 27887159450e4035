/*
 * Carries out parsed SQL for one caller against the catalog. RunBatch parses the whole text, then
 * hands each statement to Run. Run sends CREATE LOGIN and SELECT to methods here and each EXEC to
 * a SystemProcedures built on the same catalog, caller and data-file resolver. Each statement
 * yields one outcome holding a result set or an error, returned in statement order.
 */
#include "StatementExecutor.h"

#include "SqlParser.h"
#include "SystemProcedures.h"
#include "platform/Text.h"

namespace keplo::sqlengine {
namespace {

// sys.databases and the older dbo.sysdatabases, optionally qualified with master (the only
// database a connection is ever in).
bool IsDatabaseList(const std::vector<std::string>& parts) {
    // For up to four parts this left-pads with empty strings, so {"sys", "databases"} becomes {"",
    // "", "sys", "databases"}; the leading part must then be empty and the database part empty or
    // master.
    std::vector<std::string> p(4 - std::min<std::size_t>(parts.size(), 4), "");
    p.insert(p.end(), parts.begin(), parts.end());
    const std::string& db = p[1];
    const std::string& schema = p[2];
    const std::string& table = p[3];
    if (!p[0].empty() || !(db.empty() || text::AsciiIEquals(db, "master")))
        return false;
    // sys.databases needs its schema written, while sysdatabases also matches with no schema, so
    // master..sysdatabases is accepted.
    if (text::AsciiIEquals(table, "databases"))
        return text::AsciiIEquals(schema, "sys");
    if (text::AsciiIEquals(table, "sysdatabases"))
        return schema.empty() || text::AsciiIEquals(schema, "dbo");
    return false;
}

}  // namespace

std::vector<StatementOutcome> StatementExecutor::RunBatch(std::string_view sql) {
    std::vector<Statement> statements;
    try {
        statements = SqlParser::Parse(sql);
    } catch (const SqlError& e) {
        // A parse error yields this single outcome and no statement runs, so one bad statement
        // leaves the whole batch without effect.
        return {StatementOutcome{std::nullopt, e}};
    }
    std::vector<StatementOutcome> out;
    out.reserve(statements.size());
    for (const auto& st : statements)
        out.push_back(Run(st));
    return out;
}

StatementOutcome StatementExecutor::Run(const Statement& st) {
    if (const auto* create = std::get_if<CreateLoginStatement>(&st))
        return CreateLogin(*create);
    if (const auto* select = std::get_if<SelectStatement>(&st))
        return Select(*select);
    // A fresh SystemProcedures is built for each EXEC and only refers to this executor's catalog,
    // caller and resolver.
    SystemProcedures procedures(catalog_, caller_, dataFiles_);
    return procedures.Execute(std::get<ExecStatement>(st));
}

StatementOutcome StatementExecutor::CreateLogin(const CreateLoginStatement& st) {
    // A caller with the windows flag passes without asking the catalog; any other caller must be
    // listed there as sysadmin.
    if (!caller_.windows && !catalog_.IsSysadmin(caller_.name))
        return {std::nullopt, errors::NoPermission()};
    LoginRecord login;
    login.name = st.name;
    login.password = st.password;
    if (st.defaultDatabase)
        login.defaultDatabase = *st.defaultDatabase;
    if (st.defaultLanguage)
        login.defaultLanguage = *st.defaultLanguage;
    login.checkPolicy = st.checkPolicy.value_or(true);
    login.checkExpiration = st.checkExpiration.value_or(false);
    return {std::nullopt, catalog_.CreateLogin(std::move(login))};
}

StatementOutcome StatementExecutor::Select(const SelectStatement& st) const {
    // The object is checked before the column, so a wrong object with a wrong column reports only
    // the object.
    if (!IsDatabaseList(st.objectParts))
        return {std::nullopt, errors::InvalidObject(st.objectText)};
    if (!text::AsciiIEquals(st.column, "name"))
        return {std::nullopt, errors::InvalidColumn(st.column)};
    ResultSet rs;
    rs.columns = {"name"};
    for (auto& name : catalog_.DatabaseNames())
        rs.rows.push_back({std::move(name)});
    return {std::move(rs), std::nullopt};
}

ResultSet StatementExecutor::Tables(const std::optional<std::string>& qualifier,
                                    const std::optional<std::string>& owner,
                                    const std::optional<std::string>& name) const {
    ResultSet rs;
    rs.columns = {"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME", "TABLE_TYPE", "REMARKS"};
    // The comparison with "%" is case-sensitive and absent values count as empty; each database
    // row puts its name in TABLE_QUALIFIER and NULL in the other four columns.
    if (qualifier.value_or("") != "%" || !owner.value_or("").empty() || !name.value_or("").empty())
        return rs;
    for (auto& db : catalog_.DatabaseNames()) {
        rs.rows.push_back({std::move(db), std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    }
    return rs;
}

}  // namespace keplo::sqlengine
