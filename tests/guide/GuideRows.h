#pragma once
// The guide table's rows by step name, and the name of the guide's current step.

#include <gtest/gtest.h>

#include <string>

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/SideTables.h"
#include "System/UI/GuideCenter.h"

namespace guidetest {

inline const Newbie_GuideData* row(const std::string& name)
{
    for (const Newbie_GuideData& r : GameData::getInstance()->getNewbie_GuideTable())
        if (r.name == name) return &r;
    ADD_FAILURE() << "no guide row " << name;
    return nullptr;
}

inline std::string current()
{
    const Newbie_GuideData* r = GuideCenter::getInstance()->getCurGuide();
    return r ? r->name : "";
}

} // namespace guidetest
