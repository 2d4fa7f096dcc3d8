// vireth_game_server: the local game server for the desktop run.
//   vireth_game_server [--host 127.0.0.1] [--port 7301] [--data DIR]
// Answers each command from the answer files in DIR (default: the bundled
// tests/peers/data), every other command with an empty success.

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "GameServer.h"
#include "PeerProgram.h"

#ifndef VIRETH_GAME_SERVER_DATA
#define VIRETH_GAME_SERVER_DATA ""
#endif

int main(int argc, char** argv)
{
    peers::GameServer::Options options;
    options.port = 7301;
    options.dataDir = VIRETH_GAME_SERVER_DATA;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--host" && i + 1 < argc) {
            options.host = argv[++i];
        } else if (arg == "--port" && i + 1 < argc) {
            if (!peers::parsePortArgument(argv[++i], options.port)) {
                std::fprintf(stderr, "bad port\n");
                return 2;
            }
        } else if (arg == "--data" && i + 1 < argc) {
            options.dataDir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--host 127.0.0.1] [--port N] [--data DIR]\n", argv[0]);
            return 2;
        }
    }
    peers::GameServer server(options);
    std::string error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "vireth_game_server: %s\n", error.c_str());
        return 1;
    }
    peers::catchStopSignals();
    std::printf("vireth_game_server listening on %s:%u\n", server.host().c_str(), static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    peers::waitForStopSignal();
    server.stop();
    std::printf("vireth_game_server stopped after %zu requests\n", server.frameCount());
    // How many requests of each command came, so a test can count a report.
    std::map<int, int> byCommand;
    for (const peers::RecordedFrame& frame : server.frames())
        if (frame.parsed) ++byCommand[frame.envelope.commandid()];
    for (const auto& entry : byCommand) std::printf("command %d: %d request(s)\n", entry.first, entry.second);
    return 0;
}
