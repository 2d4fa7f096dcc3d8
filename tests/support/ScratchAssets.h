#pragma once
// A scratch folder that the engine's file utilities read assets from for the
// life of the object (no search paths); the previous root and search paths
// come back, and the folder is removed, when it goes.

#include <string>
#include <vector>

#include "support/ScratchDir.h"
#include "engine/platform/FileUtils.h"

namespace testsupport {

class ScratchAssets {
public:
    ScratchAssets() : dir(makeScratchDir()), m_fu(engine::FileUtils::getInstance())
    {
        m_savedRoot = m_fu->getAssetRoot();
        m_savedPaths = m_fu->getSearchPaths();
        m_fu->setAssetRoot(dir);
        m_fu->setSearchPaths({});
        m_fu->purgeCachedEntries();
    }
    ~ScratchAssets()
    {
        m_fu->setAssetRoot(m_savedRoot);
        m_fu->setSearchPaths(m_savedPaths);
        m_fu->purgeCachedEntries();
        removeTree(dir);
    }
    ScratchAssets(const ScratchAssets&) = delete;
    ScratchAssets& operator=(const ScratchAssets&) = delete;

    // Writes a file under the folder, making its folders.
    void write(const std::string& relative, const std::string& text) const { writeFile(dir + relative, text); }

    const std::string dir; // ends with "/"

private:
    engine::FileUtils* m_fu;
    std::string m_savedRoot;
    std::vector<std::string> m_savedPaths;
};

} // namespace testsupport
