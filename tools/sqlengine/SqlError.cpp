/*
 * Builds the engine's server messages as SqlError values. Each public function fixes the number,
 * state and class for one message and splices the caller's text into the wording, with no
 * escaping, through the private Make helper. The lexer and parser throw some of these values
 * directly, for example 113, 105 and 102. Class 0 marks the two "Changed ..." messages as
 * information; every other message here is an error.
 */
#include "SqlError.h"

namespace keplo::sqlengine::errors {
namespace {

// Brace initialisation follows the struct's field order (number, state, severity, message), so the
// parameters must stay in that order; the text is moved rather than copied.
SqlError Make(int32_t number, uint8_t state, uint8_t severity, std::string text) {
    return SqlError{number, state, severity, std::move(text)};
}

}  // namespace

SqlError LoginFailed(const std::string& user) {
    // The user name is inserted as given, so a quote inside it is not doubled: user O'Neil yields
    // "Login failed for user 'O'Neil'.".
    return Make(18456, 1, 14, "Login failed for user '" + user + "'.");
}

SqlError UntrustedDomain() {
    return Make(18452, 1, 14,
                "Login failed. The login is from an untrusted domain and cannot be used with Windows authentication.");
}

SqlError CannotOpenDatabase(const std::string& db) {
    // Class 11 is the lowest error class, below the 14 of the login failures and the 16 of most
    // other messages.
    return Make(4060, 1, 11, "Cannot open database \"" + db + "\" requested by the login. The login failed.");
}

SqlError PrincipalExists(const std::string& name) {
    return Make(15025, 1, 16, "The server principal '" + name + "' already exists.");
}

SqlError NotAValidLogin(const std::string& name) {
    return Make(15007, 1, 16, "'" + name + "' is not a valid login or you do not have permission.");
}

SqlError NotAFixedServerRole(const std::string& role) {
    return Make(15402, 1, 16, "'" + role + "' is not a fixed server role.");
}

SqlError NoPermission() {
    return Make(15247, 1, 16, "User does not have permission to perform this action.");
}

SqlError DatabaseExists(const std::string& db) {
    // State 3 here differs from the state 1 most other messages use.
    return Make(1801, 3, 16, "Database '" + db + "' already exists. Choose a different database name.");
}

SqlError CannotOpenPhysicalFile(const std::string& path) {
    // CannotOpenPhysicalFile and PhysicalFileInUse share number 5120 and state 101; only the
    // operating system error inside the text (2 or 32) tells them apart.
    return Make(5120, 101, 16,
                "Unable to open the physical file \"" + path +
                    "\". Operating system error 2: \"2(The system cannot find the file specified.)\".");
}

SqlError PhysicalFileInUse(const std::string& path) {
    return Make(5120, 101, 16,
                "Unable to open the physical file \"" + path +
                    "\". Operating system error 32: \"32(The process cannot access the file because it is being used "
                    "by another process.)\".");
}

SqlError IncorrectSyntax(const std::string& nearText) {
    // The syntax messages 102, 105, 113 and 119 all use class 15 rather than 16.
    return Make(102, 1, 15, "Incorrect syntax near '" + nearText + "'.");
}

SqlError UnclosedQuotation(const std::string& rest) {
    return Make(105, 1, 15, "Unclosed quotation mark after the character string '" + rest + "'.");
}

SqlError MissingEndComment() {
    return Make(113, 1, 15, "Missing end comment mark '*/'.");
}

SqlError MustPassByName(int parameterNumber) {
    // The number is printed in decimal as passed: 3 gives "Must pass parameter number 3 and
    // subsequent parameters ...".
    return Make(119, 1, 15,
                "Must pass parameter number " + std::to_string(parameterNumber) +
                    " and subsequent parameters as '@name = value'. After the form '@name = value' has been used, all "
                    "subsequent parameters must be passed in the form '@name = value'.");
}

SqlError ProcedureNotFound(const std::string& proc) {
    return Make(2812, 62, 16, "Could not find stored procedure '" + proc + "'.");
}

SqlError ParameterNotSupplied(const std::string& proc, const std::string& param) {
    return Make(201, 4, 16,
                "Procedure or function '" + proc + "' expects parameter '" + param + "', which was not supplied.");
}

SqlError TooManyArguments(const std::string& proc) {
    // Unlike ParameterNotSupplied, the procedure name is not put in quotes.
    return Make(8144, 2, 16, "Procedure or function " + proc + " has too many arguments specified.");
}

SqlError NotAParameter(const std::string& param, const std::string& proc) {
    // Both names are printed bare, e.g. "@x is not a parameter for procedure p.".
    return Make(8145, 2, 16, param + " is not a parameter for procedure " + proc + ".");
}

SqlError InvalidColumn(const std::string& column) {
    return Make(207, 1, 16, "Invalid column name '" + column + "'.");
}

SqlError InvalidObject(const std::string& object) {
    return Make(208, 1, 16, "Invalid object name '" + object + "'.");
}

SqlError StateNotSaved(const std::string& why) {
    // The reason follows the colon unchanged; no closing period is added.
    return Make(50000, 1, 16, "The change was not saved: " + why);
}

SqlError ChangedDatabase(const std::string& db) {
    // Class 0 makes this an information message, not an error.
    return Make(5701, 2, 0, "Changed database context to '" + db + "'.");
}

SqlError ChangedLanguage(const std::string& language) {
    return Make(5703, 1, 0, "Changed language setting to " + language + ".");
}

}  // namespace keplo::sqlengine::errors
