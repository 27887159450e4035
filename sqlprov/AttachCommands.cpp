/*
 * Builds the T-SQL text that attaches a database from its data and log files in the install's data
 * folder, passing each name and path through Literal so that it stays inside its N'...' literal.
 */
#include "sqlprov/AttachCommands.h"

namespace keplo::sqlprov {
namespace {

// Doubles every single quote, so O'Hara becomes O''Hara.
std::string Literal(std::string_view text) {
    std::string s;
    for (char c : text) {
        s += c;
        if (c == '\'')
            s += '\'';
    }
    return s;
}

}  // namespace

std::string DataFolder(std::string_view installRoot) {
    return std::string(installRoot) + "\\KeploSystem\\Data\\";
}

std::string AttachmentText(std::string_view installRoot, std::string_view name) {
    const std::string folder = Literal(DataFolder(installRoot));
    const std::string n = Literal(name);
    return "exec sp_attach_db @dbname= N'" + n + "', @filename1 = N'" + folder + n + ".MDF'," + " @filename2 = N'" +
           folder + n + "_log.LDF'";
}

}  // namespace keplo::sqlprov
