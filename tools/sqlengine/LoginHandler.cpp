/*
 * Answers a client's LOGIN7 on one connection, either by SQL password through the Catalog or by an
 * NTLM exchange checked against the local owner of the client's socket. Both paths end in Admit,
 * which writes the environment, info and acknowledgement tokens and returns the principal, or in
 * Refuse, which writes errors and returns nullopt. A nullopt without tokens sent means the
 * connection failed to read or write.
 */
#include "LoginHandler.h"

#include <random>

#include "Ntlm.h"
#include "PeerCredentials.h"
#include "TokenWriter.h"
#include "platform/Text.h"

namespace keplo::sqlengine {
namespace {

constexpr uint32_t kTds74 = 0x74000004;

std::array<uint8_t, 8> RandomChallenge() {
    std::random_device rd;
    std::array<uint8_t, 8> c{};
    for (auto& b : c)
        b = static_cast<uint8_t>(rd());
    return c;
}

}  // namespace

std::optional<Principal> LoginHandler::Run(const Login7Request& req) {
    // The client's packet size is set before any reply, so every write below uses it.
    conn_.SetPacketSize(req.packetSize);
    return req.integratedSecurity ? WindowsLogin(req) : SqlLogin(req);
}

std::optional<Principal> LoginHandler::SqlLogin(const Login7Request& req) {
    const auto login = ctx_.catalog.CheckPassword(req.userName, req.password);
    if (!login)
        return Refuse({errors::LoginFailed(req.userName)});
    return Admit(Principal{login->name, false}, req, login->defaultDatabase);
}

std::optional<Principal> LoginHandler::WindowsLogin(const Login7Request& req) {
    // Anything but an NTLM negotiate token is refused at once, before a challenge is sent.
    if (!ntlm::IsNegotiate(req.sspi))
        return Refuse({errors::UntrustedDomain()});
    TokenWriter challenge;
    challenge.Sspi(ntlm::BuildChallenge(ctx_.machineName, RandomChallenge()));
    if (!conn_.Write(challenge.Bytes()))
        return std::nullopt;

    const auto reply = conn_.Read();
    if (!reply || reply->type != TdsType::Sspi)
        return std::nullopt;
    const ntlm::Identity id = ntlm::ParseAuthenticate(reply->payload);
    // Used only in the error message, for example "HOST\\bob", or "bob" with no domain.
    const std::string shown = id.domain.empty() ? id.user : id.domain + "\\" + id.user;

    const auto uid = ctx_.peerUid(conn_.Sock().PeerPort(), conn_.Sock().LocalPort());
    const auto account = uid ? peer::AccountName(*uid) : std::nullopt;
    // An empty domain, ".", or the machine name in any case counts as the local domain.
    const bool localDomain = id.domain.empty() || id.domain == "." || text::AsciiIEquals(id.domain, ctx_.machineName);
    // The login is admitted only when the socket's owner uid is known and has an account name,
    // that name equals the NTLM user case-insensitively, and the uid is in adminUids.
    const bool admitted =
        uid && account && localDomain && text::AsciiIEquals(*account, id.user) && ctx_.adminUids.count(*uid) != 0;
    if (!admitted)
        return Refuse({errors::LoginFailed(shown)});
    return Admit(Principal{ctx_.machineName + "\\" + *account, true}, req, "master");
}

std::optional<Principal> LoginHandler::Admit(Principal who, const Login7Request& req,
                                             const std::string& defaultDatabase) {
    // An explicitly requested database that does not exist refuses the login. Only a missing
    // default falls back to master.
    std::string database = req.database.empty() ? defaultDatabase : req.database;
    if (!ctx_.catalog.DatabaseExists(database)) {
        if (!req.database.empty()) {
            return Refuse({errors::CannotOpenDatabase(req.database), errors::LoginFailed(who.name)});
        }
        database = "master";  // a login whose default database went away lands in master
    }
    TokenWriter w;
    w.EnvChange(1, database, "master");
    w.Info(errors::ChangedDatabase(database), ctx_.serverName);
    w.CollationChange();
    w.EnvChange(2, "us_english", "");
    w.Info(errors::ChangedLanguage("us_english"), ctx_.serverName);
    // The version is capped, for example a client sending 0x75000000 gets 0x74000004.
    w.LoginAck(std::min(req.tdsVersion, kTds74), "keplo-sqlengine");
    const std::string size = std::to_string(conn_.PacketSize());
    // Reports the size the connection actually uses, with 4096 as the old value.
    w.EnvChange(4, size, "4096");
    w.Done(kDoneFinal);
    if (!conn_.Write(w.Bytes()))
        return std::nullopt;
    return who;
}

std::optional<Principal> LoginHandler::Refuse(std::initializer_list<SqlError> errs) {
    TokenWriter w;
    for (const auto& e : errs)
        w.Error(e, ctx_.serverName);
    w.Done(kDoneError);
    (void)conn_.Write(w.Bytes());
    return std::nullopt;
}

}  // namespace keplo::sqlengine
