// Plane stats: the six combat stats, the score bonus, the growth rate, the
// rating, skill power and the before/after comparison. Single precision;
// int() truncates toward zero. Nothing is cached.

#include <cmath>

#include "Base/Data/Tables/ConfigData.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/PlaneTables.h"
#include "Base/App/Util.h"
#include "Base/Element/LuaCallerElement.h"
#include "System/Model/PlaneEquipModel.h"
#include "System/Model/PlaneMaths.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlanesVarData.h"
#include "System/Model/SourceStoneModel.h"
#include "engine/platform/Log.h"

namespace {

// The script module that answers the wingman and source stone questions below.
const char* const kWingmen = "wingmansModel";
constexpr float kEpsilon = 1.1920929e-7f; // 2^-23

// Used as a factor on wingman terms: with false the term becomes 0, though the script behind it is
// still called.
float flagOf(bool on)
{
    return on ? 1.0f : 0.0f;
}

// One term of the rating: stat / divisor; a divisor of 0 adds 0 and is logged.
float ratingTerm(float stat, float divisor, const char* column, const std::string& plane)
{
    // Tested before dividing, as a float division by 0 would give infinity or NaN and spoil the
    // whole sum.
    if (divisor == 0.0f) {
        engine::logDebug("PlaneModel: \"%s\" of plane \"%s\" is 0, its stat adds 0 to the rating", column,
                         plane.c_str());
        return 0.0f;
    }
    return stat / divisor;
}

} // namespace

// Works out one stat before passive effects. The factor scales everything, equipment and refine
// points included: base 100, 10 per grade at grade 5, equipment 30, 2 points of 5 each and factor
// 1.5 give (50 + 100 + 30 + 10) x 1.5 = 285.
float PlaneModel::calcProp(float factor, float base, float perGrade, int points, float perPoint,
                           const std::function<float(const PlaneEquipModel&)>& equipValue) const
{
    float equipSum = 0.0f;
    // The cast is unchecked, so m_equips must hold nothing but non-null PlaneEquipModel objects.
    for (BaseModel* model : m_equips) equipSum += equipValue(*static_cast<PlaneEquipModel*>(model));
    const float level = static_cast<float>(getGrade());
    return ((level * perGrade + base) + equipSum + static_cast<float>(points) * perPoint) * factor;
}

namespace {

// One stat's columns of the plane row and its refine points in the record.
struct StatColumns {
    // Pointers to members let one function serve the six stats: each table below names the
    // columns, and statWithEffects applies them to the plane at hand.
    float PlaneData::*base;
    float PlaneData::*perGrade;
    VarData<int> PlaneVarData::*points; // null: no refine points
    float PlaneData::*perPoint;
    float (PlaneEquipModel::*equip)() const;
    // Selects which passive skills act on the stat, by comparison with their "variable_effect1".
    PlanePassiveSkillModel::Prop prop;
    bool grows; // scaled by the growth rate
};

const StatColumns kAttack = {&PlaneData::attack,
                             &PlaneData::attack_add,
                             &PlaneVarData::refineAttack,
                             &PlaneData::attack_refine,
                             &PlaneEquipModel::getAttack,
                             PlanePassiveSkillModel::ATTACK,
                             true};
const StatColumns kDefence = {&PlaneData::def,
                              &PlaneData::def_add,
                              &PlaneVarData::refineDefense,
                              &PlaneData::def_refine,
                              &PlaneEquipModel::getDefence,
                              PlanePassiveSkillModel::DEFENCE,
                              true};
const StatColumns kHp = {&PlaneData::blood,
                         &PlaneData::blood_add,
                         &PlaneVarData::refineBlood,
                         &PlaneData::blood_refine,
                         &PlaneEquipModel::getHp,
                         PlanePassiveSkillModel::HP,
                         true};
// Critical, dodge and healing have no refine points and don't grow: their null columns read as 0
// and their factor is 1.
const StatColumns kCritical = {&PlaneData::cri,
                               &PlaneData::cri_add,
                               nullptr,
                               nullptr,
                               &PlaneEquipModel::getCritical,
                               PlanePassiveSkillModel::CRITICAL,
                               false};
const StatColumns kDodge = {&PlaneData::dodge,          &PlaneData::dodge_add,         nullptr, nullptr,
                            &PlaneEquipModel::getDodge, PlanePassiveSkillModel::DODGE, false};
const StatColumns kHealing = {&PlaneData::cure,
                              &PlaneData::cure_add,
                              nullptr,
                              nullptr,
                              &PlaneEquipModel::getHealing,
                              PlanePassiveSkillModel::HEALING,
                              false};

// calcProp with the stat's columns, then its passive effects.
float statWithEffects(const PlaneModel& plane, const StatColumns& c)
{
    // The row is dereferenced without a test, so callers must have checked that the plane has one.
    const PlaneData& row = *plane.getRow();
    // The growth rate is in percent: 150 becomes a factor of 1.5.
    const float factor = c.grows ? static_cast<float>(plane.getGrowRate()) / 100.0f : 1.0f;
    const int points = c.points ? (plane.record().*c.points).value : 0;
    const float perPoint = c.perPoint ? row.*c.perPoint : 0.0f;
    // Copied to a local so that the lambda captures just the member pointer.
    const auto equip = c.equip;
    const float v = plane.calcProp(factor, row.*c.base, row.*c.perGrade, points, perPoint,
                                   [equip](const PlaneEquipModel& e) { return (e.*equip)(); });
    // Passive effects come after the growth factor, so the amount they add isn't scaled by it.
    return plane.applyPropDataEffect(c.prop, v);
}

} // namespace

// The flag changes nothing here: wingmen add no attack of their own, but both are passed to the
// script that gives the source multiplier.
float PlaneModel::getAttack(bool /*withWingmen*/) const
{
    if (!m_row) return 0.0f;
    return statWithEffects(*this, kAttack) * getAttackSourceAddRate();
}

float PlaneModel::getDefence(bool withWingmen) const
{
    if (!m_row) return 0.0f;
    // The wingman share is added before the source multiplier and is scaled with the rest: (200 +
    // 50) x 1.5 = 375. Attack and HP are multiplied in the same way; the other stats have no such
    // multiplier.
    return (statWithEffects(*this, kDefence) + getWingmanDefence() * flagOf(withWingmen)) * getDefenceSourceAddRate();
}

float PlaneModel::getHp(bool withWingmen) const
{
    if (!m_row) return 0.0f;
    return (statWithEffects(*this, kHp) + getWingmanHp() * flagOf(withWingmen)) * getHpSourceAddRate();
}

float PlaneModel::getCritical(bool /*withWingmen*/) const
{
    return m_row ? statWithEffects(*this, kCritical) : 0.0f;
}

float PlaneModel::getDodge(bool withWingmen) const
{
    // Without a row the result is 0 even when wingmen are present, as in the other stat getters.
    return m_row ? statWithEffects(*this, kDodge) + getWingmanDodge() * flagOf(withWingmen) : 0.0f;
}

float PlaneModel::getHealing(bool withWingmen) const
{
    return m_row ? statWithEffects(*this, kHealing) + getWingmanHealing() * flagOf(withWingmen) : 0.0f;
}

float PlaneModel::getScoreAddRate(bool withWingmen) const
{
    if (!m_row) return 0.0f;
    // Uses calcProp directly: the score bonus has no growth factor, no refine points and no
    // passive effects.
    const float v = calcProp(1.0f, m_row->score, m_row->score_add, 0, 0.0f,
                             [](const PlaneEquipModel& e) { return e.getScoreAddRate(); });
    return v + getWingmanScoreAddRate() * flagOf(withWingmen);
}

int PlaneModel::getGrowRate() const
{
    // The data gives both rows for every reachable level; a missing one adds 0.
    const StarData* star = GameData::getInstance()->getStarDataByName(getStarLevel());
    const BreakData* breakRow = getBreakData();
    // A star rate of 100 and a break bonus of 20 give 120 percent.
    return (star ? star->growth_rate : 0) + (breakRow ? breakRow->grow_rate_add : 0);
}

std::string PlaneModel::getGrowRateText() const
{
    return Util::createString("%d%%", getGrowRate());
}

std::string PlaneModel::getScoreAddRateText() const
{
    // The bonus is shown on top of the normal 100 percent: 12.5 reads "112.50%".
    return Util::createString("%.02f%%", static_cast<double>(getScoreAddRate(true) + 100.0f));
}

// Runs the value through the passive skills while marking this stat as in progress. An attack
// skill with formula 2 calls getSkillParam, which calls getAttack, which comes back here with the
// same prop; the mark ends the loop at that point. Without it the calls would never end.
float PlaneModel::applyPropDataEffect(PlanePassiveSkillModel::Prop prop, float value) const
{
    // One bit for each stat, so a skill may still read a different stat with that stat's passive
    // effects applied.
    const unsigned bit = 1u << static_cast<unsigned>(prop);
    if (m_effectsInProgress & bit) {
        // A passive skill whose parameter reads the stat it changes: the inner
        // read goes without passive effects.
        engine::logDebug("PlaneModel: a passive skill of plane \"%s\" reads the stat it changes (effect %d)",
                         m_name.c_str(), static_cast<int>(prop));
        return value;
    }
    m_effectsInProgress |= bit;
    // Each skill receives the value left by the one before it; locked skills and those for other
    // stats pass it on unchanged.
    for (BaseModel* model : m_passiveList)
        value = static_cast<PlanePassiveSkillModel*>(model)->applyPropDataEffect(prop, value);
    // Must be cleared on the way out, or later reads of this stat would lack their passive
    // effects.
    m_effectsInProgress &= ~bit;
    return value;
}

namespace {

// Asks the script for a stat multiplier that depends on the stone and both wingmen together. No
// stone is passed as an empty name, and unlike in wingmanSum the script is asked even when the
// wingman slots are empty.
float sourceAdd(const PlaneModel& plane, const char* function)
{
    SourceStoneModel* stone = plane.getSourceStone();
    const std::string stoneName = stone ? stone->getName() : std::string();
    return LuaCaller::callLuaModuleFunc<float>(kWingmen, function, stoneName, plane.getWingman(0), plane.getWingman(1));
}

// The sum over the filled wingman slots of a per-wingman script value.
float wingmanSum(const PlaneModel& plane, const char* function)
{
    float sum = 0.0f;
    for (int slot = 0; slot < 2; ++slot) {
        const std::string wingman = plane.getWingman(slot);
        // An empty slot adds 0 and causes no script call.
        if (!wingman.empty()) sum += LuaCaller::callLuaModuleFunc<float>(kWingmen, function, wingman);
    }
    return sum;
}

} // namespace

float PlaneModel::getAttackSourceAddRate() const
{
    // Despite "Add" in the name, getAttack multiplies by this value, so a neutral result is 1, not
    // 0.
    return sourceAdd(*this, "getAttackSourceAdd");
}
float PlaneModel::getDefenceSourceAddRate() const
{
    return sourceAdd(*this, "getDefSourceAdd");
}
float PlaneModel::getHpSourceAddRate() const
{
    return sourceAdd(*this, "getHpSourceAdd");
}
float PlaneModel::getWingmanHp() const
{
    return wingmanSum(*this, "getHp");
}
float PlaneModel::getWingmanDefence() const
{
    return wingmanSum(*this, "getDefence");
}
float PlaneModel::getWingmanDodge() const
{
    return wingmanSum(*this, "getDodge");
}
float PlaneModel::getWingmanHealing() const
{
    return wingmanSum(*this, "getHealing");
}
float PlaneModel::getWingmanScoreAddRate() const
{
    return wingmanSum(*this, "getScore");
}

float PlaneModel::getWingmanTotalForce() const
{
    float sum = 0.0f;
    for (int slot = 0; slot < 2; ++slot) {
        const std::string wingman = getWingman(slot);
        if (wingman.empty()) continue;
        // The three multipliers, recomputed per slot, asked in this order.
        const float attackRate = getAttackSourceAddRate();
        const float defenceRate = getDefenceSourceAddRate();
        const float hpRate = getHpSourceAddRate();
        const float force =
            LuaCaller::callLuaModuleFunc<float>(kWingmen, "getTotalForce", wingman, attackRate, defenceRate, hpRate);
        // Each wingman's force is made whole before it is added, so the fractions of two wingmen
        // never combine into an extra point.
        sum += static_cast<float>(planemaths::toInt(force));
    }
    return sum;
}

// Sums each stat over its divisor, adds a share for skill levels, multiplies by 5 and adds the
// wingmen's force.
int PlaneModel::getTotalForce() const
{
    if (!m_row) return 0;
    // The stats are read without wingmen, because getWingmanTotalForce at the end brings in their
    // part; reading them with wingmen would count that part twice.
    float s = ratingTerm(getAttack(false), m_row->attack_fight, "attack_fight", m_name);
    s += ratingTerm(getDefence(false), m_row->def_fight, "def_fight", m_name);
    s += ratingTerm(getHp(false), m_row->blood_fight, "blood_fight", m_name);
    s += ratingTerm(getCritical(false), m_row->cri_fight, "cri_fight", m_name);
    s += ratingTerm(getDodge(false), m_row->dodge_fight, "dodge_fight", m_name);
    s += ratingTerm(getHealing(false), m_row->cure_fight, "cure_fight", m_name);
    int levels = 0;
    // Counts the levels of all slots in the record, the shared active slot once, without asking
    // whether a skill is unlocked.
    for (const auto& slot : record().skills) levels += slot->level.value;
    const float k = static_cast<float>(levels);
    // Each skill level is worth half a point times the growth rate. With s = 100, 8 levels and
    // growth 150 this gives 100 + 8 x 0.5 x 1.5 = 106, which the next line turns into 530 before
    // wingmen.
    const float t = s + k * 0.5f * (static_cast<float>(getGrowRate()) / 100.0f);
    return planemaths::toInt(t * 5.0f) + planemaths::toInt(getWingmanTotalForce());
}

float PlaneModel::getSkillPowerMax() const
{
    return ConfigData::skill_energy_max;
}

// Returns the new skill power and stores nothing; the caller keeps the result.
float PlaneModel::getSkillPowerRecover(float current, int type, float amount, float rate) const
{
    const float max = getSkillPowerMax();
    float gain = 0.0f;
    if (m_row) {
        switch (type) {
        case 1: gain = amount * 5.0f * m_row->energy_atk; break;
        // The only gain tied to the maximum: an amount of 0.1 with maximum 1000 and "energy_blood"
        // 1 gives 80.
        case 2: gain = amount * max * 0.8f * m_row->energy_blood; break;
        case 3: gain = amount * m_row->energy_time * 1.5f; break;
        default: break;
        }
    }
    // The rate scales the gain, not the power already held. An unknown type or a missing row gains
    // 0, so the current value comes back, still capped at the maximum.
    const float next = current + gain * rate;
    return next > max ? max : next;
}

float PlaneModel::weaponAttack(float x, const std::string& weaponName)
{
    for (const WeaponData& weapon : GameData::getInstance()->getWeaponTable()) {
        if (weapon.name != weaponName) continue;
        // The attack is spread over both columns: x = 100, coefficient 3, "crash" 3 and "seconds"
        // 0.5 give 300 / 1.5 = 200.
        const float divisor = weapon.crash * weapon.seconds;
        if (divisor == 0.0f) {
            engine::logDebug("PlaneModel: weapon \"%s\" has \"crash\" x \"seconds\" 0, its attack reads 0",
                             weaponName.c_str());
            return 0.0f;
        }
        return x * weapon.coefficient / divisor;
    }
    // An unknown weapon name reads 0, like a zero divisor, but isn't logged.
    return 0.0f;
}

// Takes the "before" picture for getChangedPropData, so call it ahead of the change to be shown.
// Both must read the stats with wingmen, or the differences would include the wingmen's share.
void PlaneModel::savePropData()
{
    m_savedAttack = getAttack(true);
    m_savedHp = getHp(true);
    m_savedDefence = getDefence(true);
    m_savedCritical = getCritical(true);
    m_savedDodge = getDodge(true);
    m_savedHealing = getHealing(true);
    m_savedScoreAddRate = getScoreAddRate(true);
    m_savedGrowRate = getGrowRate();
}

std::vector<std::string> PlaneModel::getChangedPropData() const
{
    struct Line {
        float now;
        float saved;
        const char* format;
    };
    // The order here is the order of the lines in the result; the score bonus follows last.
    const Line lines[] = {
        {getAttack(true), m_savedAttack, "火力+%d"},   {getHp(true), m_savedHp, "生命+%d"},
        {getDefence(true), m_savedDefence, "装甲+%d"}, {getCritical(true), m_savedCritical, "暴击+%d"},
        {getDodge(true), m_savedDodge, "免伤+%d"},     {getHealing(true), m_savedHealing, "治疗+%d"},
    };
    std::vector<std::string> out;
    for (const Line& line : lines) {
        const int d = planemaths::toInt(line.now - line.saved);
        // Only gains are listed: a stat that fell, or whose difference comes to 0 as a whole
        // number, gives no line.
        if (d > 0) out.push_back(Util::createString(line.format, d));
    }
    const float d = getScoreAddRate(true) - m_savedScoreAddRate;
    // The score bonus keeps its fraction, so it is compared with a tiny threshold that drops
    // rounding noise rather than being made whole.
    if (d > kEpsilon) out.push_back(Util::createString("分数加成+%.02f%%", static_cast<double>(d)));
    return out;
}

// Gives the value of a skill's parameter n at the skill's current level. The row supplies base,
// growth per level and a formula that may bring in a stat of the skill's plane. An unknown skill
// name gives 0.
float PlanesModel::getSkillParam(const std::string& skillName, int n) const
{
    const SkillData* row = nullptr;
    for (const SkillData& skill : GameData::getInstance()->getSkillTable()) {
        if (skill.name == skillName) {
            row = &skill;
            break;
        }
    }
    if (!row) return 0.0f;
    // These defaults stand when n is not 1, 2 or 3; formula 1 then returns v unchanged, which is
    // 0.
    float base = 0.0f, add = 0.0f, num = 0.0f;
    int formula = 1;
    switch (n) {
    case 1:
        base = row->base1;
        add = row->add1;
        num = row->num1;
        formula = row->formula1;
        break;
    case 2:
        base = row->base2;
        add = row->add2;
        num = row->num2;
        formula = row->formula2;
        break;
    case 3:
        base = row->base3;
        add = row->add3;
        num = row->num3;
        formula = row->formula3;
        break;
    default: break;
    }
    // The plane comes from the skill's row, so the level read is that of the skill's own plane,
    // whichever plane the caller deals with.
    PlaneVarData& record = PlanesVarData::getInstance()->getPlane(row->plane);
    PlaneModel* plane = getPlane(row->plane);
    int level = 0;
    // Without skill slots the level stays 0 and v is just the base.
    if (!record.skills.empty()) {
        if (row->skill_type >= 1 && row->skill_type <= 3) {
            // Active skills of types 1 to 3 share the level in slot 0.
            level = record.skills[0]->level.value;
        } else if (row->skill_type == 4) {
            int position = 0;
            // A passive skill's slot follows from its place in the plane's passive list: the one
            // at index 2 reads slot 3. If no model has the name, position stays 0 and slot 1 is
            // read.
            for (int j = 0; plane && j < 3; ++j) {
                const PlanePassiveSkillModel* passive = plane->getPassiveSkill(j);
                if (passive && passive->getName() == skillName) {
                    position = j;
                    break;
                }
            }
            const PlaneSkillVarData* slot = record.skill(position + 1);
            level = slot ? slot->level.value : 0;
        }
    }
    // Base 10 with 2 per level gives 20 at level 5.
    const float v = base + static_cast<float>(level) * add;
    // The formulas read stats of the skill's plane; without its model they read 0.
    switch (formula) {
    // Adds a share of attack: v = 20, "num" 0.1 and attack 1000 give 120. The stat getters called
    // here include wingmen and passive effects, apart from those already being worked out.
    case 2: return v + num * (plane ? plane->getAttack(true) : 0.0f);
    // Scales v by HP: v = 20, "num" 0.0001 and HP 5000 give 20 x 1.5 = 30.
    case 3: return v * (num * (plane ? plane->getHp(true) : 0.0f) + 1.0f);
    // Healing acts with falling returns and "num" isn't used: healing 1000 gives a factor of about
    // 1.058, healing 0 exactly 1.
    case 4: return v * (powf(plane ? plane->getHealing(true) : 0.0f, 0.82f) * 0.02f / 100.0f + 1.0f);
    // The same term as in formula 4 is added instead of multiplied, so healing 0 gives v + 1.
    case 5: return v + (powf(plane ? plane->getHealing(true) : 0.0f, 0.82f) * 0.02f / 100.0f + 1.0f);
    default: return v;
    }
}
