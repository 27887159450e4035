#include "Session.h"

#include "ByteReader.h"
#include "LoginHandler.h"
#include "PreLogin.h"
#include "RpcRequest.h"
#include "StatementExecutor.h"
#include "TokenWriter.h"
#include "platform/Text.h"

namespace keplo::sqlengine {
namespace {

void WriteRows(TokenWriter& w, const ResultSet& rs) {
    w.ColumnsNVarChar(rs.columns);
    for (const auto& row : rs.rows)
        w.Row(row);
}

// Every DONE but the last carries "more": a client that sees a final DONE early would take the
// rest of this reply for the answer to its next request.
std::vector<uint8_t> BatchReply(const std::vector<StatementOutcome>& outcomes, const std::string& server) {
    TokenWriter w;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const uint16_t more = i + 1 < outcomes.size() ? kDoneMore : 0;
        const auto& o = outcomes[i];
        if (o.error) {
            w.Error(*o.error, server);
            w.Done(kDoneError | more);
        } else if (o.rows) {
            WriteRows(w, *o.rows);
            w.Done(kDoneCount | more, kCmdSelect, o.rows->rows.size());
        } else {
            w.Done(more);
        }
    }
    if (outcomes.empty())
        w.Done(kDoneFinal);
    return w.Bytes();
}

}  // namespace

void Session::Run() {
    try {
        if (const auto who = Handshake()) {
            while (auto msg = conn_.Read()) {
                if (!Serve(*who, *msg))
                    break;
            }
        }
    } catch (const ProtocolError&) {
        // A malformed message ends the connection.
    }
    // Close at once so the client sees the end; the descriptor itself lives until the thread is reaped.
    conn_.Sock().Shutdown();
}

std::optional<Principal> Session::Handshake() {
    auto msg = conn_.Read();
    if (msg && msg->type == TdsType::PreLogin) {
        if (!conn_.Write(BuildPreLoginReply(msg->payload)))
            return std::nullopt;
        msg = conn_.Read();
    }
    if (!msg || msg->type != TdsType::Login7)
        return std::nullopt;
    LoginHandler login(ctx_, conn_);
    return login.Run(Login7Request::Parse(msg->payload));
}

bool Session::Serve(const Principal& who, const TdsMessage& msg) {
    switch (msg.type) {
        case TdsType::SqlBatch:
            return Batch(who, msg);
        case TdsType::Rpc:
            return Rpc(who, msg);
        case TdsType::Attention: {
            // Every reply is sent whole before the next request is read, so there is nothing left
            // to cancel: acknowledge at once.
            TokenWriter w;
            w.Done(kDoneAttn);
            return conn_.Write(w.Bytes());
        }
        default:
            return false;
    }
}

bool Session::Batch(const Principal& who, const TdsMessage& msg) {
    const std::string sql = Utf16LeToUtf8(SkipAllHeaders(msg.payload));
    if (ctx_.beforeBatch)
        ctx_.beforeBatch(sql);
    StatementExecutor executor(ctx_.catalog, who, ctx_.dataFiles);
    return conn_.Write(BatchReply(executor.RunBatch(sql), ctx_.serverName));
}

bool Session::Rpc(const Principal& who, const TdsMessage& msg) {
    const RpcRequest req = RpcRequest::Parse(SkipAllHeaders(msg.payload));
    TokenWriter w;
    if (req.procedure.empty() || !text::AsciiIEquals(req.procedure, "sp_tables")) {
        const std::string name = req.procedure.empty() ? "#" + std::to_string(req.procedureId) : req.procedure;
        w.Error(errors::ProcedureNotFound(name), ctx_.serverName);
        w.DoneProc(kDoneError);
        return conn_.Write(w.Bytes());
    }
    StatementExecutor executor(ctx_.catalog, who, ctx_.dataFiles);
    const ResultSet rs =
        executor.Tables(req.Value("@table_qualifier"), req.Value("@table_owner"), req.Value("@table_name"));
    WriteRows(w, rs);
    w.DoneInProc(kDoneCount | kDoneMore, kCmdSelect, rs.rows.size());
    w.ReturnStatus(0);
    w.DoneProc(kDoneFinal);
    return conn_.Write(w.Bytes());
}

}  // namespace keplo::sqlengine
