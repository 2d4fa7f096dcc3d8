/*
 * Turns seconds into count-down text and finds exploration records by name or index, answering
 * null when nothing matches.
 */
#include "System/Screens/ExploreShared.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/SideTables.h"
#include "Base/App/Util.h"
#include "engine/platform/Log.h"

namespace explore {

std::string timeIntoStr(int seconds)
{
    if (seconds < 0) seconds = 0;
    // 3725 seconds gives 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so "01:02:05".
    return Util::createString("%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

const Explore_ResourceData* findResource(const std::string& name, const char* who)
{
    for (const Explore_ResourceData& row : GameData::getInstance()->getExplore_ResourceTable())
        if (row.name == name) return &row;
    engine::logError("%s: no explore resource row %s", who, name.c_str());
    return nullptr;
}

ExploreModel::StarInfo* starAt(int starIndex)
{
    ExploreModel::Stars& stars = ExploreModel::getInstance()->stars;
    if (starIndex < 0 || starIndex >= static_cast<int>(stars.size())) return nullptr;
    // Points into the model's own list, so a caller edits the live record and should not keep the
    // pointer while that list changes.
    return &stars[static_cast<size_t>(starIndex)];
}

ExploreModel::StarResource* resourceAt(int starIndex, int resIndex)
{
    ExploreModel::StarInfo* star = starAt(starIndex);
    if (!star || resIndex < 0 || resIndex >= ExploreModel::kSiteCount) return nullptr;
    return &star->resources[static_cast<size_t>(resIndex)];
}

} // namespace explore
