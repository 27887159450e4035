#include "PreLogin.h"

#include "ByteReader.h"

namespace keplo::sqlengine {
namespace {

// Walks the option table (token, offset, length) up to its terminator, checking every field lies
// inside the message.
void CheckOptionTable(std::span<const uint8_t> request) {
    ByteReader r(request);
    for (;;) {
        const uint8_t token = r.U8();
        if (token == 0xFF)
            return;
        const uint16_t offset = r.U16BigEndian();
        const uint16_t length = r.U16BigEndian();
        (void)r.At(offset, length);
    }
}

}  // namespace

std::vector<uint8_t> BuildPreLoginReply(std::span<const uint8_t> request) {
    CheckOptionTable(request);
    return {
        // option table: VERSION @26 len 6, ENCRYPTION @32 len 1, INSTOPT @33 len 1, THREADID @34 len 0,
        // MARS @34 len 1, terminator
        0x00, 0x00, 0x1A, 0x00, 0x06,        //
        0x01, 0x00, 0x20, 0x00, 0x01,        //
        0x02, 0x00, 0x21, 0x00, 0x01,        //
        0x03, 0x00, 0x22, 0x00, 0x00,        //
        0x04, 0x00, 0x22, 0x00, 0x01,        //
        0xFF,                                //
        0x0B, 0x00, 0x08, 0x34, 0x00, 0x00,  // 11.0.2100, sub-build 0
        0x02,                                // encryption not supported
        0x00,                                // instance accepted
        0x00,                                // MARS off
    };
}

}  // namespace keplo::sqlengine
