// Plane growth: experience, stars and fragments, break levels, refine points
// and skill levels; what each step costs and whether it is allowed.

#include "Base/Data/Tables/ConfigData.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/PlaneTables.h"
#include "Base/App/Util.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/PlaneEquipModel.h"
#include "System/Model/PlaneMaths.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlanesVarData.h"
#include "System/Model/PlayerVarData.h"

namespace {

// Item names under which the counts are kept; gold and the experience pool are stored as ordinary
// items.
const char* const kGold = "gold";
const char* const kExpPool = "exp";
const char* const kRefineItem = "refine";

int playerLevel()
{
    return PlayerVarData::getInstance()->roleLevel.value;
}
int itemCount(const std::string& name)
{
    return ItemsVarData::getInstance()->getItemCount(name);
}
int gold()
{
    return itemCount(kGold);
}

// The star level after `star`: its last byte counted up, no carry.
std::string nextStarLevel(std::string star)
{
    if (!star.empty()) star.back() = static_cast<char>(star.back() + 1);
    return star;
}

} // namespace

// Experience needed to leave the given level: 200 at level 2, 5000 at level 10. The product fits
// an int up to level 6553.
int PlaneModel::getExpTotal(int level)
{
    return 50 * level * level;
}

int PlaneModel::getExpPercent() const
{
    // An unowned plane is at level 0: its total is 0 and the percentage 0.
    return planemaths::percentOf(static_cast<float>(record().exp.value), static_cast<float>(getExpTotal(getGrade())),
                                 "the experience total of level 0");
}

// The record's experience counts from the start of the current level, so this is the remainder to
// the next one. It is zero or less when the level is already filled.
int PlaneModel::getExpNeed() const
{
    return getExpTotal(getGrade()) - record().exp.value;
}

std::string PlaneModel::getExpStatus() const
{
    return Util::createString("%d/%d", record().exp.value, getExpTotal(getGrade()));
}

// Counts how many levels the pool pays for, at most ten and never beyond the player's level. At
// level 2 with 50 experience and a pool of 1000, the first step takes 200 - 50 = 150, the next
// takes 450, and the 400 left do not cover the 800 of level 4, so the answer is 2.
int PlaneModel::getGradeCouldUp() const
{
    const int level = getGrade();
    const int top = playerLevel();
    if (level >= top) return 0;
    int pool = ItemsModel::getCount(kExpPool);
    int count = 0;
    // The first step is separate because experience already gained reduces only that one. If it
    // cannot be paid, the loop stops at once too, since the full price of the level is no lower
    // than the remainder.
    if (getExpNeed() <= pool) {
        pool -= getExpNeed();
        count = 1;
    }
    while (count <= 9) {
        const int t = level + count;
        // Here t is the level reached so far; stopping at the player's level keeps the plane from
        // passing it.
        if (t >= top || pool < getExpTotal(t)) break;
        pool -= getExpTotal(t);
        ++count;
    }
    return count;
}

std::string PlaneModel::getGradeCouldUpTxt() const
{
    return Util::createString("升%d级", getGradeCouldUp());
}

std::string PlaneModel::getStarLevel() const
{
    const std::string& star = record().star.value;
    // A plane without a stored star level falls back to the starting star of its table row.
    return star.empty() && m_row ? m_row->base_star : star;
}

bool PlaneModel::getIsStarFull() const
{
    return m_row && record().star.value == m_row->max_star;
}

int PlaneModel::getStarUpCost() const
{
    // The price sits on the row of the star being reached. Past the last star no row is found and
    // the cost is 0, so a 0 must not be read as permission.
    const StarData* next = GameData::getInstance()->getStarDataByName(nextStarLevel(getStarLevel()));
    return next ? next->money : 0;
}

int PlaneModel::getCompoundCost() const
{
    // Compounding yields the plane at its present star level, so the price comes from that row and
    // not from the next one.
    const StarData* current = GameData::getInstance()->getStarDataByName(getStarLevel());
    return current ? current->money : 0;
}

std::string PlaneModel::getDebrisItem() const
{
    return m_name + "_debris";
}

int PlaneModel::getDebrisTotal() const
{
    // An owned plane collects fragments for its next star, an unowned one for the star it starts
    // with. A result of 0 means no such row, which the two methods below treat as the top star.
    const std::string star = getIsOwned() ? nextStarLevel(getStarLevel()) : getStarLevel();
    const StarData* row = GameData::getInstance()->getStarDataByName(star);
    return row ? row->up_amount : 0;
}

std::string PlaneModel::getDebrisStatus() const
{
    const int total = getDebrisTotal();
    if (total <= 0) return "已达到最高星级";
    return Util::createString("%d/%d", itemCount(getDebrisItem()), total);
}

int PlaneModel::getDebrisPercent() const
{
    const int total = getDebrisTotal();
    if (total <= 0) return 100;
    const int percent =
        planemaths::toInt(static_cast<float>(itemCount(getDebrisItem())) * 100.0f / static_cast<float>(total));
    // Surplus fragments are capped: 20 of 40 gives 50, and 60 of 40 gives 100. The checks below
    // compare with 100 to see whether there are enough.
    return percent < 0 ? 0 : percent > 100 ? 100 : percent;
}

const BreakData* PlaneModel::getBreakData(const std::string& plane, int level)
{
    // Rows are keyed by plane name and a two-digit level, so level 3 looks for a name ending in
    // _03. The table is scanned from the start on each call, and a level without a row gives null.
    const std::string key = plane + Util::createString("_%02d", level);
    for (const BreakData& row : GameData::getInstance()->getBreakTable())
        if (row.name == key) return &row;
    return nullptr;
}

const BreakData* PlaneModel::getBreakData() const
{
    return getBreakData(m_name, getBreaks());
}
const BreakData* PlaneModel::getNextBreakData() const
{
    return getBreakData(m_name, getBreaks() + 1);
}
const BreakData* PlaneModel::getLastBreakData() const
{
    return getBreakData(m_name, getBreaks() - 1);
}
int PlaneModel::getBreaks() const
{
    return record().break_.value;
}
bool PlaneModel::getIsBreakFull() const
{
    // The table itself sets the limit: the plane is at its top when no row exists for the next
    // level.
    return getNextBreakData() == nullptr;
}

int PlaneModel::getBreakCost() const
{
    const BreakData* next = getNextBreakData();
    return next ? next->money : 0;
}

std::string PlaneModel::getNextBreakDesc() const
{
    const BreakData* next = getNextBreakData();
    if (!next) return "已进阶到最高等级";
    return Util::createString("等级达到%d级，6件装备均进阶到下一等级，可以突破", next->plane_level);
}

std::string PlaneModel::getNextBreakLevel() const
{
    const BreakData* next = getNextBreakData();
    return next ? Util::createString("%d", next->plane_level) : std::string("无");
}

std::string PlaneModel::getCName() const
{
    const BreakData* current = getBreakData();
    return current ? current->plane_c_name : std::string();
}

// Finds the first passive skill tied to the current break level, or null. The cast is valid only
// as long as m_passiveList holds nothing but PlanePassiveSkillModel objects.
PlanePassiveSkillModel* PlaneModel::getBreakSkill() const
{
    for (BaseModel* model : m_passiveList) {
        auto* passive = static_cast<PlanePassiveSkillModel*>(model);
        if (passive->getRow() && passive->getBreaks() == getBreaks()) return passive;
    }
    return nullptr;
}

// Points are earned by level and never stored: only the spent ones are. At level 10 with 3 points
// per level and 12 spent, 18 are left.
int PlaneModel::getRefinePoint() const
{
    const PlaneVarData& r = record();
    return getGrade() * ConfigData::refine_point_per_grade -
           (r.refineAttack.value + r.refineDefense.value + r.refineBlood.value);
}

namespace {

int refineSpent(const PlaneVarData& r)
{
    return r.refineAttack.value + r.refineBlood.value + r.refineDefense.value;
}

// The index of the refine row in force, or -1 when none is.
long long refineRowIndex(int spent)
{
    const auto& table = GameData::getInstance()->getRefineTable();
    if (table.empty()) return -1;
    // Needs the rows sorted by ascending time. With times 0, 10 and 30 and 12 points spent, the
    // first larger time is at index 2, so row 1 is in force. If even the first row lies ahead, the
    // result is -1.
    for (unsigned i = 0; i < table.count(); ++i) {
        if (table[i].time > spent) return static_cast<long long>(i) - 1;
    }
    return static_cast<long long>(table.count()) - 1;
}

} // namespace

const RefineData* PlaneModel::getRefineData() const
{
    return GameData::getInstance()->getRefineTable().at(refineRowIndex(refineSpent(record())));
}

// Shared by the gold and item prices, with the column choosing between them. For n = 1 it is the
// price of one point; for other values n only selects the batch, whose size is the points
// available, up to 10. No row in force gives -1.
int PlaneModel::refineCostOf(int n, int RefineData::*column) const
{
    const auto& table = GameData::getInstance()->getRefineTable();
    const int spent = refineSpent(record());
    const long long index = refineRowIndex(spent);
    const RefineData* row = table.at(index);
    if (!row) return -1;
    if (n == 1) return row->*column;
    const int points = getRefinePoint();
    const int m = points <= 10 ? points : 10;
    const RefineData* next = table.at(index + 1);
    // Past the last row every point is priced at the last row.
    if (!next) return row->*column * m;
    // Points that still fall under the current row; the remainder is priced at the next one. With
    // 26 spent, a next row at 30, prices of 100 and 150 and a batch of 10, this is 4 * 100 + 6 *
    // 150 = 1300. A batch is assumed to cross at most one row boundary.
    const int r = next->time - spent;
    if (r >= m) return row->*column * m;
    return row->*column * r + next->*column * (m - r);
}

int PlaneModel::getRefineCost(int n) const
{
    return refineCostOf(n, &RefineData::money);
}
int PlaneModel::getRefineItemCount(int n) const
{
    return refineCostOf(n, &RefineData::consume);
}

int PlaneModel::getAttackCouldRefined() const
{
    // Points spent on attack times the table's gain per point, 0 without a table row. Defence and
    // HP work alike with their own counters.
    return m_row ? planemaths::toInt(static_cast<float>(record().refineAttack.value) * m_row->attack_refine) : 0;
}
int PlaneModel::getDefenceCouldRefined() const
{
    return m_row ? planemaths::toInt(static_cast<float>(record().refineDefense.value) * m_row->def_refine) : 0;
}
int PlaneModel::getHpCouldRefined() const
{
    return m_row ? planemaths::toInt(static_cast<float>(record().refineBlood.value) * m_row->blood_refine) : 0;
}
std::string PlaneModel::getDisplayAttackCouldRefined() const
{
    return Util::createString("(%d)", getAttackCouldRefined());
}
std::string PlaneModel::getDisplayDefenceCouldRefined() const
{
    return Util::createString("(%d)", getDefenceCouldRefined());
}
std::string PlaneModel::getDisplayHpCouldRefined() const
{
    return Util::createString("(%d)", getHpCouldRefined());
}

namespace {

std::string perRefinedText(float perPoint)
{
    return Util::createString("每点天赋增加%.02f", static_cast<double>(perPoint));
}

} // namespace

std::string PlaneModel::getDisplayAttackPerRefined() const
{
    return perRefinedText(m_row ? m_row->attack_refine : 0);
}
std::string PlaneModel::getDisplayDefencePerRefined() const
{
    return perRefinedText(m_row ? m_row->def_refine : 0);
}
std::string PlaneModel::getDisplayHpPerRefined() const
{
    return perRefinedText(m_row ? m_row->blood_refine : 0);
}

int PlaneModel::getAttackAfterRefined() const
{
    // Adds the already converted refine bonus, so this total agrees with the bonus shown in
    // brackets.
    return planemaths::toInt(getAttack(true) + static_cast<float>(getAttackCouldRefined()));
}
int PlaneModel::getDefenceAfterRefined() const
{
    return planemaths::toInt(getDefence(true) + static_cast<float>(getDefenceCouldRefined()));
}
int PlaneModel::getHpAfterRefined() const
{
    return planemaths::toInt(getHp(true) + static_cast<float>(getHpCouldRefined()));
}
int PlaneModel::getAttackRefinedPercent() const
{
    // The part of the refined total that does not come from refining.
    return planemaths::percentOf(getAttack(true), static_cast<float>(getAttackAfterRefined()), "the refined attack");
}
int PlaneModel::getDefenceRefinedPercent() const
{
    return planemaths::percentOf(getDefence(true), static_cast<float>(getDefenceAfterRefined()), "the refined defence");
}
int PlaneModel::getHpRefinedPercent() const
{
    return planemaths::percentOf(getHp(true), static_cast<float>(getHpAfterRefined()), "the refined HP");
}

std::string PlaneModel::getRefineItemStatus() const
{
    return Util::createString("%d/%d", ItemsModel::getCount(kRefineItem), getRefineItemCount(1));
}

int PlaneModel::getRefineBtnNum() const
{
    const int points = getRefinePoint();
    // The same cap of 10 as in refineCostOf, so the number on the button matches the batch that is
    // priced.
    return points > 9 ? 10 : points;
}

int PlaneModel::getActiveSkillCost() const
{
    // Priced by the level being reached: a skill at level 4 pays for level 5.
    return planemaths::levelGoldCost(ConfigData::plane_skill_level_gold_base, activeSkillLevel() + 1);
}

int PlaneModel::getAllEquipUpCost() const
{
    int sum = 0;
    // Pieces already at the plane's level contribute 0, so the sum is 0 exactly when no piece can
    // be levelled.
    for (BaseModel* model : m_equips) sum += static_cast<PlaneEquipModel*>(model)->getUpCost();
    return sum;
}

std::string PlaneModel::testUpGrade() const
{
    if (getGrade() >= playerLevel()) return "请提升玩家等级";
    if (getExpNeed() > ItemsModel::getCount(kExpPool)) return "战机经验不足";
    return std::string();
}

std::string PlaneModel::testUpExp() const
{
    // At the player's level the plane cannot rise, but its experience may still be filled; items
    // are refused only once the bar is full too.
    if (getGrade() >= playerLevel() && getExpPercent() >= 100) return "请提升玩家等级";
    const std::string& item = planes_model.getExpItem();
    if (item.empty()) return "请选择经验道具";
    if (ItemsModel::getCount(item) <= 0) return ItemsModel::getDisplayName(item) + "不足";
    return std::string();
}

std::string PlaneModel::testCouldStarUp() const
{
    if (!getIsOwned()) return "先兑换战机";
    // Must precede the fragment test, because getDebrisPercent reports 100 when there is no
    // further star.
    if (getIsStarFull()) return "已至最高星级";
    if (getDebrisPercent() < 100) return "碎片不足";
    return std::string();
}

std::string PlaneModel::testCouldCompound() const
{
    if (getIsOwned()) return "战机已获得";
    if (getDebrisPercent() < 100) return "碎片不足";
    return std::string();
}

std::string PlaneModel::testCouldBreakUp() const
{
    const BreakData* next = getNextBreakData();
    if (!next) return "已突破至最高品阶";
    if (getGrade() < next->plane_level) return Util::createString("需要战机等级%d", next->plane_level);
    const int breaks = getBreaks();
    for (BaseModel* model : m_equips) {
        // Each piece has to be ahead of the plane: at break level 2 all need grade 3 or more.
        // PlaneEquipModel::testCouldBreak allows them to be just one ahead, so equipment and plane
        // advance in turns.
        if (static_cast<PlaneEquipModel*>(model)->getBreaks() <= breaks) {
            // The grade table has 15 entries; a break level past it names none.
            const char* gradeName = (breaks >= 0 && breaks < 15) ? kGrades[breaks].name : "";
            return std::string("请将所有装备进阶到") + gradeName;
        }
    }
    return std::string();
}

std::string PlaneModel::testRefine(int n) const
{
    // Checked first, because the batch price is worked out from the points left and means nothing
    // without any.
    if (getRefinePoint() <= 0) return "天赋点不足";
    if (getRefineCost(n) > gold()) return "Gold_Not_Enough";
    if (getRefineItemCount(n) > itemCount(kRefineItem)) return "Prop_Not_Enough";
    return std::string();
}

std::string PlaneModel::testActiveSkillUp() const
{
    // The plane's level caps the skill level, whatever gold is available.
    if (activeSkillLevel() >= getGrade()) return "请提升战机等级";
    if (gold() < getActiveSkillCost()) return "Gold_Not_Enough";
    return std::string();
}

std::string PlaneModel::testAllEquipUp() const
{
    const int total = getAllEquipUpCost();
    // No gold is needed only when every piece has reached the plane's level, so the hint is to
    // raise that level.
    if (total == 0) return "请提升战机等级";
    int cheapest = total;
    for (BaseModel* model : m_equips) {
        const int c = static_cast<PlaneEquipModel*>(model)->getUpCost();
        // Starts from the total and skips zeros, which would otherwise always win: costs of 0, 300
        // and 500 give 300. Each cost is one piece's whole climb to the plane's level, so the gold
        // is measured against finishing the cheapest piece, not against the full total.
        if (c != 0 && cheapest > c) cheapest = c;
    }
    return gold() > cheapest ? std::string() : std::string("Gold_Not_Enough");
}

bool PlaneModel::getCouldUpGrade() const
{
    return testUpGrade().empty();
}
bool PlaneModel::getCouldStarUp() const
{
    // Mirrors the conditions of testCouldStarUp, so a change to one belongs in both.
    return getIsOwned() && !getIsStarFull() && getDebrisPercent() >= 100;
}
bool PlaneModel::getCouldBreak() const
{
    return getIsOwned() && testCouldBreakUp().empty();
}
bool PlaneModel::getCouldRefine() const
{
    return getIsOwned() && testRefine(1).empty();
}
bool PlaneModel::getActiveSkillCouldUp() const
{
    // Leaves gold out, unlike testActiveSkillUp, so it can be true while the upgrade is not
    // affordable.
    return getIsOwned() && activeSkillLevel() < getGrade();
}

bool PlaneModel::showPassiveSkillRedDot() const
{
    for (BaseModel* model : m_passiveList)
        if (static_cast<PlanePassiveSkillModel*>(model)->getCouldUp()) return true;
    return false;
}

bool PlaneModel::showRedDot() const
{
    // For a plane not yet owned, the one possible action is compounding it; the growth checks
    // below would be meaningless.
    if (!getIsOwned()) return testCouldCompound().empty();
    if (testCouldStarUp().empty() || testCouldBreakUp().empty() || testRefine(1).empty() || getCouldUpGrade())
        return true;
    for (BaseModel* model : m_equips) {
        auto* equip = static_cast<PlaneEquipModel*>(model);
        // Both equipment checks disregard gold, so the dot can appear for a step that cannot be
        // paid yet. Passive skills are not consulted here; showPassiveSkillRedDot covers them.
        if (equip->getCouldBreak() || equip->getCouldUp()) return true;
    }
    return false;
}

void PlaneModel::upExp(std::function<void()> done)
{
    // Uses the experience item currently selected in planes_model and runs no test of its own;
    // testUpExp gives the reason when the step is not allowed.
    PlanesVarData::getInstance()->upExpByItem(m_name, planes_model.getExpItem(), std::move(done));
}
