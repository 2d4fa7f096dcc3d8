/*
 * Turns a plane's skill rows and its record into values that views can show and listen to. The
 * base class takes hold of the record and skill slot when built; the derived classes pick their
 * table row, bind a getter to each shown value and register listeners. Getters work out results at
 * call time from row, record and owner, so a changed level or proficiency only has to trigger
 * notifications. The record pointer counts only while the cache generation is the one seen at
 * construction.
 */
#include "System/Model/PlaneSkillModels.h"

#include "Base/Data/Tables/ConfigData.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/PlaneTables.h"
#include "Base/App/Util.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/PlaneMaths.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Model/PlanesVarData.h"

namespace {

// The n-th (from 0) skill row of the plane with that type, in file order.
const SkillData* skillRow(const std::string& plane, int type, int n)
{
    for (const SkillData& row : GameData::getInstance()->getSkillTable()) {
        // The count drops only on rows that match both plane and type, because && stops early.
        // With n = 1 the first match takes n to 0 and the second is returned.
        if (row.plane == plane && row.skill_type == type && n-- == 0) return &row;
    }
    return nullptr;
}

} // namespace

// The member order in the class matters: m_record is set before m_slotData, which is read through
// it. The slot may be null.
PlaneSkillModelBase::PlaneSkillModelBase(int index, const std::string& planeName, PlaneModel* owner, int skillSlot)
    : m_index(index), m_planeName(planeName), m_owner(owner), m_skillSlot(skillSlot),
      m_generation(PlanesVarData::getInstance()->generation()),
      m_record(&PlanesVarData::getInstance()->getPlane(planeName)), m_slotData(m_record->skill(skillSlot))
{}

PlaneSkillModelBase::~PlaneSkillModelBase()
{
    if (!recordAlive()) return; // the record went with the cache reset
    // Covers both derived classes: the passive model listens to level and break_, the active one
    // to skillExp.
    m_record->level.removeListener(key());
    m_record->break_.removeListener(key());
    m_record->skillExp.removeListener(key());
    // The slot is touched only if the record still holds the same one at that position; otherwise
    // the stored pointer may be stale.
    if (m_slotData && m_record->skill(m_skillSlot) == m_slotData) m_slotData->level.removeListener(key());
}

bool PlaneSkillModelBase::recordAlive() const
{
    return m_generation == PlanesVarData::getInstance()->generation();
}

PlaneVarData& PlaneSkillModelBase::record() const
{
    // After a cache reset the plane is looked up by name again, so getters never read through the
    // old pointer.
    return recordAlive() ? *m_record : PlanesVarData::getInstance()->getPlane(m_planeName);
}

std::string PlaneSkillModelBase::getName() const
{
    return m_row ? m_row->name : std::string();
}
std::string PlaneSkillModelBase::getDisplayName() const
{
    return m_row ? m_row->display_name : std::string();
}
std::string PlaneSkillModelBase::getDisplayGrade() const
{
    return Util::createString("Lv%d", getLevel());
}

int PlaneSkillModelBase::getLevel() const
{
    const PlaneSkillVarData* slot = record().skill(m_skillSlot);
    return slot ? slot->level.value : 0;
}

std::string PlaneSkillModelBase::getDescription() const
{
    if (!m_row) return std::string();
    // With level 3, "show_add" 2 and "show_base" 5 the shown value is 11. The last argument below
    // tells whether the text has a "%d" placeholder.
    const float v = static_cast<float>(getLevel()) * m_row->show_add + m_row->show_base;
    return planemaths::formatDescription(m_row->description, v, m_row->description.find("%d") != std::string::npos);
}

// Passive skill 0 uses slot 1, skill 1 slot 2 and so on, since slot 0 holds the level shared by
// the active skills.
PlanePassiveSkillModel::PlanePassiveSkillModel(int index, const std::string& planeName, PlaneModel* owner)
    : PlaneSkillModelBase(index, planeName, owner, index + 1)
{
    m_row = skillRow(planeName, 4, index);
    // The getters and listeners capture this, which holds because the base class forbids copying.
    name.setGetter([this] { return getName(); });
    display_name.setGetter([this] { return getDisplayName(); });
    display_grade.setGetter([this] { return getDisplayGrade(); });
    description.setGetter([this] { return getDescription(); });
    cost.setGetter([this] { return getCost(); });
    couldUp.setGetter([this] { return getCouldUp(); });
    isLocked.setGetter([this] { return getIsLocked(); });
    lock_description.setGetter([this] { return getLockDescription(); });
    lock_description_color.setGetter([this] { return getLockDescriptionColor(); });
    if (m_slotData) {
        m_slotData->level.addListener(
            [this](int) {
                display_grade.notifyListener();
                cost.notifyListener();
                couldUp.notifyListener();
                m_owner->isPSkillRedDotShow.notifyListener();
                m_owner->notifyDataChange();
            },
            key());
    }
    // The plane level caps the skill level, so a new plane level can change couldUp without the
    // skill itself changing.
    m_record->level.addListener(
        [this](int) {
            couldUp.notifyListener();
            m_owner->isPSkillRedDotShow.notifyListener();
        },
        key());
    // The break level decides the lock, and couldUp depends on the lock in turn.
    m_record->break_.addListener(
        [this](int) {
            isLocked.notifyListener();
            couldUp.notifyListener();
            m_owner->isPSkillRedDotShow.notifyListener();
        },
        key());
}

PlanePassiveSkillModel::~PlanePassiveSkillModel() = default;

int PlanePassiveSkillModel::getCost() const
{
    // The price is that of the level to be reached: at level 4 it is worked out for level 5.
    return planemaths::levelGoldCost(ConfigData::plane_skill_level_gold_base, getLevel() + 1);
}

std::string PlanePassiveSkillModel::getLockDescription() const
{
    static const char* const texts[] = {"进阶到绿色解锁", "进阶到蓝色解锁", "进阶到紫色解锁"};
    return (m_index >= 0 && m_index < 3) ? texts[m_index] : "";
}

engine::Color3B PlanePassiveSkillModel::getLockDescriptionColor() const
{
    // Green, blue and purple, matching the colours named in the texts above; an index outside 0 to
    // 2 gets white and an empty text.
    static const engine::Color3B colors[] = {{0x25, 0xFF, 0x0D}, {0x00, 0xA8, 0xFF}, {0xF2, 0x62, 0xFF}};
    return (m_index >= 0 && m_index < 3) ? colors[m_index] : engine::Color3B(0xFF, 0xFF, 0xFF);
}

int PlanePassiveSkillModel::getBreaks() const
{
    return m_row ? m_row->plane_grade : 0;
}

bool PlanePassiveSkillModel::getIsLocked() const
{
    if (!m_owner->getIsOwned()) return true;
    // Reaching the required break level is enough: with 3 required, 2 is locked and 3 is open.
    // Without a row the requirement is 0.
    return record().break_.value < getBreaks();
}

bool PlanePassiveSkillModel::getCouldUp() const
{
    // At plane level 10 a skill of level 9 can still rise, one of level 10 can't. Gold plays no
    // part here; testUp checks it.
    return !getIsLocked() && getLevel() < record().level.value;
}

std::string PlanePassiveSkillModel::testUp() const
{
    // An empty result means neither check failed. The level cap is tested before gold, and the
    // lock isn't tested here. Gold equal to the cost is enough.
    if (getLevel() >= record().level.value) return "请提升战机等级";
    if (ItemsVarData::getInstance()->getItemCount("gold") < getCost()) return "Gold_Not_Enough";
    return std::string();
}

float PlanePassiveSkillModel::applyPropDataEffect(Prop prop, float value) const
{
    if (!m_row || getIsLocked() || m_row->variable_effect1 != static_cast<int>(prop)) return value;
    // The parameter may depend on the plane's own stats, so this call can lead back into the stat
    // getters; PlaneModel::applyPropDataEffect stops that recursion.
    return value + planes_model.getSkillParam(m_row->name, 1);
}

PlaneActiveSkillModel::PlaneActiveSkillModel(int index, const std::string& planeName, PlaneModel* owner)
    : PlaneSkillModelBase(index, planeName, owner, 0)
{
    m_row = skillRow(planeName, index + 1, 0);
    name.setGetter([this] { return getName(); });
    display_name.setGetter([this] { return getDisplayName(); });
    display_grade.setGetter([this] { return getDisplayGrade(); });
    display_name_grade.setGetter([this] { return getDisplayNameGrade(); });
    description.setGetter([this] { return getDescription(); });
    isLocked.setGetter([this] { return getIsLocked(); });
    showProficiency.setGetter([this] { return getShowProficiency(); });
    proficiency_status.setGetter([this] { return getShowProficiencyStatus(); });
    proficiency_percent.setGetter([this] { return getShowProficiencyPercent(); });
    m_record->skillExp.addListener([this](int) { notifyProficiency(); }, key());
    // This listener sits on an item entry, not on the plane record, so the base destructor doesn't
    // remove it.
    ItemsVarData::getInstance()->getItem(planeName).addListener([this](int) { notifyProficiency(); }, key());
    if (m_slotData) {
        m_slotData->level.addListener(
            [this](int) {
                display_grade.notifyListener();
                display_name.notifyListener();
                m_owner->notifyDataChange();
            },
            key());
    }
}

PlaneActiveSkillModel::~PlaneActiveSkillModel()
{
    // Runs without the recordAlive test, which speaks only for the plane record.
    planemaths::removeItemListener(m_planeName, key());
}

// Each active model listens to the plane's skillExp itself, so a skill whose showProficiency hangs
// on the previous skill's lock is told by its own listener.
void PlaneActiveSkillModel::notifyProficiency()
{
    showProficiency.notifyListener();
    proficiency_status.notifyListener();
    proficiency_percent.notifyListener();
    isLocked.notifyListener();
}

std::string PlaneActiveSkillModel::getDisplayNameGrade() const
{
    return getDisplayName() + getDisplayGrade();
}
int PlaneActiveSkillModel::getSkillPower() const
{
    return m_row ? m_row->skill_power : 0;
}
std::string PlaneActiveSkillModel::getCName() const
{
    return m_row ? m_row->skill_c_name : std::string();
}

bool PlaneActiveSkillModel::getIsLocked() const
{
    if (!m_owner->getIsOwned()) return true;
    // Unlocks as soon as proficiency equals the requirement: with 100 needed, 99 is locked and 100
    // is open.
    return (m_row ? m_row->skill_exp : 0) > record().skillExp.value;
}

bool PlaneActiveSkillModel::getShowProficiency() const
{
    if (!getIsLocked()) return false;
    // Only the next skill to unlock shows its progress. On a plane that isn't owned all skills are
    // locked, so just the first one shows it.
    if (m_index == 0) return true;
    const PlaneActiveSkillModel* previous = m_owner->getActiveSkill(m_index - 1);
    return previous && !previous->getIsLocked();
}

std::string PlaneActiveSkillModel::getShowProficiencyStatus() const
{
    return Util::createString("熟练度:%d/%d", record().skillExp.value, m_row ? m_row->skill_exp : 0);
}

int PlaneActiveSkillModel::getShowProficiencyPercent() const
{
    const int need = m_row ? m_row->skill_exp : 0;
    // A requirement of 0 or less, or no row, counts as fulfilled and keeps the division below from
    // dividing by zero.
    if (need <= 0) return 100;
    const int percent =
        planemaths::toInt(static_cast<float>(record().skillExp.value) * 100.0f / static_cast<float>(need));
    // 30 of 120 gives 25; 130 of 100 is held at 100, while the status text still shows 130/100.
    return percent > 100 ? 100 : percent;
}
