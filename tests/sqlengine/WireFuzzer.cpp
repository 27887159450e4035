// Feeds one input to every parser of client input in the stand-in engine: SQL batches, LOGIN7,
// PRELOGIN, RPC bodies, NTLM messages and instance-resolution requests. Each must either succeed or
// throw its own error type; a crash, an out-of-bounds read or any other exception is a fault.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "sqlengine/ByteReader.h"
#include "sqlengine/Login7Request.h"
#include "sqlengine/Ntlm.h"
#include "sqlengine/PreLogin.h"
#include "sqlengine/RpcRequest.h"
#include "sqlengine/SqlError.h"
#include "sqlengine/SqlParser.h"
#include "sqlengine/SsrpResponder.h"

using namespace keplo::sqlengine;

namespace {

template <typename F>
void Guard(F&& f) {
    try {
        f();
    } catch (const ProtocolError&) {
    } catch (const SqlError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    Guard([&] { (void)SqlParser::Parse(std::string_view(reinterpret_cast<const char*>(data), size)); });
    Guard([&] { (void)SqlParser::Parse(Utf16LeToUtf8(bytes)); });
    Guard([&] { (void)Login7Request::Parse(bytes); });
    Guard([&] { (void)BuildPreLoginReply(bytes); });
    Guard([&] { (void)RpcRequest::Parse(SkipAllHeaders(bytes)); });
    Guard([&] { (void)RpcRequest::Parse(bytes); });
    Guard([&] { (void)ntlm::ParseAuthenticate(bytes); });
    static SsrpResponder responder("FUZZ");
    static const bool once = (responder.AddInstance("KEPLO2012", 1433), true);
    (void)once;
    (void)responder.Answer(bytes);
    return 0;
}
