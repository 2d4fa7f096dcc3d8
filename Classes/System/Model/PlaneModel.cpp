/*
 * Builds a plane's view model and keeps its bound members in step with the caches. The constructor
 * looks up the plane's record, binds a getter to each member, creates the sub-models, reads the
 * sortie flags and then registers listeners on the record and on two item counts. A change in a
 * cache calls a listener, which notifies the members that depend on it, and their getters compute
 * the value afresh. The cache generation noted at construction decides whether the stored record
 * pointer may still be used. The destructor takes the listeners off before it releases the
 * sub-models.
 */
#include "System/Model/PlaneModel.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/PlaneTables.h"
#include "Base/App/Util.h"
#include "Base/Element/LuaCallerElement.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/PlaneEquipModel.h"
#include "System/Model/PlaneMaths.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlanesVarData.h"
#include "System/Model/SourceStoneModel.h"
#include "System/Model/SourceStonesModel.h"
#include "System/Model/StagesModel.h"
#include "System/Model/StagesVarData.h"

// Indexed by break level minus one, so the order of the rows matters. Rows of one tier share a
// color and differ by suffix: break level 3 is row 2, the second green with "+1".
const PlaneModel::Grade PlaneModel::kGrades[15] = {
    {"白色", "", {0xFF, 0xFF, 0xFF}},     {"绿色", "", {0x25, 0xFF, 0x0D}},     {"绿色+1", "+1", {0x25, 0xFF, 0x0D}},
    {"蓝色", "", {0x00, 0xA8, 0xFF}},     {"蓝色+1", "+1", {0x00, 0xA8, 0xFF}}, {"蓝色+2", "+2", {0x00, 0xA8, 0xFF}},
    {"紫色", "", {0xF2, 0x62, 0xFF}},     {"紫色+1", "+1", {0xF2, 0x62, 0xFF}}, {"紫色+2", "+2", {0xF2, 0x62, 0xFF}},
    {"紫色+3", "+3", {0xF2, 0x62, 0xFF}}, {"橙色", "", {0xFF, 0xA1, 0x04}},     {"橙色+1", "+1", {0xFF, 0xA1, 0x04}},
    {"橙色+2", "+2", {0xFF, 0xA1, 0x04}}, {"橙色+3", "+3", {0xFF, 0xA1, 0x04}}, {"橙色+4", "+4", {0xFF, 0xA1, 0x04}},
};

namespace {

// Sortie keys for which only the first plane of the list counts as selected; "endless" and "ghost"
// are read separately in readSelections.
const char* const kSortieKeys[] = {"stage", "boss", "dnf", "explore"};

// Level 1 gives row 0 and level 15 row 14. Any other level gives null, which callers must test.
const PlaneModel::Grade* gradeOf(int breakLevel)
{
    return (breakLevel >= 1 && breakLevel <= 15) ? &PlaneModel::kGrades[breakLevel - 1] : nullptr;
}

// The cast is unchecked: M must be the type the constructor put into that list. An index outside
// the list gives null.
template <class M>
M* modelAt(const ModelList::Models& list, int i)
{
    if (i < 0 || static_cast<size_t>(i) >= list.size()) return nullptr;
    return static_cast<M*>(list[static_cast<size_t>(i)]);
}

// The text without its last UTF-8 character.
std::string dropLastCharacter(const std::string& text)
{
    // An empty text must leave here, because size() - 1 would wrap around below.
    if (text.empty()) return text;
    // Continuation bytes have the form 10xxxxxx, so the loop steps back to the lead byte. For two
    // characters of three bytes each, end goes from 5 to 3 and the first three bytes remain.
    size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

} // namespace

std::string getCurrentPlanesTag()
{
    StageModel* stage = stages_model.getCurrStageModel();
    return stage ? stageTypeToPlanes(stage->getType()) : std::string();
}

// The name must be declared before the record pointer in the class, since members are initialised
// in declaration order and the record is looked up by name. A null row gives an empty name.
PlaneModel::PlaneModel(const PlaneData* row)
    : m_row(row), m_name(row ? row->name : std::string()), m_generation(PlanesVarData::getInstance()->generation()),
      m_record(&PlanesVarData::getInstance()->getPlane(m_name))
{
    bindMembers();
    // The number of equipment models follows the slots in the record, while the active and passive
    // skills have three models each.
    for (size_t slot = 0; slot < m_record->equips.size(); ++slot)
        m_equips.push_back(new PlaneEquipModel(static_cast<int>(slot), m_name, this));
    for (int i = 0; i < 3; ++i) m_activeList.push_back(new PlaneActiveSkillModel(i, m_name, this));
    for (int i = 0; i < 3; ++i) m_passiveList.push_back(new PlanePassiveSkillModel(i, m_name, this));
    readSelections();
    registerListeners();
}

// The listeners capture this and one of them walks m_equips, so they have to go first; a
// notification after the release would reach deleted models.
PlaneModel::~PlaneModel()
{
    removeListeners();
    ModelList::releaseAll(m_passiveList);
    ModelList::releaseAll(m_activeList);
    ModelList::releaseAll(m_equips);
}

// The getters capture this, which holds because the class cannot be copied. Values are not stored
// here: a getter runs its method on the current record when the member is read.
void PlaneModel::bindMembers()
{
    name.setGetter([this] { return getName(); });
    wingman1name.setGetter([this] { return getWingman(0); });
    wingman2name.setGetter([this] { return getWingman(1); });
    isWingman1Exist.setGetter([this] { return isWingmanExist(0); });
    isWingman2Exist.setGetter([this] { return isWingmanExist(1); });
    display_name.setGetter([this] { return getDisplayName(); });
    display_name_color.setGetter([this] { return getDisplayNameColor(); });
    grade.setGetter([this] { return getGrade(); });
    next_grade.setGetter([this] { return getNextGrade(); });
    display_grade.setGetter([this] { return getDisplayGrade(); });
    star_lv.setGetter([this] { return getStarLevel(); });
    exp_status.setGetter([this] { return getExpStatus(); });
    exp_percent.setGetter([this] { return getExpPercent(); });
    exp_need.setGetter([this] { return getExpNeed(); });
    grade_could_up_txt.setGetter([this] { return getGradeCouldUpTxt(); });
    total_force.setGetter([this] { return getTotalForce(); });
    next_break_desc.setGetter([this] { return getNextBreakDesc(); });
    next_break_level.setGetter([this] { return getNextBreakLevel(); });
    description.setGetter([this] { return getDescription(); });
    grow_rate.setGetter([this] { return getGrowRateText(); });
    score_add_rate.setGetter([this] { return getScoreAddRateText(); });
    // The stats are computed in float with the wingmen included and are cut to int only for
    // display.
    attack.setGetter([this] { return planemaths::toInt(getAttack(true)); });
    defence.setGetter([this] { return planemaths::toInt(getDefence(true)); });
    hp.setGetter([this] { return planemaths::toInt(getHp(true)); });
    critical.setGetter([this] { return planemaths::toInt(getCritical(true)); });
    dodge.setGetter([this] { return planemaths::toInt(getDodge(true)); });
    healing.setGetter([this] { return planemaths::toInt(getHealing(true)); });
    // These four show what savePropData stored, not the current stats, so they read 0 until it has
    // run.
    grow_rate_before_break.setGetter([this] { return Util::createString("%d%%", m_savedGrowRate); });
    attack_before_break.setGetter([this] { return planemaths::toInt(m_savedAttack); });
    defence_before_break.setGetter([this] { return planemaths::toInt(m_savedDefence); });
    hp_before_break.setGetter([this] { return planemaths::toInt(m_savedHp); });
    isOwned.setGetter([this] { return getIsOwned(); });
    debris_status.setGetter([this] { return getDebrisStatus(); });
    debris_percent.setGetter([this] { return getDebrisPercent(); });
    debris_item.setGetter([this] { return getDebrisItem(); });
    equips.setGetter([this] { return getEquips(); });
    // The array of addresses lets one loop bind the separate members. The slot is captured by
    // value because the loop variable is gone when the getter runs; a slot the plane lacks reads
    // null.
    ModelValue<BaseModel*>* equipMembers[] = {&equip0, &equip1, &equip2, &equip3, &equip4, &equip5};
    for (int slot = 0; slot < 6; ++slot)
        equipMembers[slot]->setGetter([this, slot]() -> BaseModel* { return getEquip(slot); });
    all_equip_up_cost.setGetter([this] { return getAllEquipUpCost(); });
    ModelValue<BaseModel*>* activeMembers[] = {&active_skill0, &active_skill1, &active_skill2};
    for (int i = 0; i < 3; ++i) activeMembers[i]->setGetter([this, i]() -> BaseModel* { return getActiveSkill(i); });
    active_skill_cost.setGetter([this] { return getActiveSkillCost(); });
    active_skill_name.setGetter([this] { return getActiveSkillName(); });
    active_skill_display_grade.setGetter([this] { return getActiveSkillDisplayGrade(); });
    active_skill_couldUp.setGetter([this] { return getActiveSkillCouldUp(); });
    passive_skills.setGetter([this] { return getPassiveSkills(); });
    attack_could_refined.setGetter([this] { return getDisplayAttackCouldRefined(); });
    defence_could_refined.setGetter([this] { return getDisplayDefenceCouldRefined(); });
    hp_could_refined.setGetter([this] { return getDisplayHpCouldRefined(); });
    attack_per_refined.setGetter([this] { return getDisplayAttackPerRefined(); });
    defence_per_refined.setGetter([this] { return getDisplayDefencePerRefined(); });
    hp_per_refined.setGetter([this] { return getDisplayHpPerRefined(); });
    attack_refined_percent.setGetter([this] { return getAttackRefinedPercent(); });
    defence_refined_percent.setGetter([this] { return getDefenceRefinedPercent(); });
    hp_refined_percent.setGetter([this] { return getHpRefinedPercent(); });
    refine_points.setGetter([this] { return getRefinePoint(); });
    refine_btn_num.setGetter([this] { return getRefineBtnNum(); });
    // The plain member asks for n = 1 and the one ending in 1 asks for n = -1; the same holds for
    // the item counts below.
    refine_cost.setGetter([this] { return getRefineCost(1); });
    refine_cost1.setGetter([this] { return getRefineCost(-1); });
    refine_item_count.setGetter([this] { return getRefineItemCount(1); });
    refine_item_count1.setGetter([this] { return getRefineItemCount(-1); });
    refine_item_status.setGetter([this] { return getRefineItemStatus(); });
    couldRefine.setGetter([this] { return getCouldRefine(); });
    isSelectedForStages.setGetter([this] { return getIsSelectedForStages(); });
    isSelectedForEndless.setGetter([this] { return getIsSelectedForEndless(); });
    isRedDotShow.setGetter([this] { return showRedDot(); });
    isPSkillRedDotShow.setGetter([this] { return showPassiveSkillRedDot(); });
    couldStarUp.setGetter([this] { return getCouldStarUp(); });
    couldBreak.setGetter([this] { return getCouldBreak(); });
    couldUpGrade.setGetter([this] { return getCouldUpGrade(); });
    dead_skill_description.setGetter([this] { return getDeadSkillDescription(); });
    country_icon.setGetter([this] { return getCountryIcon(); });
}

// The planes the stage cache keeps for a sortie key (three empty names when
// it keeps none), read without adding the key.
std::vector<std::string> sortiePlanes(const std::string& key)
{
    const auto& used = StagesVarData::getInstance()->planesUsed;
    auto it = used.find(key);
    // The list is returned by value, so the caller's copy does not depend on the cache entry.
    return it == used.end() ? PlanesUsedVarDaa().planes : it->second.planes;
}

// Flags from the sortie choices the stage cache keeps.
void PlaneModel::readSelections()
{
    const auto contains = [this](const std::vector<std::string>& list) {
        for (const auto& entry : list)
            if (entry == m_name) return true;
        return false;
    };
    // For these two keys the plane may stand at any position in the list.
    m_endlessSelected = contains(sortiePlanes("endless"));
    m_ghostSelected = contains(sortiePlanes("ghost"));
    for (const char* key : kSortieKeys) {
        const auto list = sortiePlanes(key);
        // Only true is written. A key without an entry reads false later, because
        // getIsSelectedForStages creates it with that value.
        if (!list.empty() && list.front() == m_name) m_stageSelected[key] = true;
    }
}

// Every listener is added under one key made from this, which removeListeners uses to find them
// again. A listener added here needs its removal there, or it would outlive the model it captures.
// Each one names the members whose getters read the changed field, so a new dependency in a getter
// needs a notification here.
void PlaneModel::registerListeners()
{
    const intptr_t key = listenerKey(this);
    PlaneVarData& r = *m_record;
    r.star.addListener(
        [this](const std::string&) {
            notifyDataChange();
            debris_status.notifyListener();
            debris_percent.notifyListener();
            star_lv.notifyListener();
            couldStarUp.notifyListener();
        },
        key);
    // The level feeds the stats as well as several costs and tests, hence the longer list of
    // members.
    r.level.addListener(
        [this](int) {
            notifyDataChange();
            display_grade.notifyListener();
            grade.notifyListener();
            all_equip_up_cost.notifyListener();
            active_skill_cost.notifyListener();
            active_skill_couldUp.notifyListener();
            couldBreak.notifyListener();
            couldRefine.notifyListener();
            couldUpGrade.notifyListener();
        },
        key);
    // The break level selects the suffix and color of the display name, so these are notified
    // along with the stats.
    r.break_.addListener(
        [this](int) {
            notifyDataChange();
            name.notifyListener();
            display_name.notifyListener();
            display_name_color.notifyListener();
            next_break_desc.notifyListener();
            next_break_level.notifyListener();
            couldBreak.notifyListener();
        },
        key);
    // Experience alone moves the progress display; the stats are not notified.
    r.exp.addListener(
        [this](int) {
            exp_status.notifyListener();
            exp_percent.notifyListener();
        },
        key);
    ItemsVarData* items = ItemsVarData::getInstance();
    // The count of the item named after the plane decides ownership, see getIsOwned.
    items->getItem(m_name).addListener([this](int) { notifyOwnership(); }, key);
    // Debris has its own item count, which drives the progress display and the star-up test but
    // not the stats.
    items->getItem(getDebrisItem())
        .addListener(
            [this](int) {
                debris_status.notifyListener();
                debris_percent.notifyListener();
                couldStarUp.notifyListener();
            },
            key);
    r.refineAttack.addListener([this](int) { notifyRefine(attack, attack_could_refined, attack_refined_percent); },
                               key);
    r.refineDefense.addListener([this](int) { notifyRefine(defence, defence_could_refined, defence_refined_percent); },
                                key);
    r.refineBlood.addListener([this](int) { notifyRefine(hp, hp_could_refined, hp_refined_percent); }, key);
    // skill(0) can give null, so the listener is added only if the slot exists; removeListeners
    // makes the same test.
    if (PlaneSkillVarData* slot0 = r.skill(0)) {
        slot0->level.addListener(
            [this](int) {
                active_skill_cost.notifyListener();
                active_skill_couldUp.notifyListener();
                active_skill_display_grade.notifyListener();
            },
            key);
    }
}

// Gaining or losing the plane reaches further than isOwned: the stats, the debris and star
// displays, and the upgrade tests of the equipment models are read again too.
void PlaneModel::notifyOwnership()
{
    isOwned.notifyListener();
    notifyDataChange();
    debris_status.notifyListener();
    debris_percent.notifyListener();
    star_lv.notifyListener();
    couldStarUp.notifyListener();
    for (BaseModel* model : m_equips) {
        auto* equip = static_cast<PlaneEquipModel*>(model);
        equip->could_break.notifyListener();
        equip->could_up.notifyListener();
    }
}

// The refine points of one stat changed; the batch members follow the order
// each stat's row gives (attack names the cost before the button count).
void PlaneModel::notifyRefine(ModelValue<int>& stat, ModelValue<std::string>& couldRefined, ModelValue<int>& percent)
{
    total_force.notifyListener();
    stat.notifyListener();
    couldRefined.notifyListener();
    percent.notifyListener();
    refine_points.notifyListener();
    // The stat is recognised by its address, so callers must pass this model's own member, not a
    // copy.
    if (&stat == &attack) {
        refine_cost.notifyListener();
        refine_cost1.notifyListener();
        refine_btn_num.notifyListener();
    } else {
        refine_btn_num.notifyListener();
        refine_cost.notifyListener();
        refine_cost1.notifyListener();
    }
    refine_item_count.notifyListener();
    refine_item_status.notifyListener();
}

// Compares the generation noted at construction with the cache's current one. A model built under
// generation 3 treats its record as gone once the cache reports 4, and m_record must not be
// dereferenced from then on.
bool PlaneModel::recordAlive() const
{
    return m_generation == PlanesVarData::getInstance()->generation();
}

void PlaneModel::removeListeners()
{
    const intptr_t key = listenerKey(this);
    // The item counts live in another cache and are looked up by name, so they are handled before
    // the generation test, which concerns the plane record only.
    for (const std::string& item : {m_name, getDebrisItem()}) planemaths::removeItemListener(item, key);
    // After a cache reset the record and its listeners are gone already.
    if (!recordAlive()) return;
    // From here on the list mirrors registerListeners field by field.
    PlaneVarData& r = *m_record;
    r.star.removeListener(key);
    r.level.removeListener(key);
    r.break_.removeListener(key);
    r.exp.removeListener(key);
    r.refineAttack.removeListener(key);
    r.refineDefense.removeListener(key);
    r.refineBlood.removeListener(key);
    if (PlaneSkillVarData* slot0 = r.skill(0)) slot0->level.removeListener(key);
}

// Getters go through this method and not through m_record. Don't keep the reference across a cache
// reset. The fallback only reads: it neither updates m_record nor registers the listeners again.
PlaneVarData& PlaneModel::record() const
{
    // A model read after a cache reset (against the login order) reads a
    // fresh record instead of a destroyed one.
    return recordAlive() ? *m_record : PlanesVarData::getInstance()->getPlane(m_name);
}

std::string PlaneModel::getName() const
{
    return m_name;
}
std::string PlaneModel::getDescription() const
{
    // A model without a row stays usable: texts taken from the row read as empty.
    return m_row ? m_row->plane_desc : std::string();
}
std::string PlaneModel::getCountryIcon() const
{
    return m_row ? m_row->country : std::string();
}
std::string PlaneModel::getDeadSkillDescription() const
{
    return m_row ? m_row->skill_die : std::string();
}

// The suffix comes from the break level, not the level: break level 3 appends "+1", while levels
// 1, 2 and 4 append nothing. Outside 1 to 15 the plain name remains.
std::string PlaneModel::getDisplayName() const
{
    std::string text = m_row ? m_row->plane_name : std::string();
    if (const Grade* g = gradeOf(record().break_.value)) text += g->suffix;
    return text;
}

engine::Color3B PlaneModel::getDisplayNameColor() const
{
    const Grade* g = gradeOf(record().break_.value);
    // A break level outside the table takes the color of the first row.
    return g ? g->color : kGrades[0].color;
}

// Grade here means the record's level. The rows of kGrades belong to the break level, a separate
// field.
int PlaneModel::getGrade() const
{
    return record().level.value;
}
int PlaneModel::getNextGrade() const
{
    // Plain addition with no upper limit applied: level 7 gives 8.
    return record().level.value + 1;
}
std::string PlaneModel::getDisplayGrade() const
{
    return Util::createString("LV.%d", getGrade());
}

// Callers must be ready for null, as a slot number outside the plane's equipment list is answered
// with it.
PlaneEquipModel* PlaneModel::getEquip(int slot) const
{
    return modelAt<PlaneEquipModel>(m_equips, slot);
}
PlaneActiveSkillModel* PlaneModel::getActiveSkill(int i) const
{
    return modelAt<PlaneActiveSkillModel>(m_activeList, i);
}
PlanePassiveSkillModel* PlaneModel::getPassiveSkill(int i) const
{
    return modelAt<PlanePassiveSkillModel>(m_passiveList, i);
}

std::string PlaneModel::getActiveSkillName() const
{
    // The name is shortened by a whole character, not a byte, so multi-byte text stays valid
    // UTF-8.
    PlaneActiveSkillModel* skill = getActiveSkill(0);
    return skill ? dropLastCharacter(skill->getDisplayName()) : std::string();
}

// A record without skill slot 0 counts as level 0, and the display grade then reads "LV.0".
int PlaneModel::activeSkillLevel() const
{
    PlaneSkillVarData* slot0 = record().skill(0);
    return slot0 ? slot0->level.value : 0;
}

std::string PlaneModel::getActiveSkillDisplayGrade() const
{
    return Util::createString("LV.%d", activeSkillLevel());
}

bool PlaneModel::getIsOwned() const
{
    // Ownership is not a flag in the plane record: the plane is owned while its item count is
    // above 0.
    return ItemsVarData::getInstance()->getItemCount(m_name) > 0;
}

SourceStoneModel* PlaneModel::getSourceStone() const
{
    return m_row ? source_stones_model.getSourceStone(m_row->source) : nullptr;
}

std::string PlaneModel::getWingman(int slot) const
{
    // The slot is checked before it indexes the wingmans, so another number reads as an empty
    // slot.
    return (slot == 0 || slot == 1) ? record().wingmans[slot].value : std::string();
}

bool PlaneModel::isWingmanExist(int slot) const
{
    return !getWingman(slot).empty();
}

std::string PlaneModel::getWingmanCName(int slot) const
{
    const std::string wingman = getWingman(slot);
    // Leaving here spares the Lua call for an empty slot. It also means that slot can only be 0 or
    // 1 below, which makes the choice between the up and down function complete.
    if (wingman.empty()) return std::string();
    return LuaCaller::callLuaModuleFunc<std::string>("wingmansModel", slot == 0 ? "getUpCname" : "getDownCname",
                                                     wingman);
}

bool PlaneModel::getIsSelectedForStages()
{
    // operator[] adds a false entry for a key not seen before, which is why this method is not
    // const. Without a current stage the key is "".
    return m_stageSelected[getCurrentPlanesTag()];
}

// The flag is stored under the key of the current stage, so selecting for one kind of sortie
// leaves the others alone. planes_model is told only about a selection, not about a deselection.
void PlaneModel::selectForStages(bool on)
{
    m_stageSelected[getCurrentPlanesTag()] = on;
    isSelectedForStages.notifyListener();
    if (on) planes_model.selectPlaneForStages(m_name);
}

bool PlaneModel::getIsSelectedForEndless() const
{
    // Ghost mode has a flag of its own; any other mode reads the endless one. selectForEndless
    // makes the same choice, and the two must agree.
    return stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_GHOST) ? m_ghostSelected : m_endlessSelected;
}

void PlaneModel::selectForEndless(bool on)
{
    // The reference fixes which flag is written for the whole call, so the result below goes to
    // the same flag even if the mode changes meanwhile.
    bool& flag = stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_GHOST) ? m_ghostSelected : m_endlessSelected;
    flag = on;
    isSelectedForEndless.notifyListener();
    // When selecting, planes_model has the last word: its answer replaces the flag.
    if (on) flag = planes_model.selectPlaneForEndless(m_name);
}

// Shared by the star, level, break and ownership listeners, whose changes can touch several stats
// at once. Refine points go through notifyRefine instead, which notifies the one stat concerned
// together with the rating.
void PlaneModel::notifyDataChange()
{
    total_force.notifyListener();
    grow_rate.notifyListener();
    score_add_rate.notifyListener();
    attack.notifyListener();
    defence.notifyListener();
    hp.notifyListener();
    critical.notifyListener();
    dodge.notifyListener();
    healing.notifyListener();
}
