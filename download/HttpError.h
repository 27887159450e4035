#pragma once

#include <string>

#include "platform/Error.h"

namespace keplo::download {

/// An error raised by THttpClient. The message is what the user sees: the status line for a
/// non-success answer, "Socket error N\r\n<description>" for socket failures, or a short sentence.
class HttpError : public Error {
  public:
    enum class Kind {
        Protocol,          ///< the server answered with a non-success status
        Socket,            ///< resolving, connecting, sending or receiving failed (time-outs too)
        ConnectionClosed,  ///< the server closed the connection before the answer was complete
        ClosedByClient,    ///< the connection was closed from an event handler during the transfer
        UnknownProtocol,   ///< the URL's scheme cannot be served
        BadResponse,       ///< the answer breaks the protocol or a limit
    };

    HttpError(Kind kind, std::string message, int errorCode = 0, std::string errorMessage = {})
        : Error(message), kind_(kind), errorCode_(errorCode), errorMessage_(std::move(errorMessage)) {}

    Kind GetKind() const { return kind_; }
    /// The status code for protocol errors, the system's error number for socket errors, else 0.
    int ErrorCode() const { return errorCode_; }
    /// The body of a non-success answer, as text (possibly cut to a bounded size).
    const std::string& ErrorMessage() const { return errorMessage_; }

  private:
    Kind kind_;
    int errorCode_;
    std::string errorMessage_;
};

}  // namespace keplo::download
