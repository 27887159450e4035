#pragma once

#include <optional>

#include "EngineContext.h"
#include "Principal.h"
#include "TdsConnection.h"

namespace keplo::sqlengine {

/// One client connection, served on its own thread: PRELOGIN, LOGIN7, then SQL batches, RPCs and
/// attention signals until the client disconnects. A framing or parsing fault ends the connection.
class Session {
  public:
    Session(const EngineContext& ctx, Socket socket) : ctx_(ctx), conn_(std::move(socket)) {}

    void Run();
    /// Wakes a Run blocked on the socket; callable from another thread.
    void Interrupt() const { conn_.Sock().Shutdown(); }

  private:
    std::optional<Principal> Handshake();
    [[nodiscard]] bool Serve(const Principal& who, const TdsMessage& msg);
    [[nodiscard]] bool Batch(const Principal& who, const TdsMessage& msg);
    [[nodiscard]] bool Rpc(const Principal& who, const TdsMessage& msg);

    const EngineContext& ctx_;
    TdsConnection conn_;
};

}  // namespace keplo::sqlengine
