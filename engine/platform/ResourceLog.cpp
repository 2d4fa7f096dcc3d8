/*
 * Keeps recent error lines in a bounded queue and can echo each one to the log. One mutex guards
 * the queue and the echo flag, and readers receive copies.
 */
#include "engine/platform/ResourceLog.h"

#include "engine/platform/Log.h"

#include <deque>
#include <mutex>

namespace engine {

namespace {
std::mutex g_mutex;
std::deque<std::string> g_lines;
bool g_echo = true;
constexpr size_t kKeep = 64;
} // namespace

void ResourceLog::error(const std::string& line)
{
    bool echo;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Copied so that logMessage runs after the lock is released; a log sink can then call
        // lines() or last() without deadlock.
        echo = g_echo;
        g_lines.push_back(line);
        while (g_lines.size() > kKeep) g_lines.pop_front();
    }
    if (echo) logMessage(LogLevel::Error, line);
}

std::vector<std::string> ResourceLog::lines()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return std::vector<std::string>(g_lines.begin(), g_lines.end());
}

std::string ResourceLog::last()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_lines.empty() ? std::string() : g_lines.back();
}

void ResourceLog::clear()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lines.clear();
}

void ResourceLog::setEcho(bool on)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_echo = on;
}

} // namespace engine
