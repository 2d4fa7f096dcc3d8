#pragma once
// Start-up suites: a scratch copy of the content pack as the asset root, a
// writable folder beside it, a fixed clock, the engine log captured, and every
// process-wide piece the launch touches put back between tests.

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {
class Scene;
} // namespace engine

class StartupTest : public ::testing::Test {
public:
    static constexpr std::time_t kClock = 1700000000; // the device clock in these tests

protected:
    void SetUp() override;
    void TearDown() override;

    // Forgets the director, the delegate, the Lua engine, the data and the
    // stand-ins' records (the scratch folder stays).
    void resetProcess();

    // Plays the load hook and the renderer start entry with a frame size.
    void launch(int width = 480, int height = 800);
    void step(int frames);
    std::string runningSceneName();

    // Files of the scratch asset root.
    void writeAsset(const std::string& relative, const std::string& text);
    void removeAsset(const std::string& relative);

    // Captured log lines, in order; the ones starting with a prefix.
    std::vector<std::string> logLines(const std::string& prefix = "") const;
    void clearLog() { m_log.clear(); }

    std::string m_root;   // scratch folder
    std::string m_assets; // its asset root, ending with "/"
    std::vector<std::string> m_log;
};

::testing::AssertionResult sameColor(const engine::Color3B& a, const engine::Color3B& b);
