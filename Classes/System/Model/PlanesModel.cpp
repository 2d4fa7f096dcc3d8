/*
 * Builds one plane model per table row and answers which planes are owned, how they rank and which
 * ones the player has chosen. Ownership comes from item counts: a listener on each plane's item
 * splits the models again into an owned-first and an owned list, and reading either list sorts it
 * in place. Choices are kept as plane names, so they hold no pointer into the models. Setters
 * store the new state first and then notify the model values, whose getters read that state back.
 * init() must run before planes can be looked up.
 */
#include "System/Model/PlanesModel.h"

#include <algorithm>
#include <tuple>

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/PlaneTables.h"
#include "Base/App/Util.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/ModelMgr.h"
#include "System/Model/PlaneMaths.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlanesVarData.h"
#include "System/Model/StagesModel.h"
#include "System/Model/StagesVarData.h"

namespace {

const char* const kSingleKeys[] = {"stage", "boss", "dnf", "explore"};

} // namespace

PlanesModel::PlanesModel()
{
    planes.setGetter([this] { return getPlanes(); });
    planes_owned_first.setGetter([this] { return getPlanesOwnedFirst(); });
    planes_owned.setGetter([this] { return getPlanesOwned(); });
    refine_plane.setGetter([this]() -> BaseModel* { return getRefinePlane(); });
    has_refine_plane.setGetter([this] { return getHasRefinePlane(); });
    has_select_plane_for_stages.setGetter([this] { return getHasSelectPlaneForStages(); });
    select_plane_for_stages.setGetter([this] { return getSelectedPlaneForStages(); });
    ModelValue<bool>* has[] = {&has_select_plane1_for_endless, &has_select_plane2_for_endless,
                               &has_select_plane3_for_endless};
    ModelValue<std::string>* names[] = {&select_plane1_for_endless, &select_plane2_for_endless,
                                        &select_plane3_for_endless};
    ModelValue<std::string>* deadSkills[] = {&select_plane1_dead_skill_for_endless,
                                             &select_plane2_dead_skill_for_endless,
                                             &select_plane3_dead_skill_for_endless};
    // Index 0 stands for the values numbered 1, up to index 2 for those numbered 3. Each getter
    // captures slot by value, because it runs long after the loop variable is gone.
    for (int slot = 0; slot < 3; ++slot) {
        has[slot]->setGetter([this, slot] { return getHasSelectPlaneForEndless(slot); });
        names[slot]->setGetter([this, slot] { return getSelectedPlanesForEndless(slot); });
        deadSkills[slot]->setGetter([this, slot] { return getSelectedPlanesDeadSkillForEndless(slot); });
    }
    ModelMgr::getInstance()->addModel(this);
}

PlanesModel::~PlanesModel()
{
    // The item listeners capture this object, so they have to be removed before it disappears.
    clearPlanes();
}

// Takes over the choices but not the refine plane, since that pointer leads to a model owned by
// the source collection and would dangle once the source clears its planes.
PlanesModel& PlanesModel::operator=(const PlanesModel& other)
{
    if (this == &other) return *this;
    BaseModel::operator=(other);
    // The model values stay this object's own: their getters read this object and
    // the widgets bound to them stay bound (a copied getter would read the source).
    m_stageChoices = other.m_stageChoices;
    m_endlessChoices = other.m_endlessChoices;
    m_ghostChoices = other.m_ghostChoices;
    m_expItem = other.m_expItem;
    return *this;
}

void PlanesModel::init()
{
    // A second init without a reset must not leave the first generation behind.
    clearPlanes();
    const intptr_t key = listenerKey(this);
    // The row is bound by reference so that the model receives the address of the table's element,
    // not of a loop copy.
    for (const PlaneData& row : GameData::getInstance()->getPlaneTable()) {
        auto* plane = new PlaneModel(&row);
        m_planes.push_back(plane);
        // If two rows shared a name, both models would be listed but the lookup by name would find
        // the later one.
        m_byName[row.name] = plane;
        m_listenedItems.push_back(row.name);
        ItemsVarData::getInstance()->getItem(row.name).addListener([this](int) { updatePlanesOwnedFirst(); }, key);
    }
    // The listeners cover later count changes; this call builds the lists from the counts as they
    // stand now.
    updatePlanesOwnedFirst();
    m_endlessChoices = sortiePlanes("endless");
    m_ghostChoices = sortiePlanes("ghost");
    for (const char* key : kSingleKeys) {
        const auto list = sortiePlanes(key);
        // The first plane of the list becomes the default choice. The empty test is needed because
        // front() on an empty vector is undefined.
        m_stageChoices[key] = list.empty() ? std::string() : list.front();
    }
    // No plane is preselected under this key. Clearing it matters when init() runs twice without
    // reset(), because clearPlanes() leaves the stage choices alone.
    m_stageChoices["gild"].clear();
}

void PlanesModel::reset()
{
    clearPlanes();
    m_refinePlane = nullptr;
    m_stageChoices.clear();
    m_expItem.clear();
}

// Removes the collection's listeners, then destroys the plane models (each
// removes its own listeners first).
void PlanesModel::clearPlanes()
{
    for (const std::string& item : m_listenedItems) planemaths::removeItemListener(item, listenerKey(this));
    m_listenedItems.clear();
    // These lists, the name map and the refine pointer refer to models without owning them, so
    // they are emptied before releaseAll() gives up the models.
    m_ownedFirst.clear();
    m_owned.clear();
    m_ownedCount = 0;
    m_byName.clear();
    m_refinePlane = nullptr;
    ModelList::releaseAll(m_planes);
}

PlaneModel* PlanesModel::getPlane(int i) const
{
    if (i < 0 || static_cast<size_t>(i) >= m_ownedFirst.size()) return nullptr;
    return static_cast<PlaneModel*>(m_ownedFirst[static_cast<size_t>(i)]);
}

PlaneModel* PlanesModel::getPlane(const std::string& name) const
{
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

// Returns the position in the current order of the owned-first list, or -1. The index fits
// getPlane(int) only until the list is next sorted or rebuilt.
int PlanesModel::getPlaneIdx(const std::string& name) const
{
    for (size_t i = 0; i < m_ownedFirst.size(); ++i)
        if (static_cast<PlaneModel*>(m_ownedFirst[i])->getName() == name) return static_cast<int>(i);
    return -1;
}

// Splits the planes in table order without sorting. With A not owned and B and C owned, the
// owned-first list becomes B, C, A, the owned list B, C and the count 2. No model value is
// notified here.
void PlanesModel::updatePlanesOwnedFirst()
{
    m_ownedFirst.clear();
    m_owned.clear();
    m_ownedCount = 0;
    for (BaseModel* model : m_planes) {
        if (!static_cast<PlaneModel*>(model)->getIsOwned()) continue;
        m_ownedFirst.push_back(model);
        m_owned.push_back(model);
        ++m_ownedCount;
    }
    for (BaseModel* model : m_planes)
        if (!static_cast<PlaneModel*>(model)->getIsOwned()) m_ownedFirst.push_back(model);
}

// Each plane's rating and ownership are computed once per sort, so the order
// sees fixed keys.
void PlanesModel::sortPlanes(ModelList::Models& list) const
{
    struct Key {
        BaseModel* model;
        bool owned;
        int force;
        int level;
        std::string name;
    };
    std::vector<Key> keys;
    keys.reserve(list.size());
    for (BaseModel* model : list) {
        auto* plane = static_cast<PlaneModel*>(model);
        keys.push_back({model, plane->getIsOwned(), plane->getTotalForce(), plane->getGrade(), plane->getName()});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.owned != b.owned) return a.owned;
        // Both planes have the same ownership at this point, so a.owned speaks for both. Owned
        // planes run from strong to weak, the others from weak to strong: owned 900 and 1200 with
        // unowned 500 and 300 give 1200, 900, 300, 500.
        if (a.force != b.force) return a.owned ? a.force > b.force : a.force < b.force;
        if (a.level != b.level) return a.level > b.level;
        // std::sort does not keep equal elements in order, so the name settles the last ties and
        // repeated reads give the same order.
        return a.name < b.name;
    });
    for (size_t i = 0; i < keys.size(); ++i) list[i] = keys[i].model;
}

ModelList::Models* PlanesModel::getPlanesOwnedFirst()
{
    sortPlanes(m_ownedFirst);
    return &m_ownedFirst;
}

// Sorts only the owned list. Its indexes may differ from those of getPlane(int) until
// getPlanesOwnedFirst() has sorted the other list too.
ModelList::Models* PlanesModel::getPlanesOwned()
{
    sortPlanes(m_owned);
    return &m_owned;
}

// Null clears the choice. The pointer is stored before the notifications because the getters
// behind both values read it.
void PlanesModel::setRefinePlane(PlaneModel* plane)
{
    m_refinePlane = plane;
    refine_plane.notifyListener();
    has_refine_plane.notifyListener();
}

std::string PlanesModel::getSelectedPlaneForStages() const
{
    // Uses find() because operator[] would insert a missing key and cannot be called in a const
    // method.
    auto it = m_stageChoices.find(getCurrentPlanesTag());
    return it == m_stageChoices.end() ? std::string() : it->second;
}

bool PlanesModel::getHasSelectPlaneForStages() const
{
    return !getSelectedPlaneForStages().empty();
}

void PlanesModel::selectPlaneForStages(const std::string& name)
{
    const std::string key = getCurrentPlanesTag();
    auto it = m_stageChoices.find(key);
    // The previous plane is told that it is deselected while its name is still stored. If "a" was
    // chosen and "b" comes in, "a" gets selectForStages(false); the model of "b" is not called
    // here.
    if (it != m_stageChoices.end() && !it->second.empty()) {
        if (PlaneModel* before = getPlane(it->second)) before->selectForStages(false);
    }
    m_stageChoices[key] = name;
    has_select_plane_for_stages.notifyListener();
    select_plane_for_stages.notifyListener();
}

std::string PlanesModel::getCurrPlane() const
{
    const int mode = stages_model.getCurrStageMode();
    if (mode == StagesModel::STAGE_MODE_NORMAL || mode == StagesModel::STAGE_MODE_GILD)
        return getSelectedPlaneForStages();
    return std::string();
}

// The list is picked anew on every call, so the same slot number reads another list after a mode
// change. Nothing here notifies the slot values of such a change.
std::vector<std::string>& PlanesModel::endlessSlots()
{
    return stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_GHOST) ? m_ghostChoices : m_endlessChoices;
}

const std::vector<std::string>& PlanesModel::endlessSlots() const
{
    return stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_GHOST) ? m_ghostChoices : m_endlessChoices;
}

std::string PlanesModel::getSelectedPlanesForEndless(int slot) const
{
    const auto& slots = endlessSlots();
    return (slot >= 0 && static_cast<size_t>(slot) < slots.size()) ? slots[static_cast<size_t>(slot)] : std::string();
}

const std::vector<std::string>& PlanesModel::getSelectedPlanesForEndless() const
{
    return endlessSlots();
}

bool PlanesModel::getHasSelectPlaneForEndless(int slot) const
{
    return !getSelectedPlanesForEndless(slot).empty();
}

bool PlanesModel::getHasSelectPlaneForEndless() const
{
    for (const auto& name : endlessSlots())
        if (!name.empty()) return true;
    return false;
}

bool PlanesModel::couldSelectPlaneForEndless() const
{
    for (const auto& name : endlessSlots())
        if (name.empty()) return true;
    return false;
}

std::string PlanesModel::getSelectedPlanesDeadSkillForEndless(int slot) const
{
    const std::string name = getSelectedPlanesForEndless(slot);
    // A slot holding "p1" gives "loot/p1_dead_skill". An empty slot gives an empty string instead
    // of a path without a name.
    return name.empty() ? std::string() : Util::createString("loot/%s_dead_skill", name.c_str());
}

void PlanesModel::notifyEndlessSlot(int slot)
{
    switch (slot) {
    case 0:
        has_select_plane1_for_endless.notifyListener();
        select_plane1_for_endless.notifyListener();
        select_plane1_dead_skill_for_endless.notifyListener();
        break;
    case 1:
        has_select_plane2_for_endless.notifyListener();
        select_plane2_for_endless.notifyListener();
        select_plane2_dead_skill_for_endless.notifyListener();
        break;
    case 2:
        has_select_plane3_for_endless.notifyListener();
        select_plane3_for_endless.notifyListener();
        select_plane3_dead_skill_for_endless.notifyListener();
        break;
    default: break;
    }
}

bool PlanesModel::selectPlaneForEndless(const std::string& name)
{
    auto& slots = endlessSlots();
    // With "a", "", "c" in the slots, a new name goes into slot 1. The name is stored before the
    // notification so that listeners read the new choice.
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        if (!slots[slot].empty()) continue;
        slots[slot] = name;
        notifyEndlessSlot(static_cast<int>(slot));
        return true;
    }
    return false;
}

void PlanesModel::unSelectPlaneForEndLess(int slot)
{
    auto& slots = endlessSlots();
    if (slot < 0 || static_cast<size_t>(slot) >= slots.size() || slots[static_cast<size_t>(slot)].empty()) return;
    // The name is copied because the next line clears the slot it comes from. The other slots do
    // not move up: "a", "b", "c" without slot 1 is "a", "", "c", and the gap is the next one
    // filled.
    const std::string name = slots[static_cast<size_t>(slot)];
    slots[static_cast<size_t>(slot)].clear();
    if (PlaneModel* plane = getPlane(name)) plane->selectForEndless(false);
    notifyEndlessSlot(slot);
}

bool PlanesModel::showRedDot() const
{
    for (BaseModel* model : m_planes)
        if (static_cast<PlaneModel*>(model)->showRedDot()) return true;
    return false;
}

void PlanesModel::equipWingman(const std::string& plane, const std::string& wingman, int slot)
{
    PlanesVarData::getInstance()->equipWingman(plane, wingman, slot);
}

void PlanesModel::unEquipWingman(const std::string& plane, const std::string& wingman, int slot)
{
    PlanesVarData::getInstance()->unEquipWingman(plane, wingman, slot);
}
