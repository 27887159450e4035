#pragma once

#include <cstdint>
#include <string>

namespace keplo::sqlengine {

/// A server message as the engine reports it: number, state, class (severity) and text.
/// Class 11 and above is an error; class 10 and below is information.
struct SqlError {
    int32_t number = 0;
    uint8_t state = 1;
    uint8_t severity = 16;
    std::string message;
};

/// The engine's messages, with the conventional numbers, classes and texts clients look for.
namespace errors {
SqlError LoginFailed(const std::string& user);                                     // 18456
SqlError UntrustedDomain();                                                        // 18452
SqlError CannotOpenDatabase(const std::string& db);                                // 4060
SqlError PrincipalExists(const std::string& name);                                 // 15025
SqlError NotAValidLogin(const std::string& name);                                  // 15007
SqlError NotAFixedServerRole(const std::string& role);                             // 15402
SqlError NoPermission();                                                           // 15247
SqlError DatabaseExists(const std::string& db);                                    // 1801
SqlError CannotOpenPhysicalFile(const std::string& path);                          // 5120
SqlError PhysicalFileInUse(const std::string& path);                               // 5120, sharing violation
SqlError IncorrectSyntax(const std::string& nearText);                             // 102
SqlError UnclosedQuotation(const std::string& rest);                               // 105
SqlError MissingEndComment();                                                      // 113
SqlError MustPassByName(int parameterNumber);                                      // 119
SqlError ProcedureNotFound(const std::string& proc);                               // 2812
SqlError ParameterNotSupplied(const std::string& proc, const std::string& param);  // 201
SqlError TooManyArguments(const std::string& proc);                                // 8144
SqlError NotAParameter(const std::string& param, const std::string& proc);         // 8145
SqlError InvalidColumn(const std::string& column);                                 // 207
SqlError InvalidObject(const std::string& object);                                 // 208
SqlError StateNotSaved(const std::string& why);                                    // 50000, the stand-in's own
SqlError ChangedDatabase(const std::string& db);                                   // 5701 (information)
SqlError ChangedLanguage(const std::string& language);                             // 5703 (information)
}  // namespace errors

}  // namespace keplo::sqlengine
