/*
 * Puts the shared data store and settings into a known state for each test. useRoot clears both
 * before it switches the asset root, load then reads the tables, and TearDown clears them again so
 * that nothing leaks into the next test. ScratchDir supplies a root that a test may edit between
 * loads.
 */
#include "DataTestSupport.h"

#include "engine/platform/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

std::string fixtureDir(const std::string& name)
{
    return std::string(VIRETH_TEST_DATA_DIR) + "/fixtures/" + name;
}

ScratchDir::ScratchDir(const std::string& fixture)
{
    std::string tmpl = (fs::temp_directory_path() / "vireth_data_XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer.
    char* made = ::mkdtemp(tmpl.data());
    m_path = made ? made : tmpl;
    fs::copy(fixtureDir(fixture), m_path, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

ScratchDir::~ScratchDir()
{
    // The error_code form reports failure without throwing, as a destructor must not throw.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

void ScratchDir::write(const std::string& relative, const std::string& text) const
{
    std::ofstream out(m_path + "/" + relative, std::ios::binary | std::ios::trunc);
    out << text;
}

void ScratchDir::remove(const std::string& relative) const
{
    std::error_code ec;
    fs::remove_all(m_path + "/" + relative, ec);
}

void DataTest::useRoot(const std::string& root)
{
    GameData::getInstance()->reset();
    ConfigData::resetDefaults();
    engine::FileUtils::getInstance()->setSearchPaths({});
    engine::FileUtils::getInstance()->setAssetRoot(root);
}

void DataTest::load(const std::string& root)
{
    useRoot(root);
    GameData::getInstance()->preloadData();
}

void DataTest::TearDown()
{
    GameData::getInstance()->reset();
    ConfigData::resetDefaults();
}
