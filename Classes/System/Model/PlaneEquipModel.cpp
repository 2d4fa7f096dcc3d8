/*
 * Turns one equipment slot's saved name and level, together with the static table rows, into
 * values a screen can bind to. The slot's name picks the current row, and counting that name up
 * picks the row after the next break-through; updateData caches both and builds the stat lines
 * from them. The bound values are computed when read, so a change in the saved data only has to
 * notify listeners, except that a new name must run updateData first. Break-through checks walk
 * the compound recipes against the item counts without changing any stock. Listeners capture this
 * model and are registered under its key, so the destructor has to take them off whatever is still
 * alive.
 */
#include "System/Model/PlaneEquipModel.h"

#include <cstdint>
#include <map>

#include "Base/Data/Tables/ConfigData.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/PlaneTables.h"
#include "Base/App/Util.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/PlaneMaths.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlanesVarData.h"
#include "engine/platform/Log.h"

namespace {

// Stat differences at or below this count as zero, so float noise does not produce a stat line.
constexpr float kEpsilon = 1.1920929e-7f; // 2^-23
// Compound chains deeper than this are a data error (a recipe that needs
// itself): the material counts as missing.
constexpr int kMaxCompoundDepth = 16;

// The seven stat columns of an equipment row, in display order.
struct StatColumns {
    float EquipData::*value;
    float EquipData::*add;
    const char* format;
    const char* label;
};
// The position in this table is the stat index passed to stat() and statAdd(), and the getter
// arrays in updateData follow the same order. Moving a row here means moving it in all of those
// places.
const StatColumns kStats[7] = {
    {&EquipData::attack, &EquipData::attack_add, "%.0f", "火力"},
    {&EquipData::def, &EquipData::def_add, "%.0f", "装甲"},
    {&EquipData::blood, &EquipData::blood_add, "%.0f", "生命"},
    {&EquipData::cri, &EquipData::cri_add, "%.0f", "暴击"},
    {&EquipData::dodge, &EquipData::dodge_add, "%.0f", "免伤"},
    {&EquipData::cure, &EquipData::cure_add, "%.0f", "治疗"},
    {&EquipData::score, &EquipData::score_add, "%.2f%%", "分数加成"},
};

// Never returns null: an index outside 0 to 2 yields the fourth material, and callers loop from 0
// to 3. An unused material shows as an empty name in the record, not as a null pointer.
const NameCountRecord* materialOf(const EquipData& row, int i)
{
    switch (i) {
    case 0: return &row.material1;
    case 1: return &row.material2;
    case 2: return &row.material3;
    default: return &row.material4;
    }
}

// The four ingredient pairs of a compound row.
struct Ingredient {
    // Refers to the string inside the compound row, so an Ingredient must not outlive that row.
    const std::string& name;
    int amount;
};
std::vector<Ingredient> ingredientsOf(const CompoundData& row)
{
    return {{row.item1, row.num1}, {row.item2, row.num2}, {row.item3, row.num3}, {row.item4, row.num4}};
}

int itemCount(const std::string& name)
{
    return ItemsVarData::getInstance()->getItemCount(name);
}

// The break-through compound walk: what is committed, what is missing, the gold.
struct CompoundWalk {
    // Stock already promised, by item name. It keeps two materials, or two branches of one recipe,
    // from both counting the same pieces.
    std::map<std::string, long long> used;
    // Holds at most one entry, because take() does nothing once something is recorded here.
    // Callers only need to know whether it is empty.
    std::map<std::string, long long> missing;
    // The compounding fees only; the break-through's own price is added by getBreakCompoundCost.
    // After a shortage the sum is partial and must not be used.
    long long gold = 0;

    // Covers the need from unpromised stock first, then compounds the remainder from its
    // ingredients, recursively. With need 5, 3 in stock and 1 already promised, shortBy is 5 - (3
    // - 1) = 3: all 3 in stock become promised, a recipe costing 100 adds 300 gold, and an
    // ingredient used twice per piece is then needed 6 times.
    void take(const std::string& name, long long need, int depth)
    {
        if (name.empty() || need == 0 || !missing.empty()) return;
        if (depth > kMaxCompoundDepth) {
            engine::logDebug("PlaneEquipModel: the compound chain of \"%s\" is too deep, counted as missing",
                             name.c_str());
            missing[name] += need;
            return;
        }
        const long long have = itemCount(name);
        // used[name] creates a zero entry on first sight, which reads as nothing promised yet. The
        // result is zero or negative when the free stock is enough.
        const long long shortBy = need - (have - used[name]);
        if (shortBy <= 0) {
            used[name] += need;
            return;
        }
        // Promises the whole stock before descending, so that the same item met again deeper in
        // the chain finds nothing left.
        used[name] = have;
        const CompoundData* recipe = GameData::getInstance()->getCompoundDataByName(name);
        if (!recipe) {
            missing[name] += shortBy;
            return;
        }
        // Widened before multiplying, since price times quantity along a deep chain could exceed
        // an int.
        gold += static_cast<long long>(recipe->money) * shortBy;
        for (const Ingredient& ingredient : ingredientsOf(*recipe)) {
            if (!ingredient.name.empty() && ingredient.amount != 0)
                take(ingredient.name, ingredient.amount * shortBy, depth + 1);
        }
    }
};

// Collects names only and ignores stock and amounts beyond skipping zero ones. An ingredient used
// by several recipes is appended once per use, and an item without a recipe adds nothing. The
// depth limit is what ends the recursion when a recipe leads back to itself.
void appendIngredients(const std::string& item, std::vector<std::string>& list, int depth)
{
    if (depth > kMaxCompoundDepth) return;
    const CompoundData* recipe = GameData::getInstance()->getCompoundDataByName(item);
    if (!recipe) return;
    for (const Ingredient& ingredient : ingredientsOf(*recipe)) {
        if (ingredient.name.empty() || ingredient.amount == 0) continue;
        list.push_back(ingredient.name);
        appendIngredients(ingredient.name, list, depth + 1);
    }
}

// A single shared object stands in for every absent slot. It is wiped on each call, so anything
// written into it is gone at the next call, and two references obtained from here are the same
// object.
PlaneEquipVarData& emptySlot()
{
    static PlaneEquipVarData slot;
    slot.name.value.clear();
    slot.level.value = 0;
    return slot;
}

} // namespace

// The initialisers depend on the declaration order in the header: m_record has to be set before
// m_slotData, which is looked up through it. The generation is stored beside the pointer so that
// recordAlive() can later tell whether the pointer still holds.
PlaneEquipModel::PlaneEquipModel(int slot, const std::string& planeName, PlaneModel* owner)
    : m_slot(slot), m_planeName(planeName), m_owner(owner), m_generation(PlanesVarData::getInstance()->generation()),
      m_record(&PlanesVarData::getInstance()->getPlane(planeName)), m_slotData(m_record->equip(slot))
{
    // The getters capture this and compute on each read, which is one reason why the model is not
    // copyable.
    name.setGetter([this] { return getName(); });
    display_name.setGetter([this] { return getDisplayName(); });
    display_grade.setGetter([this] { return getDisplayGrade(); });
    grade.setGetter([this] { return getGrade(); });
    display_next_grade.setGetter([this] { return getDisplayNextGrade(); });
    icon_file.setGetter([this] { return getIconPath(); });
    icon_grade_file.setGetter([this] { return getIconGradePath(); });
    could_up.setGetter([this] { return getCouldUp(); });
    up_cost.setGetter([this] { return getUpCost(); });
    up_description.setGetter([this] { return getUpDescription(); });
    could_break.setGetter([this] { return getCouldBreak(); });
    has_next_break.setGetter([this] { return getHasNextBreak(); });
    break_cost.setGetter([this] { return getBreakCost(); });
    // One row per visible stat line; the columns are the value now, the gain per level, the value
    // on the break-through list and the gain from breaking through. The setGetter calls below rely
    // on this column order.
    ModelValue<std::string>* lines[4][4] = {
        {&prop_value0, &prop_value0_next, &prop_value0_breaked, &prop_value0_next_breaked},
        {&prop_value1, &prop_value1_next, &prop_value1_breaked, &prop_value1_next_breaked},
        {&prop_value2, &prop_value2_next, &prop_value2_breaked, &prop_value2_next_breaked},
        {&prop_value3, &prop_value3_next, &prop_value3_breaked, &prop_value3_next_breaked},
    };
    for (int i = 0; i < 4; ++i) {
        lines[i][0]->setGetter([this, i] { return getPropValueDisplay(i); });
        lines[i][1]->setGetter([this, i] { return getPropValueNextDisplay(i); });
        lines[i][2]->setGetter([this, i] { return getPropValueBreakedDisplay(i); });
        lines[i][3]->setGetter([this, i] { return getPropValueBreakedNextDisplay(i); });
    }
    // Must come before updateBreakRequiredItems at the end, which reads the m_nextRow found here.
    updateData();

    const intptr_t key = listenerKey(this);
    if (m_slotData) {
        // A level change keeps both table rows, so no updateData is needed: the stat lines read
        // the level when they are evaluated.
        m_slotData->level.addListener(
            [this](int) {
                display_grade.notifyListener();
                grade.notifyListener();
                display_next_grade.notifyListener();
                could_up.notifyListener();
                up_cost.notifyListener();
                // The owner's total sums the cost of its slots, so it goes stale together with
                // this one.
                m_owner->all_equip_up_cost.notifyListener();
                notifyDataChange();
            },
            key);
        // The name decides both table rows, so this goes through the full refresh rather than a
        // few notifications.
        m_slotData->name.addListener([this](const std::string&) { onNameChanged(); }, key);
    }
    m_record->level.addListener(
        [this](int) {
            could_up.notifyListener();
            up_description.notifyListener();
        },
        key);
    // The plane's break level limits how far equipment may go, see testCouldBreak.
    m_record->break_.addListener([this](int) { could_break.notifyListener(); }, key);
    updateBreakRequiredItems();
}

PlaneEquipModel::~PlaneEquipModel()
{
    // Done before the generation check, because these listeners sit on item counts and not on the
    // plane record; they have to go even when the record is already gone.
    removeItemListeners();
    if (!recordAlive()) return; // the record went with the cache reset
    const intptr_t key = listenerKey(this);
    m_record->level.removeListener(key);
    m_record->break_.removeListener(key);
    // The slot may have been dropped by a reload with fewer slots.
    if (m_slotData && m_record->equip(m_slot) == m_slotData) {
        m_slotData->level.removeListener(key);
        m_slotData->name.removeListener(key);
    }
}

// The generation stored at construction stops matching once PlanesVarData has replaced its
// records. From then on m_record and m_slotData must not be dereferenced.
bool PlaneEquipModel::recordAlive() const
{
    return m_generation == PlanesVarData::getInstance()->generation();
}

// After a cache reset this looks the plane up by name on each call. m_record is left as it was, so
// the listeners are not carried over to the new record.
PlaneVarData& PlaneEquipModel::record() const
{
    return recordAlive() ? *m_record : PlanesVarData::getInstance()->getPlane(m_planeName);
}

// Goes through record() instead of the cached m_slotData, so reads stay valid after a reset and
// when the slot does not exist.
PlaneEquipVarData& PlaneEquipModel::slotData() const
{
    PlaneEquipVarData* slot = record().equip(m_slot);
    return slot ? *slot : emptySlot();
}

int PlaneEquipModel::planeLevel() const
{
    return record().level.value;
}

void PlaneEquipModel::onNameChanged()
{
    // First, because the values notified below are computed from the rows this replaces; a
    // listener that reads at once would otherwise see the old piece.
    updateData();
    could_up.notifyListener();
    up_cost.notifyListener();
    m_owner->all_equip_up_cost.notifyListener();
    m_owner->notifyDataChange();
    m_owner->couldBreak.notifyListener();
    notifyDataChange();
    name.notifyListener();
    display_name.notifyListener();
    icon_file.notifyListener();
    could_break.notifyListener();
    break_cost.notifyListener();
    self.notifyListener();
    has_next_break.notifyListener();
    icon_grade_file.notifyListener();
    // The new piece has other materials, so the item subscriptions are rebuilt from the m_nextRow
    // that updateData has just set.
    updateBreakRequiredItems();
}

// Base column plus level times the per-level column: 100 attack with 5 per level gives 150 at
// level 10. The level is this slot's current one whichever row is passed, which is what makes the
// break-through preview compare like with like. A null row counts as 0.
float PlaneEquipModel::stat(int which, const EquipData* row) const
{
    if (!row) return 0.0f;
    return row->*kStats[which].value + static_cast<float>(getGrade()) * (row->*kStats[which].add);
}

// The per-level gain does not depend on the level, as the stats grow linearly.
float PlaneEquipModel::statAdd(int which, const EquipData* row) const
{
    return row ? row->*kStats[which].add : 0.0f;
}

// These getters differ in the kStats index and in the row they read. They leave out the plane's
// growth rate, which is applied when the display text is made.
float PlaneEquipModel::getAttack() const
{
    return stat(0, m_row);
}
float PlaneEquipModel::getDefence() const
{
    return stat(1, m_row);
}
float PlaneEquipModel::getHp() const
{
    return stat(2, m_row);
}
float PlaneEquipModel::getCritical() const
{
    return stat(3, m_row);
}
float PlaneEquipModel::getDodge() const
{
    return stat(4, m_row);
}
float PlaneEquipModel::getHealing() const
{
    return stat(5, m_row);
}
float PlaneEquipModel::getScoreAddRate() const
{
    return stat(6, m_row);
}
float PlaneEquipModel::getAttackNextAdd() const
{
    return statAdd(0, m_row);
}
float PlaneEquipModel::getDefenceNextAdd() const
{
    return statAdd(1, m_row);
}
float PlaneEquipModel::getHpNextAdd() const
{
    return statAdd(2, m_row);
}
float PlaneEquipModel::getCriticalNextAdd() const
{
    return statAdd(3, m_row);
}
float PlaneEquipModel::getDodgeNextAdd() const
{
    return statAdd(4, m_row);
}
float PlaneEquipModel::getHealingNextAdd() const
{
    return statAdd(5, m_row);
}
float PlaneEquipModel::getScoreAddRateNextAdd() const
{
    return statAdd(6, m_row);
}
// The Breaked getters use the next break-through row and give 0 when there is none.
float PlaneEquipModel::getAttackBreaked() const
{
    return stat(0, m_nextRow);
}
float PlaneEquipModel::getDefenceBreaked() const
{
    return stat(1, m_nextRow);
}
float PlaneEquipModel::getHpBreaked() const
{
    return stat(2, m_nextRow);
}
float PlaneEquipModel::getCriticalBreaked() const
{
    return stat(3, m_nextRow);
}
float PlaneEquipModel::getDodgeBreaked() const
{
    return stat(4, m_nextRow);
}
float PlaneEquipModel::getHealingBreaked() const
{
    return stat(5, m_nextRow);
}
float PlaneEquipModel::getScoreAddRateBreaked() const
{
    return stat(6, m_nextRow);
}
// With 100 + 5 per level now and 160 + 7 per level after, level 10 gives 230 - 150 = 80. Without a
// next row the result is the current stat negated, so check getHasNextBreak() before using it;
// updateData builds no break lines in that case.
float PlaneEquipModel::getAttackNextBreakAdd() const
{
    return getAttackBreaked() - getAttack();
}
float PlaneEquipModel::getDefenceNextBreakAdd() const
{
    return getDefenceBreaked() - getDefence();
}
float PlaneEquipModel::getHpNextBreakAdd() const
{
    return getHpBreaked() - getHp();
}
float PlaneEquipModel::getCriticalNextBreakAdd() const
{
    return getCriticalBreaked() - getCritical();
}
float PlaneEquipModel::getDodgeNextBreakAdd() const
{
    return getDodgeBreaked() - getDodge();
}
float PlaneEquipModel::getHealingNextBreakAdd() const
{
    return getHealingBreaked() - getHealing();
}
float PlaneEquipModel::getScoreAddRateNextBreakAdd() const
{
    return getScoreAddRateBreaked() - getScoreAddRate();
}

std::string PlaneEquipModel::getName() const
{
    return m_row ? m_row->name : std::string();
}
std::string PlaneEquipModel::getDisplayName() const
{
    return m_row ? m_row->display_name : std::string();
}
std::string PlaneEquipModel::getDisplayGrade() const
{
    return Util::createString("LV.%d", getGrade());
}
// Plain arithmetic with no cap: it shows the next level even when the plane's level does not allow
// it yet.
std::string PlaneEquipModel::getDisplayNextGrade() const
{
    return Util::createString("LV.%d", getGrade() + 1);
}
std::string PlaneEquipModel::getIconPath() const
{
    return m_row ? m_row->icon : std::string();
}
std::string PlaneEquipModel::getIconGradePath() const
{
    return ItemsModel::getIconGradePath(getBreaks());
}
// Names the plane's level because getUpCost prices the whole climb up to it, not a single level.
std::string PlaneEquipModel::getUpDescription() const
{
    return Util::createString("一键升级到%d级", planeLevel());
}
int PlaneEquipModel::getGrade() const
{
    return slotData().level.value;
}
int PlaneEquipModel::getBreaks() const
{
    return m_row ? m_row->equip_grade : 0;
}
// The owner's rate is a percentage: 120 becomes a factor of 1.2.
float PlaneEquipModel::getPlaneGrowRate() const
{
    return static_cast<float>(m_owner->getGrowRate()) / 100.0f;
}

// A name ending in 08 becomes 09, and one ending in 09 becomes 10: the 9 turns to 0 and the
// character before it goes up by one. The carry does not travel further, so the numbering has to
// stay within two digits. The result is only a candidate; updateData decides by table lookup
// whether such a piece exists.
std::string PlaneEquipModel::getNextBreakEquip() const
{
    std::string next = m_row ? m_row->name : std::string();
    if (next.empty()) return next;
    if (next.back() == '9') {
        next.back() = '0';
        if (next.size() > 1) next[next.size() - 2] = static_cast<char>(next[next.size() - 2] + 1);
    } else {
        next.back() = static_cast<char>(next.back() + 1);
    }
    return next;
}

// Adds the price of each level above the current one up to the plane's level: at level 3 on a
// level 5 plane, the prices of levels 4 and 5. It is 0 when the piece has already caught up, which
// PlaneModel::testAllEquipUp relies on.
int PlaneEquipModel::getUpCost() const
{
    int sum = 0;
    for (int level = getGrade() + 1; level <= planeLevel(); ++level)
        sum += planemaths::levelGoldCost(ConfigData::plane_equip_level_gold_base, level);
    return sum;
}

// An empty string means allowed; otherwise it is the reason. The level test comes first because a
// piece at its cap costs 0 and would pass the gold test. The gold must cover the full climb.
std::string PlaneEquipModel::testUp() const
{
    if (getGrade() >= planeLevel()) return "请提升战机等级";
    if (ItemsVarData::getInstance()->getItemCount("gold") < getUpCost()) return "Gold_Not_Enough";
    return std::string();
}

// Ignores gold on purpose of its callers' needs: it tells whether levels are open, while testUp
// also tells whether they can be paid.
bool PlaneEquipModel::getCouldUp() const
{
    return m_owner->getIsOwned() && getGrade() < planeLevel();
}
int PlaneEquipModel::getBreakCost() const
{
    return m_nextRow ? m_nextRow->money : 0;
}
bool PlaneEquipModel::getHasNextBreak() const
{
    return m_nextRow != nullptr;
}

std::string PlaneEquipModel::testCouldBreak(bool allowCompound) const
{
    if (!m_nextRow) return "材料不足";
    // The next piece may be at most one grade above the plane's break level. With the plane at 2,
    // a grade 3 piece passes (3 - 2 = 1) and a grade 4 piece is refused until the plane itself
    // breaks through.
    if (m_nextRow->equip_grade - record().break_.value > 1) return "请提升战机品阶";
    // Only the sign of the cost matters here, so a shortage of gold does not block; the caller has
    // to compare the cost with the gold.
    if (allowCompound) return getBreakCompoundCost() < 0 ? "材料不足" : "";
    for (int i = 0; i < 4; ++i) {
        const NameCountRecord* material = materialOf(*m_nextRow, i);
        if (!material->name.empty() && itemCount(material->name) < material->count) return "材料不足";
    }
    return std::string();
}

bool PlaneEquipModel::getCouldBreak() const
{
    return m_owner->getIsOwned() && testCouldBreak(true).empty();
}

// Example: a break-through price of 500 with 300 of compounding fees gives 800. When everything is
// in stock the result is just the break-through price, so 0 is a valid cost and only a negative
// result means impossible.
int PlaneEquipModel::getBreakCompoundCost() const
{
    if (!m_nextRow) return -1;
    // One walk for all four materials, so that stock promised to the first is not offered again to
    // the second.
    CompoundWalk walk;
    for (int i = 0; i < 4; ++i) {
        const NameCountRecord* material = materialOf(*m_nextRow, i);
        walk.take(material->name, material->count, 0);
    }
    if (!walk.missing.empty()) return -1;
    const long long total = static_cast<long long>(getBreakCost()) + walk.gold;
    // Summed in 64 bits and capped, because an overflow to a negative int would read as material
    // missing.
    return total > INT32_MAX ? INT32_MAX : static_cast<int>(total);
}

// Appends without clearing, so the caller has to pass an empty list if it wants only this piece's
// ingredients. The list can hold duplicates.
void PlaneEquipModel::getBreakRequiedItems(std::vector<std::string>& list) const
{
    if (!m_nextRow) return;
    for (int i = 0; i < 4; ++i) {
        const NameCountRecord* material = materialOf(*m_nextRow, i);
        if (!material->name.empty()) appendIngredients(material->name, list, 0);
    }
}

// m_requiredItems is the only record of where this model is subscribed, so it is emptied only
// after the listeners are off. A second call finds an empty list and does nothing.
void PlaneEquipModel::removeItemListeners()
{
    for (const std::string& item : m_requiredItems) planemaths::removeItemListener(item, listenerKey(this));
    m_requiredItems.clear();
}

void PlaneEquipModel::updateBreakRequiredItems()
{
    // Has to precede the refill, which would otherwise overwrite the knowledge of which items
    // still carry a listener.
    removeItemListeners();
    getBreakRequiedItems(m_requiredItems);
    for (const std::string& item : m_requiredItems) {
        ItemsVarData::getInstance()->getItem(item).addListener([this](int) { could_break.notifyListener(); },
                                                               listenerKey(this));
    }
}

void PlaneEquipModel::updateData()
{
    GameData* data = GameData::getInstance();
    // Set before the next-row lookup below, as getNextBreakEquip builds its name from this row.
    m_row = data->getEquipDataByName(slotData().name.value);
    m_props.clear();
    m_breakProps.clear();
    // Stat getters by display order, bound to this model.
    using Getter = float (PlaneEquipModel::*)() const;
    // These three arrays are indexed together with kStats and must keep its order, or a line would
    // show one stat under another's label.
    static const Getter now[7] = {&PlaneEquipModel::getAttack,      &PlaneEquipModel::getDefence,
                                  &PlaneEquipModel::getHp,          &PlaneEquipModel::getCritical,
                                  &PlaneEquipModel::getDodge,       &PlaneEquipModel::getHealing,
                                  &PlaneEquipModel::getScoreAddRate};
    static const Getter nextAdd[7] = {&PlaneEquipModel::getAttackNextAdd,      &PlaneEquipModel::getDefenceNextAdd,
                                      &PlaneEquipModel::getHpNextAdd,          &PlaneEquipModel::getCriticalNextAdd,
                                      &PlaneEquipModel::getDodgeNextAdd,       &PlaneEquipModel::getHealingNextAdd,
                                      &PlaneEquipModel::getScoreAddRateNextAdd};
    static const Getter breakAdd[7] = {
        &PlaneEquipModel::getAttackNextBreakAdd,      &PlaneEquipModel::getDefenceNextBreakAdd,
        &PlaneEquipModel::getHpNextBreakAdd,          &PlaneEquipModel::getCriticalNextBreakAdd,
        &PlaneEquipModel::getDodgeNextBreakAdd,       &PlaneEquipModel::getHealingNextBreakAdd,
        &PlaneEquipModel::getScoreAddRateNextBreakAdd};
    // Wraps a getter so that each line evaluates it on demand; a level change therefore shows up
    // without rebuilding the lists.
    const auto bind = [this](Getter g) { return [this, g] { return (this->*g)(); }; };
    if (m_row) {
        for (int i = 0; i < 7; ++i) {
            // Tests the stat at level 1, so a stat that starts at 0 but grows per level is still
            // listed. Up to seven lines can result, of which the bound values expose the first
            // four.
            if (m_row->*kStats[i].value + m_row->*kStats[i].add > kEpsilon)
                m_props.push_back({bind(now[i]), bind(nextAdd[i]), kStats[i].format, kStats[i].label});
        }
    }
    m_nextRow = data->getEquipDataByName(getNextBreakEquip());
    if (m_nextRow) {
        for (int i = 0; i < 7; ++i) {
            const float current = m_row ? m_row->*kStats[i].value : 0.0f;
            const float currentAdd = m_row ? m_row->*kStats[i].add : 0.0f;
            // A stat is listed when its base or its growth per level increases. Going from 100 to
            // 160 attack lists it, while an unchanged armour is left out. With no current row the
            // comparison is against 0.
            if (m_nextRow->*kStats[i].value - current > kEpsilon || m_nextRow->*kStats[i].add - currentAdd > kEpsilon)
                m_breakProps.push_back({bind(now[i]), bind(breakAdd[i]), kStats[i].format, kStats[i].label});
        }
    }
}

void PlaneEquipModel::notifyDataChange()
{
    prop_value0.notifyListener();
    prop_value1.notifyListener();
    prop_value2.notifyListener();
    prop_value3.notifyListener();
    prop_value0_next.notifyListener();
    prop_value1_next.notifyListener();
    prop_value2_next.notifyListener();
    prop_value3_next.notifyListener();
}

namespace {

// The pointer leads into the vector and is good only until updateData rebuilds the list, so it
// should be used at once.
const PlaneEquipModel::PropInfo* lineAt(const std::vector<PlaneEquipModel::PropInfo>& lines, int i)
{
    return (i >= 0 && static_cast<size_t>(i) < lines.size()) ? &lines[static_cast<size_t>(i)] : nullptr;
}

// The growth rate is applied here, at display time: a stat of 150 at a rate of 1.2 prints as 180
// after its label. A missing line gives an empty text, so unused rows on screen stay blank.
std::string valueText(const PlaneEquipModel::PropInfo* line, float growRate)
{
    if (!line) return std::string();
    return line->label + "：" + Util::createString(line->format.c_str(), static_cast<double>(line->value() * growRate));
}

// With the same rate of 1.2, a gain of 5 prints as +6.
std::string nextText(const PlaneEquipModel::PropInfo* line, float growRate)
{
    if (!line) return std::string();
    return "+" + Util::createString(line->format.c_str(), static_cast<double>(line->next() * growRate));
}

} // namespace

std::string PlaneEquipModel::getPropValueDisplay(int i) const
{
    return valueText(lineAt(m_props, i), getPlaneGrowRate());
}
std::string PlaneEquipModel::getPropValueNextDisplay(int i) const
{
    return nextText(lineAt(m_props, i), getPlaneGrowRate());
}
std::string PlaneEquipModel::getPropValueBreakedDisplay(int i) const
{
    return valueText(lineAt(m_breakProps, i), getPlaneGrowRate());
}
std::string PlaneEquipModel::getPropValueBreakedNextDisplay(int i) const
{
    return nextText(lineAt(m_breakProps, i), getPlaneGrowRate());
}
