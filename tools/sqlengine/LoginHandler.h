#pragma once

#include <optional>

#include "EngineContext.h"
#include "Login7Request.h"
#include "Principal.h"
#include "TdsConnection.h"

namespace keplo::sqlengine {

/// Decides a LOGIN7 and writes the answer. SQL logins are checked against the catalog. A Windows
/// login (NTLM on loopback) is admitted when the account named in the NTLM AUTHENTICATE message is
/// the owner of the client's socket, as the kernel reports it, and that owner is in the administrator
/// set; the NTLM response itself is not verified, since the kernel already vouches for the caller.
class LoginHandler {
  public:
    LoginHandler(const EngineContext& ctx, TdsConnection& conn) : ctx_(ctx), conn_(conn) {}

    /// The principal when the login succeeded; nullopt after a refusal (already sent) or when the
    /// client went away.
    std::optional<Principal> Run(const Login7Request& req);

  private:
    std::optional<Principal> SqlLogin(const Login7Request& req);
    std::optional<Principal> WindowsLogin(const Login7Request& req);
    std::optional<Principal> Admit(Principal who, const Login7Request& req, const std::string& defaultDatabase);
    std::optional<Principal> Refuse(std::initializer_list<SqlError> errors);

    const EngineContext& ctx_;
    TdsConnection& conn_;
};

}  // namespace keplo::sqlengine
