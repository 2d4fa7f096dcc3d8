// The world as the battle's arena: what happens to elements entering and
// leaving it (contact groups with their rates and shadows, the stage list,
// tag rates, the listeners), the contact pass hooks (deaths count for the
// score), the removal of elements outside the world rectangle, kills and
// clears, the no-enemy signal to the stages, wave drops and drop counts.
#include <algorithm>

#include "Base/Data/ElementData.h"
#include "Base/Data/ScriptText.h"
#include "System/Battle/WaveStage.h"
#include "System/Battle/World.h"

namespace {

const char* const kNoEnemyAlive = "no_enemy_alive";
const char* const kNoEnemyCheck = "World::updateNoEnemyAliveEvent";
const int kEnemyBullet = 1, kEnemyPlane = 2, kPlayerPlane = 3, kLoot = 4;
// How many elements ahead the out-of-world scans ask for what they read.
const int kScanAhead = 4;

// A stored rate, 1.0 when none is stored or the stored one is 0.
template <typename Key>
float storedRate(const std::map<Key, float>& rates, Key key)
{
    auto it = rates.find(key);
    return (it == rates.end() || it->second == 0.0f) ? 1.0f : it->second;
}

// Calls every non-empty listener of the map with the element, from a copy:
// a listener may set or clear listeners of the same map.
void callListeners(const std::map<intptr_t, World::ElementListener>& listeners, BaseElement* element)
{
    if (listeners.empty()) return;
    const std::map<intptr_t, World::ElementListener> copy = listeners;
    element->retain();
    for (const auto& entry : copy)
        if (entry.second) entry.second(element);
    element->release();
}

void storeListener(std::map<intptr_t, World::ElementListener>& listeners, const World::ElementListener& listener,
                   intptr_t key)
{
    if (listener)
        listeners[key] = listener;
    else
        listeners.erase(key);
}

// Elements referenced for a walk, released when it ends.
class HeldElements {
public:
    void add(BaseElement* element)
    {
        element->retain();
        m_elements.push_back(element);
    }
    ~HeldElements()
    {
        for (BaseElement* element : m_elements) element->release();
    }
    const std::vector<BaseElement*>& elements() const { return m_elements; }

private:
    std::vector<BaseElement*> m_elements;
};

// Outside the world rectangle: its position and its collision rectangle.
bool isOutside(BaseElement* element, const engine::Rect& world)
{
    return !world.containsPoint(element->getPosition()) && !element->getCollisionRect().intersectsRect(world);
}

// A member that lost its parent (before or during a walk) has left the world
// and is not touched: a death would start its removal on a node that no
// longer runs, and that action would hold it for good.
bool isLiveMember(BaseElement* member)
{
    return !member->isDead() && member->getParent();
}

} // namespace

// ---- children entering and leaving -------------------------------------------

void World::onChildElementAdded(BaseElement* element)
{
    element->retain();
    batchAm(element);
    if (element->getContactGroup() >= 1)
        joinContactGroup(element);
    else if (element->getClsType() == "Stage")
        addStage(element);
    const intptr_t tag = element->getTag();
    if (tag >= 0) {
        // Tag rates replace the element's rates (after the group's).
        element->setHpRate(storedRate(m_tagHpRates, tag));
        element->setAttackRate(storedRate(m_tagAttackRates, tag));
    }
    callListeners(m_childAddedListeners, element);
    element->release();
}

void World::joinContactGroup(BaseElement* element)
{
    const int group = element->getContactGroup();
    element->setHpRate(storedRate(m_groupHpRates, group) * element->getHpRate());
    element->setAttackRate(storedRate(m_groupAttackRates, group) * element->getAttackRate());
    auto shadow = m_groupShadows.find(group);
    element->setShadowEnable(shadow != m_groupShadows.end() && shadow->second);
    if (!m_contactGroups.join(element)) return;
    if (!m_contactPassEnabled) {
        // The broad phase covers the arena of this world's battle.
        m_contactPass.configureArena(m_worldRect);
        m_contactPassEnabled = true;
    }
}

void World::addStage(BaseElement* stage)
{
    // Listed once: a stage added again keeps its place.
    auto listed = std::find_if(m_stages.begin(), m_stages.end(),
                               [stage](const engine::WeakRef<BaseElement>& s) { return s.get() == stage; });
    if (listed == m_stages.end()) m_stages.emplace_back(stage);
    engine::WeakRef<World> self(this);
    stage->setOnRemoveListener(
        [self](BaseElement* removed) {
            if (World* world = self.get()) world->onStageRemoved(removed);
        },
        reinterpret_cast<intptr_t>(this));
    notifyStageElementAdd(stage);
    sendEvent("stage_changed");
}

void World::onChildElementRemoved(BaseElement* element)
{
    callListeners(m_childRemovedListeners, element);
    // It stays in its contact record until a pass finds it without a parent.
    element->setWorld(nullptr);
}

// ---- the contact pass and the out-of-world removal ---------------------------

void World::elementsCollisionTest(BaseElement* a, BaseElement* b, CollisionTestRet& result)
{
    ContactPass::elementsCollisionTest(a, b, result);
}

void World::updateContact()
{
    m_contactPass.run(m_contactGroups.records());
}

void World::onMemberDied(BaseElement* element)
{
    notifyChildElementDied(element);
    m_score += script_text::truncToInt(static_cast<float>(element->getScore()) * m_scoreRate);
}

void World::updateElements()
{
    // Records and lists are read by index: a removal's listeners may add
    // members, even records.
    for (size_t r = 0; r < m_contactGroups.records().size(); ++r) {
        std::vector<BaseElement*>* members = m_contactGroups.records()[r].members;
        if (!members) continue;
        for (size_t k = 0; k < members->size();) {
            if (k + kScanAhead < members->size()) (*members)[k + kScanAhead]->prefetchForWalk();
            BaseElement* member = (*members)[k]; // held by the list until dropped
            if (member->isCouldRemove() && member->getContactGroup() != kPlayerPlane && isOutside(member, m_worldRect))
                member->RemoveSelf();
            if (member->getParent())
                ++k;
            else
                m_contactPass.dropMember(*members, k);
        }
    }
    // The ungrouped child elements outside the world, in the children's
    // (drawing) order; a removal only starts here, so the list stays put.
    m_leaving.clear();
    auto ahead = m_ungroupedChildren.begin();
    for (int k = 0; k < kScanAhead && ahead != m_ungroupedChildren.end(); ++k) ++ahead;
    for (BaseElement* element : m_ungroupedChildren) {
        if (ahead != m_ungroupedChildren.end()) (*ahead++)->prefetchForOutsideScan();
        if (element->isCouldRemove() && isOutside(element, m_worldRect)) m_leaving.push_back(element);
    }
    std::sort(m_leaving.begin(), m_leaving.end(), [](const BaseElement* a, const BaseElement* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    for (BaseElement* element : m_leaving) element->RemoveSelfAsync();
}

// ---- kills and clears -------------------------------------------------------

void World::forEachMember(const std::function<bool(int group)>& takes, const std::function<void(BaseElement*)>& fn)
{
    HeldElements held;
    for (const ContactGroupInfo& record : m_contactGroups.records())
        if (record.members && takes(record.groupId))
            for (BaseElement* member : *record.members) held.add(member);
    for (BaseElement* member : held.elements()) fn(member);
}

void World::forEachChildElement(const std::function<void(BaseElement*)>& fn)
{
    HeldElements held;
    for (engine::Node* child : getChildren())
        if (auto* element = dynamic_cast<BaseElement*>(child)) held.add(element);
    for (BaseElement* element : held.elements()) fn(element);
}

void World::killAllEnemy()
{
    retain();
    forEachMember([](int group) { return group == kEnemyPlane || group == kLoot; },
                  [](BaseElement* member) {
                      if (isLiveMember(member)) member->die();
                  });
    release();
}

void World::clearEnemyBullets()
{
    retain();
    forEachMember([](int group) { return group == kEnemyBullet || group == kEnemyPlane; },
                  [](BaseElement* member) {
                      if (isLiveMember(member) && member->getClsType() != "BossPlane") member->die();
                  });
    forEachChildElement([](BaseElement* element) {
        if (element->getClsType() == "EnemyGroup") element->RemoveSelf();
    });
    release();
}

bool World::isEnemyAlive() const
{
    for (const ContactGroupInfo& record : m_contactGroups.records())
        if (record.groupId == kEnemyPlane && record.members && !record.members->empty()) return true;
    return false;
}

void World::onElementRemoved(BaseElement* element)
{
    if (element && element->getContactGroup() == kEnemyPlane) updateNoEnemyAliveEvent(0.0f);
}

void World::updateNoEnemyAliveEvent(float /*dt*/)
{
    unschedule(kNoEnemyCheck);
    if (isEnemyAlive()) return;
    retain();
    for (BaseElement* stage : getStages()) {
        stage->retain();
        stage->sendEvent(kNoEnemyAlive);
        stage->release();
    }
    schedule([this](float dt) { updateNoEnemyAliveEvent(dt); }, 0.1f, kNoEnemyCheck);
    release();
}

// ---- listeners -----------------------------------------------------------------

void World::notifyChildElementDied(BaseElement* element)
{
    callListeners(m_childDiedListeners, element);
}

void World::setChildElementDiedListener(const ElementListener& listener, intptr_t key)
{
    storeListener(m_childDiedListeners, listener, key);
}

void World::setChildElementAddedListener(const ElementListener& listener, intptr_t key)
{
    storeListener(m_childAddedListeners, listener, key);
}

void World::setChildElementRemovedListener(const ElementListener& listener, intptr_t key)
{
    storeListener(m_childRemovedListeners, listener, key);
}

// ---- stages and wave drops -------------------------------------------------------

std::vector<BaseElement*> World::getStages() const
{
    std::vector<BaseElement*> stages;
    for (const auto& stage : m_stages)
        if (BaseElement* s = stage.get()) stages.push_back(s);
    return stages;
}

BaseElement* World::getLastStage() const
{
    for (auto it = m_stages.rbegin(); it != m_stages.rend(); ++it)
        if (BaseElement* stage = it->get()) return stage;
    return nullptr;
}

BaseElement* World::stageOfWave(BaseElement* element) const
{
    for (BaseElement* stage : getStages()) {
        auto* waves = dynamic_cast<WaveStage*>(stage);
        if (waves && waves->isElementCreatedInWave(element)) return stage;
    }
    return nullptr;
}

bool World::isElementCreatedInWave(BaseElement* element)
{
    return !getLastStage() || stageOfWave(element) != nullptr;
}

void World::requestWaveDropItem(BaseElement* element)
{
    BaseElement* stage = stageOfWave(element);
    if (!stage || !m_waveDropHandler) return;
    const WaveDropHandler handler = m_waveDropHandler;
    handler(dynamic_cast<WaveStage*>(stage)->getWaves(), element);
}

void World::notifyStageElementAdd(BaseElement* stage)
{
    callListeners(m_stageAddedListeners, stage);
}

void World::setStageElementAddListener(const ElementListener& listener, intptr_t key)
{
    storeListener(m_stageAddedListeners, listener, key);
}

void World::onStageRemoved(BaseElement* stage)
{
    stage->setOnRemoveListener(nullptr, reinterpret_cast<intptr_t>(this));
    m_stages.erase(std::remove_if(m_stages.begin(), m_stages.end(),
                                  [stage](const engine::WeakRef<BaseElement>& s) { return !s || s.get() == stage; }),
                   m_stages.end());
}

// ---- rates, shadows, drops --------------------------------------------------------

void World::contactGroupHpRateBy(int group, float delta)
{
    m_groupHpRates[group] = storedRate(m_groupHpRates, group) + delta;
}

void World::contactGroupHpRateTo(int group, float rate)
{
    m_groupHpRates[group] = rate;
}

void World::contactGroupAttackRateBy(int group, float delta)
{
    m_groupAttackRates[group] = storedRate(m_groupAttackRates, group) + delta;
}

void World::contactGroupAttackRateTo(int group, float rate)
{
    m_groupAttackRates[group] = rate;
}

void World::contactGroupShadowOn(int group)
{
    m_groupShadows[group] = true;
}

void World::contactGroupShadowOff(int group)
{
    m_groupShadows[group] = false;
}

void World::tagHpRateTo(intptr_t tag, float rate)
{
    m_tagHpRates[tag] = rate;
}

void World::tagAttackRateTo(intptr_t tag, float rate)
{
    m_tagAttackRates[tag] = rate;
}

void World::addDropElements(const std::string& name)
{
    ++m_dropCounts[name];
}
