#pragma once
// Shared set-up for the static data suites: points the file utilities at a
// fixture folder and resets the data store and the settings.

#include "Base/Data/Tables/ConfigData.h"
#include "Base/Data/Tables/GameData.h"

#include <gtest/gtest.h>

#include <string>

std::string fixtureDir(const std::string& name);

// A scratch copy of a fixture folder that tests may change; removed at the end.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& fixture);
    ~ScratchDir();
    const std::string& path() const { return m_path; }
    void write(const std::string& relative, const std::string& text) const;
    void remove(const std::string& relative) const;

private:
    std::string m_path;
};

class DataTest : public ::testing::Test {
protected:
    void TearDown() override;
    // Resets the store and the settings, then serves files from `root` only.
    void useRoot(const std::string& root);
    // useRoot + preloadData.
    void load(const std::string& root);
    GameData* gd() { return GameData::getInstance(); }
};
