// keplo_bench_proxy UPSTREAM_PORT [DELAY_MS [MBIT_PER_SECOND]]: relays 127.0.0.1:<printed port> to
// 127.0.0.1:UPSTREAM_PORT, holding every byte DELAY_MS (40) in each direction and passing at most
// MBIT_PER_SECOND (100) each way. Prints the port it listens on, then runs until it is ended.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "LatencyProxy.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: keplo_bench_proxy UPSTREAM_PORT [DELAY_MS [MBIT_PER_SECOND]]\n");
        return 2;
    }
    keplo::bench::LatencyProxy::Options o;
    if (argc > 2)
        o.delayMs = std::atoi(argv[2]);
    if (argc > 3)
        o.bitsPerSecond = std::atof(argv[3]) * 1e6;
    const auto upstream = static_cast<uint16_t>(std::atoi(argv[1]));
    keplo::bench::LatencyProxy proxy(upstream, o);
    std::printf("%u\n", static_cast<unsigned>(proxy.Port()));
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
