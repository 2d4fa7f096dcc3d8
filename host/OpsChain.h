#pragma once
// The operations SDK's start-up chain on the desktop (--ops-chain). The start
// scene starts the chain itself and, when it ends, connects to the game
// server and loads the player's state; the desktop has no outside account
// provider, so this only answers the Java side's login-type question with
// "guest" before the first frame. The input script taps through the login
// and start-game dialogs.

#include <string>

namespace host {

// "HOST:PORT" as the operations server's address; false for anything else.
bool setOpsServer(const std::string& text);

// Guest login only; call before the first frame.
void prepareOpsChain();

} // namespace host
