// keplo-sqlengine: runs one stand-in database engine instance until SIGINT or SIGTERM.
//
//   keplo-sqlengine --instance NAME --state DIR [--port N] [--ssrp-port N] [--sa-password PW]
//                   [--admin-uid UID]... [--no-ssrp]
//
// Once ready it prints two lines on standard output:
//   listening on 127.0.0.1:PORT       (TCP, the tabular data stream)
//   ssrp on 127.0.0.1:PORT            (UDP, instance resolution; absent with --no-ssrp)
// Port 0 (the default for both) picks a free port. --admin-uid may be repeated; without it the
// administrator set is {0}. Started for Windows programs under Wine (WINEPREFIX set), it finds the files
// they attach on that prefix's drives ("C:\..."), as an engine beside them on Windows would.
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>

#include "Engine.h"

namespace {

using keplo::sqlengine::Engine;
using keplo::sqlengine::EngineOptions;

int Usage(const char* why) {
    std::cerr << "keplo-sqlengine: " << why << "\n"
              << "usage: keplo-sqlengine --instance NAME --state DIR [--port N] [--ssrp-port N | --no-ssrp]\n"
              << "                       [--sa-password PW] [--admin-uid UID]...\n";
    return 2;
}

template <typename T>
bool Number(std::string_view s, T& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Fills `o` from the command line; an error text, or nullptr when the arguments are good.
const char* ParseArgs(int argc, char** argv, EngineOptions& o) {
    bool explicitAdmins = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--no-ssrp") {
            o.ssrpPort.reset();
            continue;
        }
        if (i + 1 >= argc)
            return "missing value after an option";
        const std::string_view v = argv[++i];
        uint16_t port = 0;
        uint32_t uid = 0;
        if (a == "--instance") {
            o.instanceName = v;
        } else if (a == "--state") {
            o.stateFolder = v;
        } else if (a == "--port") {
            if (!Number(v, port))
                return "bad --port";
            o.port = port;
        } else if (a == "--ssrp-port") {
            if (!Number(v, port))
                return "bad --ssrp-port";
            o.ssrpPort = port;
        } else if (a == "--sa-password") {
            o.saPassword = v;
        } else if (a == "--admin-uid") {
            if (!Number(v, uid))
                return "bad --admin-uid";
            if (!explicitAdmins)
                o.adminUids.clear();
            explicitAdmins = true;
            o.adminUids.insert(uid);
        } else {
            return "unknown option";
        }
    }
    if (o.instanceName.empty() || o.stateFolder.empty())
        return "--instance and --state are required";
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    EngineOptions options;
    options.instanceName.clear();
    if (const char* prefix = std::getenv("WINEPREFIX"))
        options.winePrefix = prefix;
    if (const char* why = ParseArgs(argc, argv, options))
        return Usage(why);

    // Block the stop signals before any thread starts, then wait for one on this thread.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);

    Engine engine(options);
    try {
        engine.Start();
    } catch (const std::exception& e) {
        std::cerr << "keplo-sqlengine: " << e.what() << "\n";
        return 1;
    }
    std::cout << "listening on 127.0.0.1:" << engine.Port() << "\n";
    if (engine.SsrpPort() != 0)
        std::cout << "ssrp on 127.0.0.1:" << engine.SsrpPort() << "\n";
    std::cout.flush();

    int sig = 0;
    sigwait(&stop, &sig);
    engine.Stop();
    return 0;
}
