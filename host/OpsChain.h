#pragma once
// The operations SDK's start-up chain on the desktop (--ops-chain): started
// once the start scene runs, it goes through the device check, the login and
// start-game dialogs (tapped through the input script), both updates and the
// announcements, and prints the game server and account it ends with. The
// connection to the game server is the start scene's own work, not done here.

#include <string>

namespace host {

// "HOST:PORT" as the operations server's address; false for anything else.
bool setOpsServer(const std::string& text);

class OpsChain {
public:
    // Starts the chain when the start scene is on top with its world.
    void step(unsigned long frame);
    bool started() const { return m_started; }

private:
    bool m_started = false;
};

} // namespace host
