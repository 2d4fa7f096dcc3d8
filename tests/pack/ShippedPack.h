#pragma once
// The shipped content pack (assets/) as the asset root of a test: its
// element classes registered and its static data loaded; the roots, caches
// and data put back afterwards.

#include <string>
#include <vector>

#include "Base/App/FileCache.h"
#include "Base/Data/Tables/GameData.h"
#include "System/GameSetup.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "support/ContentPack.h"

class ShippedPack {
public:
    void load()
    {
        m_savedRoot = engine::FileUtils::getInstance()->getAssetRoot();
        m_savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
        GameSetup::registerElementClasses();
        GameData::getInstance()->reset();
        testsupport::loadContentPack();
        GameData::getInstance()->preloadData();
    }
    // Before the fixture's own tear-down: the director and the caches, which hold their own references.
    static void releaseCaches()
    {
        engine::Director::destroyInstance();
        FileCache::clear();
        engine::TextureCache::getInstance()->removeAllTextures();
    }
    // After it: the data and the roots as they were.
    void restore()
    {
        GameData::getInstance()->reset();
        engine::FileUtils::getInstance()->setAssetRoot(m_savedRoot);
        engine::FileUtils::getInstance()->setSearchPaths(m_savedPaths);
    }

private:
    std::string m_savedRoot;
    std::vector<std::string> m_savedPaths;
};
