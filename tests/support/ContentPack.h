#pragma once
// The bundled content pack for tests: its element and watcher groups read
// from the source tree's "assets/", and the process-wide resource caches
// that showing its visuals fills, emptied before a test counts live objects.

#include <string>

#include "Base/App/FileCache.h"
#include "Base/Data/Tables/GameData.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/LayoutAction.h"

namespace testsupport {

// Loads the element and watcher group lists found through the current search
// paths and asset root.
inline void loadGroupLists()
{
    GameData* gd = GameData::getInstance();
    gd->loadElementGroup("newData/data_elementgroup.json");
    gd->loadWatcherGroup("newData/data_watchergroup.json");
}

// Forgets every table and group, then reads the tables and the group lists
// again through the current search paths.
inline void reloadStaticData()
{
    GameData::getInstance()->reset();
    GameData::getInstance()->preloadData();
    loadGroupLists();
}

// Reads assets from the source tree (no search paths) and loads the pack's
// group lists.
inline void loadContentPack()
{
    engine::FileUtils::getInstance()->setSearchPaths({});
    engine::FileUtils::getInstance()->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets/");
    loadGroupLists();
}

// The file cache's prototypes, armature data, textures and the layouts'
// actions go.
inline void releaseResourceCaches()
{
    FileCache::clear();
    engine::ArmatureDataManager::getInstance()->purge();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::ui::LayoutActionManager::getInstance()->releaseActions();
}

} // namespace testsupport
