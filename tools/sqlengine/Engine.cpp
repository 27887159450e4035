/*
 * Runs one engine instance. Start loads the catalog, binds the TCP listener and an optional SSRP
 * responder, and starts AcceptLoop on its own thread. Each accepted socket becomes a Connection
 * whose Session runs on a dedicated thread and sets finished when it returns. Reap joins finished
 * threads on each accept, and Stop wakes the accept loop, closes the sockets and then interrupts
 * and joins every remaining connection.
 */
#include "Engine.h"

#include <atomic>

#include "PeerCredentials.h"
#include "Session.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"

namespace keplo::sqlengine {

// finished is atomic because the session thread writes it while the accept thread reads it in
// Reap.
struct Engine::Connection {
    std::unique_ptr<Session> session;
    std::thread thread;
    std::atomic<bool> finished{false};
};

namespace {

EngineContext MakeContext(Catalog& catalog, const EngineOptions& o) {
    const std::string machine = o.machineName.empty() ? peer::MachineName() : o.machineName;
    // Without a supplied lookup, the peer owner comes from peer::LoopbackPeerUid.
    auto peerUid = o.peerUid ? o.peerUid : &peer::LoopbackPeerUid;
    return EngineContext{catalog,
                         machine + "\\" + o.instanceName,
                         machine,
                         o.adminUids,
                         std::move(peerUid),
                         DataFileResolver(o.winePrefix),
                         o.beforeBatch};
}

}  // namespace

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      catalog_(options_.stateFolder, options_.saPassword),
      ctx_(MakeContext(catalog_, options_)) {}

Engine::~Engine() {
    Stop();
}

void Engine::Start() {
    // The folder must exist before Load reads the state file from it.
    if (!platform::ForceDirectories(options_.stateFolder)) {
        throw Error("Cannot create the state folder", options_.stateFolder, "");
    }
    catalog_.Load();
    listener_ = Socket::ListenTcp(options_.port);
    // The port is read back so that a requested port of 0 reports the one actually bound.
    port_ = listener_.LocalPort();
    if (options_.ssrpPort) {
        ssrp_ = std::make_unique<SsrpResponder>(ctx_.machineName);
        ssrp_->AddInstance(options_.instanceName, port_);
        ssrp_->Start(*options_.ssrpPort);
    }
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

void Engine::Stop() {
    // No running accept thread means never started or already stopped, so a second Stop, including
    // the one from the destructor, does nothing.
    if (!acceptThread_.joinable())
        return;
    // AcceptLoop ends when the wake pipe fires; the join must come before Reap(true) so no
    // connection is added while every connection is being reaped.
    wake_.Wake();
    acceptThread_.join();
    listener_.Close();
    if (ssrp_)
        ssrp_->Stop();
    Reap(true);
}

void Engine::AcceptLoop() {
    while (wake_.WaitReadable(listener_.Fd())) {
        auto socket = listener_.Accept();
        // Reaping here, before the null check, clears finished threads even when an accept fails.
        Reap(false);
        if (!socket)
            continue;
        auto conn = std::make_unique<Connection>();
        conn->session = std::make_unique<Session>(ctx_, std::move(*socket));
        Connection* c = conn.get();
        std::lock_guard lock(connectionsMutex_);
        connections_.push_back(std::move(conn));
        // The thread starts while connectionsMutex_ is held, so Reap cannot take this Connection
        // and join it before its thread member is assigned.
        c->thread = std::thread([c] {
            c->session->Run();
            c->finished = true;
        });
    }
}

// Joins finished connection threads; with `all`, interrupts and joins every one.
void Engine::Reap(bool all) {
    // Threads are joined after the lock is released, so a session ending meanwhile cannot deadlock
    // against the mutex.
    std::list<std::unique_ptr<Connection>> done;
    {
        std::lock_guard lock(connectionsMutex_);
        for (auto it = connections_.begin(); it != connections_.end();) {
            // Interrupt asks the session to stop so that the join below can return.
            if (all)
                (*it)->session->Interrupt();
            if (all || (*it)->finished) {
                done.push_back(std::move(*it));
                it = connections_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& c : done)
        c->thread.join();
}

}  // namespace keplo::sqlengine
