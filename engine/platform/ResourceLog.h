#pragma once
// Error lines of the resource readers (sheets, layouts, armatures, plists).
//
// Every line names the file it is about. Lines go to the engine's debug log
// (engine/platform/Log.h) as errors and are kept (the last 64) so that tests
// and tools can read what went wrong.

#include <string>
#include <vector>

namespace engine {

class ResourceLog {
public:
    static void error(const std::string& line);
    static std::vector<std::string> lines();
    static std::string last();
    static void clear();
    // Turns the echo to the debug log on or off (on by default).
    static void setEcho(bool on);
};

} // namespace engine
