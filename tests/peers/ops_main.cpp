// vireth_ops_server: the local operations server for the desktop run.
//   vireth_ops_server [--port 15703] [--data DIR] [--files DIR]
// Answers each action from the answer files in DIR (default: the bundled
// tests/peers/ops_data), serves GET files from the files folder, listens on
// 127.0.0.1 only and stops on SIGINT or SIGTERM.

#include <cstdio>
#include <string>

#include "OpsServer.h"
#include "PeerProgram.h"

#ifndef VIRETH_OPS_SERVER_DATA
#define VIRETH_OPS_SERVER_DATA ""
#endif

int main(int argc, char** argv)
{
    peers::OpsServer::Options options;
    options.port = 15703;
    options.dataDir = VIRETH_OPS_SERVER_DATA;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            if (!peers::parsePortArgument(argv[++i], options.port)) {
                std::fprintf(stderr, "vireth_ops_server: bad port\n");
                return 2;
            }
        } else if (arg == "--data" && i + 1 < argc) {
            options.dataDir = argv[++i];
        } else if (arg == "--files" && i + 1 < argc) {
            options.filesDir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--port 15703] [--data DIR] [--files DIR]\n", argv[0]);
            return 2;
        }
    }
    peers::catchStopSignals();
    peers::OpsServer server(options);
    std::string error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "vireth_ops_server: %s\n", error.c_str());
        return 1;
    }
    std::printf("vireth_ops_server listening on %s:%u\n", server.host().c_str(), static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    peers::waitForStopSignal();
    server.stop();
    std::printf("vireth_ops_server stopped after %zu requests\n", server.requestCount());
    return 0;
}
