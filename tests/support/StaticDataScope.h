#pragma once
// Loads the static data with a fixture folder's data/ tables shadowing the
// content pack's, and restores the file search and an empty GameData when it
// goes out of scope.

#include <string>
#include <vector>

#include "Base/Data/Tables/GameData.h"
#include "engine/platform/FileUtils.h"

namespace modeltest {

class StaticDataScope {
public:
    // `fixture`: a folder under tests/model/fixtures.
    explicit StaticDataScope(const std::string& fixture)
    {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        m_oldRoot = files->getAssetRoot();
        m_oldPaths = files->getSearchPaths();
        files->setSearchPaths({std::string(VIRETH_TEST_DATA_DIR) + "/fixtures/" + fixture});
        files->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets");
        GameData::getInstance()->reset();
        GameData::getInstance()->preloadData();
    }
    ~StaticDataScope()
    {
        GameData::getInstance()->reset();
        engine::FileUtils::getInstance()->setAssetRoot(m_oldRoot);
        engine::FileUtils::getInstance()->setSearchPaths(m_oldPaths);
    }
    StaticDataScope(const StaticDataScope&) = delete;
    StaticDataScope& operator=(const StaticDataScope&) = delete;

private:
    std::string m_oldRoot;
    std::vector<std::string> m_oldPaths;
};

} // namespace modeltest
