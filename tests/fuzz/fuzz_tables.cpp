// Every table reader through the data loader. The first byte picks which of
// the files the loader asks for (tables, settings, channel files, group
// registries and the group files they name) reads the rest of the input; the
// others are missing, so each input costs one reader and the loader's
// handling of the missing ones.

#include "FuzzSupport.h"

#include "Base/Data/Tables/GameData.h"
#include "engine/platform/FileUtils.h"

#include <map>

static std::string g_input;
static std::map<std::string, unsigned> g_order; // file -> the order it was first asked for
static unsigned g_chosen = 0;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet();
    g_input = fuzz::scratchDir() + "input.json";
    auto* files = engine::FileUtils::getInstance();
    files->setSearchPaths({});
    files->setAssetRoot(fuzz::scratchDir() + "pack/");
    files->setLookupHook([](const std::string& path) {
        auto it = g_order.emplace(path, static_cast<unsigned>(g_order.size())).first;
        return it->second == g_chosen ? g_input : fuzz::scratchDir() + "missing";
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    g_chosen = data[0] % 40u;
    fuzz::writeFile(g_input, fuzz::text(data + 1, size - 1));
    engine::FileUtils::getInstance()->purgeCachedEntries();
    GameData* gd = GameData::getInstance();
    gd->reset();
    gd->preloadData();
    // The group registries name files that the loader reads on demand.
    const std::vector<std::string> elementGroups = gd->getElementGroupNames();
    for (size_t i = 0; i < elementGroups.size() && i < 4; ++i) gd->getElementGroup(elementGroups[i]);
    const std::vector<std::string> watcherGroups = gd->getWatcherGroupNames();
    for (size_t i = 0; i < watcherGroups.size() && i < 4; ++i) gd->loadWatcherGroupData(watcherGroups[i]);
    gd->reset();
    fuzz::endOfInput();
    return 0;
}
