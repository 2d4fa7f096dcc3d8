/*
 * Shows one planet resource's state, number and expected output. setall binds the slot, finds its
 * table row, draws once and starts a one-second timer. Each tick runs show, which fetches planet
 * and slot again from the exploration model, so neither pointer is held between ticks.
 */
#include "System/Screens/ResourceState.h"

#include <algorithm>

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/SideTables.h"
#include "Base/App/Util.h"
#include "System/Screens/FeatureHelpers.h"
#include "System/Model/ExploreModel.h"
#include "System/Screens/ExploreShared.h"
#include "engine/platform/Log.h"

namespace {

const char* const kElement = "uic/ResourceState";
const char* const kTimerKey = "ResourceState::mutUpdate";

struct StateLook {
    const char* text;
    engine::Color3B colour;
};

// By status 0 to 3.
const StateLook kLooks[] = {
    {"未开采", engine::Color3B(255, 0, 0)},
    {"开采中", engine::Color3B(20, 138, 255)},
    {"可收集", engine::Color3B(20, 255, 90)},
    {"已收取", engine::Color3B(255, 255, 255)},
};

} // namespace

ResourceState* ResourceState::create(UIElement* owner, engine::ui::Widget* widget)
{
    return feature::createIn<ResourceState>(owner, widget, kElement, "ResourceState");
}

// Counts whole production units by status. With prod_time 10 a unit is 600 s: status 0 with 3700 s
// until destroyTime gives 6; status 1 with total_time 60, mined 2000 s before destroyTime, gives
// min(3600, 2000) / 600 = 3; status 2 or 3 gives 60 / 10 = 6, whatever the times.
int ResourceState::expectedOutput(int status, const Explore_ResourceData* row, int destroyTime, int mineTime, int now)
{
    if (!row || row->prod_time <= 0) return 0;
    const long long unit = static_cast<long long>(row->prod_time) * 60;
    switch (status) {
    case 0: return static_cast<int>((static_cast<long long>(destroyTime) - now) / unit);
    case 1:
        return static_cast<int>(
            std::min(static_cast<long long>(row->total_time) * 60, static_cast<long long>(destroyTime) - mineTime) /
            unit);
    case 2:
    case 3: return row->total_time / row->prod_time;
    default: return 0;
    }
}

void ResourceState::setDataByName(const std::string& name)
{
    m_resData = explore::findResource(name, "ResourceState");
}

void ResourceState::setall(int starIndex, int resIndex)
{
    m_starIndex = starIndex;
    m_resIndex = resIndex;
    const ExploreModel::StarResource* res = explore::resourceAt(starIndex, resIndex);
    // An unknown slot returns before the timer starts, so nothing is redrawn for it.
    if (!res) return;
    m_resId = res->resID;
    setDataByName(m_resId);
    setWidgetNumber(findWidgetByName("label_num"), resIndex + 1);
    show();
    schedule([this](float dt) { mutUpdate(dt); }, 1.0f, kTimerKey);
}

void ResourceState::show()
{
    const ExploreModel::StarInfo* planet = explore::starAt(m_starIndex);
    const ExploreModel::StarResource* slot = explore::resourceAt(m_starIndex, m_resIndex);
    if (!planet || !slot) return;
    const ExploreModel::StarInfo& star = *planet;
    const ExploreModel::StarResource& res = *slot;
    // Guards the index into kLooks; another status leaves the label's text and colour as they
    // were.
    if (res.status >= 0 && res.status <= 3) {
        engine::ui::Widget* label = findWidgetByName("label_state");
        setWidgetText(label, kLooks[res.status].text);
        if (label) label->setColor(kLooks[res.status].colour);
    }
    setWidgetNumber(findWidgetByName("label_output"),
                    expectedOutput(res.status, m_resData, star.destroyTime, res.mineTime, Util::getCurrTime()));
}
