// Instance-resolver answers arrive from the network: the parser must survive any datagram.
#include <cstddef>
#include <cstdint>
#include <span>

#include "sqlprov/SsrpProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto records = keplo::sqlprov::ParseSsrpResponse(std::span<const uint8_t>(data, size));
    if (records)
        for (const auto& r : *records)
            (void)r.DisplayName();
    return 0;
}
