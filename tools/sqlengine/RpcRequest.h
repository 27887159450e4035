#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace keplo::sqlengine {

/// A remote procedure call: the procedure's name and its parameters. Only character-typed values
/// are decoded; a parameter of another type keeps no value.
struct RpcRequest {
    struct Parameter {
        std::string name;
        std::optional<std::string> value;
    };

    std::string procedure;  ///< empty when called by number
    uint16_t procedureId = 0;
    std::vector<Parameter> params;

    /// Parses the payload after its ALL_HEADERS. Throws ProtocolError when malformed.
    static RpcRequest Parse(std::span<const uint8_t> body);

    /// The value of the parameter named `name` (case-insensitive); nullopt when absent or NULL.
    std::optional<std::string> Value(const std::string& name) const;
};

/// The part of a batch or RPC payload after ALL_HEADERS. Throws ProtocolError.
std::span<const uint8_t> SkipAllHeaders(std::span<const uint8_t> payload);

}  // namespace keplo::sqlengine
