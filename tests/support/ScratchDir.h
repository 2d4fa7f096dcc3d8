/*
 * Makes temporary folders and files through the shell and records log lines in memory. A folder
 * path ends in a slash, so callers append relative names directly, and they remove the tree
 * themselves.
 */
#pragma once
// Per-test scratch folder and log capture for the platform and Lua suites.

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/platform/Log.h"

namespace testsupport {

inline std::string makeScratchDir()
{
    char tmpl[] = "/tmp/vireth-test-XXXXXX";
    const char* dir = ::mkdtemp(tmpl);
    return dir ? std::string(dir) + "/" : std::string("/tmp/");
}

inline void removeTree(const std::string& dir)
{
    // When mkdtemp fails the folder is plain "/tmp/", which this prefix test rejects, so clean-up
    // leaves the shared folder alone.
    if (dir.size() > 5 && dir.rfind("/tmp/vireth-test-", 0) == 0) {
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) {}
    }
}

inline void writeFile(const std::string& path, const std::string& text)
{
    // The path needs a slash: "/tmp/a/b.txt" gives "/tmp/a", created with its parents because
    // ofstream makes no folders.
    std::string dir = path.substr(0, path.rfind('/'));
    std::string cmd = "mkdir -p '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) {}
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Collects every logged line while alive.
class LogCapture {
public:
    LogCapture()
    {
        // The sink holds this object's address, so nested captures must end in reverse order, each
        // restoring the sink it replaced.
        m_old = engine::setLogSink([this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(m_old); }
    bool contains(const std::string& text) const
    {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    engine::LogSink m_old;
};

} // namespace testsupport
