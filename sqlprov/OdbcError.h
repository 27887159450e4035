#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Error.h"

namespace keplo::sqlprov {

/// One diagnostic record of the client library.
struct OdbcDiagnostic {
    std::string sqlState;
    int32_t nativeError = 0;
    std::string message;
};

/// A failed database operation with the diagnostics the client library reported (the engine's own
/// error numbers appear as native errors, for example 18456 for a refused login).
class OdbcError : public Error {
  public:
    OdbcError(std::string operation, std::vector<OdbcDiagnostic> diagnostics)
        : Error(std::move(operation), "", Describe(diagnostics)), diagnostics_(std::move(diagnostics)) {}

    const std::vector<OdbcDiagnostic>& Diagnostics() const { return diagnostics_; }
    /// True when any record carries this native error number.
    bool HasNativeError(int32_t number) const {
        for (const auto& d : diagnostics_)
            if (d.nativeError == number)
                return true;
        return false;
    }

  private:
    static std::string Describe(const std::vector<OdbcDiagnostic>& diagnostics) {
        std::string s;
        for (const auto& d : diagnostics) {
            if (!s.empty())
                s += "; ";
            s += "[" + d.sqlState + "] (" + std::to_string(d.nativeError) + ") " + d.message;
        }
        return s.empty() ? "no diagnostic from the driver" : s;
    }

    std::vector<OdbcDiagnostic> diagnostics_;
};

}  // namespace keplo::sqlprov
