#pragma once
// What the local servers' programs share: the port argument and running
// until SIGINT or SIGTERM.

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace peers {

// A decimal port 0..65535 with nothing after it.
inline bool parsePortArgument(const char* text, uint16_t& port)
{
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 65535) return false;
    port = static_cast<uint16_t>(value);
    return true;
}

namespace detail {
inline volatile std::sig_atomic_t& stopFlag()
{
    static volatile std::sig_atomic_t flag = 0;
    return flag;
}
inline void onStopSignal(int)
{
    stopFlag() = 1;
}
} // namespace detail

// Installs the handlers of SIGINT and SIGTERM; call before starting to serve.
inline void catchStopSignals()
{
    std::signal(SIGINT, detail::onStopSignal);
    std::signal(SIGTERM, detail::onStopSignal);
}

// Returns once one of the two signals has arrived.
inline void waitForStopSignal()
{
    while (!detail::stopFlag()) usleep(50 * 1000);
}

} // namespace peers
