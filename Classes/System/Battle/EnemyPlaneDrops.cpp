// Enemy planes: the shared stone-drop expression, the stone counts by
// maximum HP and the drop itself.
#include "System/Battle/EnemyPlane.h"

#include "System/Battle/World.h"
#include "System/Model/StagesModel.h"
#include "engine/platform/Log.h"

namespace {

// Positions in a parsed stone expression: the pattern's parameters after
// "ratioGroup" are ratios, counts and the scatter; the named arguments are
// "ry" (the direction) and "wtr" (the watcher of each stone).
const size_t kCountsParam = 1, kScatterParam = 2;

void setText(Param& p, const std::string& text)
{
    p.strValue = text;
    p.parts.clear();
}

InitParam* findNamed(Exp& exp, const char* name)
{
    for (InitParam& ip : exp.initParams)
        if (ip.name == name) return &ip;
    return nullptr;
}

// A copy of the shared expression creating `cname` instead of its stone.
void copyForStone(Exp& to, const Exp& from, const char* cname)
{
    to = from;
    if (!to.cnames.empty()) to.cnames[0].parse(cname);
}

} // namespace

const char* const EnemyPlane::kDropExpText =
    "createInWorld(0,[loot/stone_red],ratioGroup,[],[1],explodeD,ry=0,wtr=lootdrop/stone_for_enemy_plane)";

void EnemyPlane::initDropExp()
{
    if (!s_dropExp.isParsed() && !s_dropExp.parse(kDropExpText))
        engine::logError("enemy plane: the stone drop expression does not parse");
    copyForStone(m_redDrop, s_dropExp, "loot/stone_red");
    copyForStone(m_greenDrop, s_dropExp, "loot/stone_green");
    copyForStone(m_blueDrop, s_dropExp, "loot/stone_blue");
    copyForStone(m_smallBlueDummyDrop, s_dropExp, "loot/stone_blue_dummy_s");
    copyForStone(m_blueDummyDrop, s_dropExp, "loot/stone_blue_dummy");
}

void EnemyPlane::calcStonesCount()
{
    const int m = static_cast<int>(getMaxHp());
    const int v = m / 5;
    m_redStones = v / 2000;
    m_greenStones = (v - m_redStones * 2000) / 200;
    m_blueStones = (v % 200) / 20;
    m_dummyStones = 0;
}

std::string EnemyPlane::getStoneDropAlgo()
{
    return "explodeD";
}

bool EnemyPlane::isEndlessMode()
{
    return stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_ENDLESS);
}

bool EnemyPlane::isEndlessSprint()
{
    return isEndlessMode() && stages_model.endlessStage.sprinting;
}

std::string EnemyPlane::getStoneDropWatcher()
{
    if (isEndlessSprint()) return "lootdrop/stone_for_enemy_plane_sprint";
    return "lootdrop/stone_for_enemy_plane";
}

void EnemyPlane::dropStones()
{
    if (!isInWorld()) return;
    BaseElement* world = getWorldElement();
    const float half = world ? world->getContentSize().width / 2.0f : 0.0f;
    const float direction = getPositionX() > half ? 180.0f : 0.0f;
    runDropExp(m_redDrop, m_redStones, direction);
    runDropExp(m_greenDrop, m_greenStones, direction);
    runDropExp(m_blueDrop, m_blueStones, direction);
    if (m_dummyStones > 0) {
        runDropExp(m_smallBlueDummyDrop, 5, direction);
        runDropExp(m_blueDummyDrop, m_dummyStones, direction);
    }
}

void EnemyPlane::runDropExp(Exp& exp, int count, float direction)
{
    if (count < 1 || !exp.isCreate() || exp.params.size() <= kScatterParam) return;
    // Many stones of one colour come out over a fifth of a second.
    exp.createDuration = count >= 11 ? 0.2f : 0.0f;
    Param& counts = exp.params[kCountsParam];
    counts.intArray.assign(1, count);
    counts.floatArray.assign(1, static_cast<float>(count));
    counts.parts.assign(1, std::to_string(count));
    setText(exp.params[kScatterParam], getStoneDropAlgo());
    if (InitParam* ry = findNamed(exp, "ry")) {
        ry->value.value = direction;
        ry->value.intValue = static_cast<int>(direction);
        ry->value.strValue = std::to_string(static_cast<int>(direction));
    }
    if (InitParam* wtr = findNamed(exp, "wtr")) setText(wtr->value, getStoneDropWatcher());
    if (engine::Action* action = createActionFromExp(exp)) runAction(action);
}
