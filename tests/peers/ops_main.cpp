// vireth_ops_server: the local operations server for the desktop run.
//   vireth_ops_server [--port 15703] [--data DIR] [--files DIR]
// Answers each action from the answer files in DIR (default: the bundled
// tests/peers/ops_data), serves GET files from the files folder, listens on
// 127.0.0.1 only and stops on SIGINT or SIGTERM.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "OpsServer.h"

#ifndef VIRETH_OPS_SERVER_DATA
#define VIRETH_OPS_SERVER_DATA ""
#endif

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    peers::OpsServer::Options options;
    options.port = 15703;
    options.dataDir = VIRETH_OPS_SERVER_DATA;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            long port = std::strtol(argv[++i], &end, 10);
            if (!end || *end != '\0' || port < 0 || port > 65535) {
                std::fprintf(stderr, "vireth_ops_server: bad port\n");
                return 2;
            }
            options.port = static_cast<uint16_t>(port);
        } else if (arg == "--data" && i + 1 < argc) {
            options.dataDir = argv[++i];
        } else if (arg == "--files" && i + 1 < argc) {
            options.filesDir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--port 15703] [--data DIR] [--files DIR]\n", argv[0]);
            return 2;
        }
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    peers::OpsServer server(options);
    std::string error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "vireth_ops_server: %s\n", error.c_str());
        return 1;
    }
    std::printf("vireth_ops_server listening on %s:%u\n", server.host().c_str(), static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    while (!g_stop) {
        usleep(50 * 1000);
    }
    server.stop();
    std::printf("vireth_ops_server stopped after %zu requests\n", server.requestCount());
    return 0;
}
