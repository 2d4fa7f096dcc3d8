// The world as a scene root: construction, initialisation, the per-frame
// alternation, entering and leaving the scene, the registries, the back key,
// the time scale and the shake.
#include "System/Battle/World.h"

#include <algorithm>

#include "Base/Element/ElementBatchNodes.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/ElementFactory.h"
#include "System/UI/GuideCenter.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/armature/Armature.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/ui/UILayer.h"

World::KeyBackHandler World::s_defaultKeyBackHandler;

// Returns an autoreleased world. A world whose init fails has not yet been handed to the pool, so
// it is deleted directly.
World* World::create(const ElementData* data)
{
    World* world = new World();
    if (!world->init(data)) {
        delete world;
        return nullptr;
    }
    world->autorelease();
    return world;
}

World* World::create()
{
    return create(static_cast<const ElementData*>(nullptr));
}

// An unknown name ends here with none. Passing its null data on would instead build a world
// without data, as create() does.
World* World::create(const std::string& name)
{
    ElementData* data = ElementFactory::getElementDataByCName(name);
    return data ? create(data) : nullptr;
}

World::World()
{
    // Elements the world creates keep their own direction.
    m_inheritDirection = false;
    // The hooks capture this as a raw pointer. The contact pass that holds them is a member of the
    // world, so it does not outlive what they point to.
    ContactPass::Hooks hooks;
    hooks.memberDropped = [this](BaseElement* element) { onElementRemoved(element); };
    hooks.memberDied = [this](BaseElement* element) { onMemberDied(element); };
    m_contactPass.setHooks(std::move(hooks));
}

World::~World()
{
    // A world leaves the dispatchers when it leaves the running scene, which
    // it has by now (its parent held it while it ran).
    engine::safeRelease(m_shakeAction);
    engine::safeRelease(m_touchedElement);
    engine::safeRelease(m_touchedUILayer);
    engine::safeRelease(m_dragSprite);
}

// The search stops at the first world it meets, so a world nested inside another is found only
// when the search starts below the outer one.
World* World::findWorld(engine::Node* node)
{
    if (!node) return nullptr;
    if (auto* world = dynamic_cast<World*>(node)) return world;
    for (engine::Node* child : node->getChildren())
        if (World* world = findWorld(child)) return world;
    return nullptr;
}

World* World::getFromRunningScene()
{
    return findWorld(engine::Director::getInstance()->getRunningScene());
}

bool World::init(const ElementData* data)
{
    // Set before the base init, so the element already has its world, itself, while its data is
    // being applied.
    setWorld(this);
    if (!BaseElement::init(data)) return false;
    const engine::Size size = engine::Director::getInstance()->getWinSize();
    setContentSize(size);
    setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    // The rectangle is 100 wider than the window on the left and right but not above or below. A
    // 960 x 640 window gives x from -100 to 1060 and y from 0 to 640.
    m_worldRect = engine::Rect(-100.0f, 0.0f, size.width + 200.0f, size.height);
    return true;
}

void World::update(float dt)
{
    BaseElement::update(dt);
    // The parity of the frame counter splits the work: out-of-world removal on even frames,
    // contacts on odd ones, so each runs every second frame. The touch counters also move only on
    // even frames, so 15 ticks last about 30 frames.
    const bool even = m_frames % 2 == 0;
    if (even) {
        // The counter rests at -1. The step from 1 to 0 starts the drag at the last touch point,
        // and the return then skips the double click tick and the out-of-world removal for this
        // frame.
        if (m_longPressTicks > 0 && --m_longPressTicks == 0) {
            m_longPressTicks = -1;
            startDrag(m_touchPoint);
            return;
        }
        // Runs down through 0 and stops at -1, the idle value: a count of 2 goes 1, 0, -1.
        if (m_doubleClickTicks >= 0) --m_doubleClickTicks;
    }
    if (m_contactPassEnabled) {
        if (even)
            updateElements();
        else
            updateContact();
    }
}

void World::addChild(engine::Node* child, int localZOrder, intptr_t tag)
{
    // The base call comes first, so the battle side sees an element that has already joined the
    // tree. Children that are not elements skip the battle side.
    auto* element = dynamic_cast<BaseElement*>(child);
    BaseElement::addChild(child, localZOrder, tag);
    // Contact groups, stages and rates of the battle.
    if (element) onChildElementAdded(element);
}

void World::removeChild(engine::Node* child, bool cleanup)
{
    if (!child) return;
    // Held for the whole call, because taking the child out of the tree may drop its last other
    // reference while onChildElementRemoved still needs it.
    child->retain();
    auto* element = dynamic_cast<BaseElement*>(child);
    // An element that leaves the world leaves its registries with it.
    if (element) {
        eraseAll(m_touchElements, element);
        eraseAll(m_dragSources, element);
        eraseAll(m_dragTargets, element);
    }
    // A batch node has already taken its child out and only tells the world.
    if (child->getParent()) BaseElement::removeChild(child, cleanup);
    if (element) onChildElementRemoved(element);
    child->release();
}

// ---- entering and leaving ------------------------------------------------

void World::onEnterTransitionDidFinish()
{
    BaseElement::onEnterTransitionDidFinish();
    // setKeypadEnabled only stores its flag while the world is not running, so the delegate is
    // added here.
    if (m_keypadEnabled) m_director->getKeypadDispatcher()->addDelegate(this);
    if (m_touchEnable && !m_touchRegistered) joinTouchDispatcher();
    if (getSceneElement()) {
        GuideCenter::getInstance()->resume();
        GuideCenter::getInstance()->checkGuide();
    }
}

void World::onExitTransitionDidStart()
{
    // The enable flags keep their values, so entering the scene again adds the world back to both
    // dispatchers.
    if (m_keypadEnabled) m_director->getKeypadDispatcher()->removeDelegate(this);
    if (m_touchEnable) leaveTouchDispatcher();
    BaseElement::onExitTransitionDidStart();
    clearTouchedUILayer();
    clearTouchedElement();
    if (m_shakeAction) {
        stopAction(m_shakeAction);
        engine::safeRelease(m_shakeAction);
    }
    // The members leave the records but stay in the tree.
    m_contactGroups.releaseAll();
    if (getSceneElement()) GuideCenter::getInstance()->pause();
}

void World::joinTouchDispatcher()
{
    // The flag makes a second call harmless: both entering the scene and setTouchEnable can lead
    // here.
    if (m_touchRegistered || !m_director) return;
    m_director->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    m_touchRegistered = true;
}

void World::leaveTouchDispatcher()
{
    if (!m_touchRegistered) return;
    if (m_director) m_director->getTouchDispatcher()->removeDelegate(this);
    m_touchRegistered = false;
}

void World::setKeypadEnabled(bool enabled)
{
    if (enabled == m_keypadEnabled) return;
    m_keypadEnabled = enabled;
    if (!isRunning() || !m_director) return;
    if (enabled)
        m_director->getKeypadDispatcher()->addDelegate(this);
    else
        m_director->getKeypadDispatcher()->removeDelegate(this);
}

void World::setTouchEnable(bool enable)
{
    if (enable == m_touchEnable) return;
    m_touchEnable = enable;
    // Outside a running scene only the flag changes; onEnterTransitionDidFinish acts on it later.
    if (!isRunning()) return;
    if (enable)
        joinTouchDispatcher();
    else
        leaveTouchDispatcher();
}

// ---- registries ----------------------------------------------------------

void World::registerWith(std::vector<engine::WeakRef<BaseElement>>& list, BaseElement* element)
{
    // Handles of elements that are gone are dropped first, so "empty" means
    // no live member.
    list.erase(std::remove_if(list.begin(), list.end(), [](const engine::WeakRef<BaseElement>& e) { return !e; }),
               list.end());
    // Only the first live member of a list switches touch on. If touch is switched off by hand,
    // further registrations in a list that still has a live member leave it off. An element
    // registered twice is listed twice.
    if (list.empty()) setTouchEnable(true);
    list.emplace_back(element);
}

void World::unregisterFrom(std::vector<engine::WeakRef<BaseElement>>& list, BaseElement* element)
{
    auto it = std::find_if(list.begin(), list.end(),
                           [element](const engine::WeakRef<BaseElement>& e) { return e.get() == element; });
    // Takes out one handle per call and leaves touch enabled even when the list becomes empty. An
    // element that is not listed changes nothing.
    if (it != list.end()) list.erase(it);
}

// Unlike unregisterFrom, this drops every handle of the element, duplicates included, and the dead
// handles along with them.
void World::eraseAll(std::vector<engine::WeakRef<BaseElement>>& list, BaseElement* element)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [element](const engine::WeakRef<BaseElement>& e) { return !e || e.get() == element; }),
               list.end());
}

void World::registerTouchElement(BaseElement* element)
{
    registerWith(m_touchElements, element);
}
void World::registerDragSourceElement(BaseElement* element)
{
    registerWith(m_dragSources, element);
}
void World::registerDragTargetElement(BaseElement* element)
{
    registerWith(m_dragTargets, element);
}
void World::unregisterTouchElement(BaseElement* element)
{
    unregisterFrom(m_touchElements, element);
}
void World::unregisterDragSourceElement(BaseElement* element)
{
    unregisterFrom(m_dragSources, element);
}
void World::unregisterDragTargetElement(BaseElement* element)
{
    unregisterFrom(m_dragTargets, element);
}

// ---- back key --------------------------------------------------------------

void World::setDefaultKeyBackHandler(const KeyBackHandler& handler)
{
    s_defaultKeyBackHandler = handler;
}

bool World::handleKeyBackClicked()
{
    // With the keypad off this answers false, so a direct keyBackClicked call goes on to the
    // default handler.
    if (!m_keypadEnabled) return false;
    return BaseElement::handleKeyBackClicked();
}

void World::keyBackClicked()
{
    // While the guide is showing, the back key does nothing at all.
    if (GuideCenter::getInstance()->isGuideShow()) return;
    // The handlers may remove this world, so it is held until they have returned.
    retain();
    if (!handleKeyBackClicked() && s_defaultKeyBackHandler) {
        // Called through a copy, so a handler that sets a new default does not destroy the
        // function being run. Its result is ignored.
        KeyBackHandler handler = s_defaultKeyBackHandler;
        handler();
    }
    release();
}

// ---- time scale, shake, removal -------------------------------------------

void World::setTimeScale(float scale)
{
    setWorldTimeScale(scale);
    // Elements inside a batch node are children of that node, not of the world, so they are given
    // the scale here, one level deep.
    for (const auto& handle : m_elementBatchNodes) {
        CCBaseElementBatchNode* node = handle.get();
        if (!node) continue;
        // A copy of the list, so a change to the node's children during the loop does not disturb
        // it.
        std::vector<engine::Node*> children = node->getChildren();
        for (engine::Node* child : children)
            if (auto* element = dynamic_cast<BaseElement*>(child)) element->setWorldTimeScale(scale);
    }
    if (engine::Scheduler* scheduler = getScheduler()) scheduler->setTimeScale(scale);
}

void World::shake()
{
    if (m_shakeAction) {
        stopAction(m_shakeAction);
        engine::safeRelease(m_shakeAction);
    }
    const float visibleWidth = engine::Director::getInstance()->getVisibleSize().width;
    // The swing is at most 24 and no more than the width by which the content exceeds the visible
    // area: 960 against 940 gives 20, and equal widths give no movement.
    const float b = std::min(24.0f, getContentSize().width - visibleWidth);
    // Swings right only if the left edge stays at or below 0. With b = 20, x = 0 gives -20 (left),
    // while x = -30 gives +20 (right).
    const float d = getPositionX() + b > 0.0f ? -b : b;
    auto* swing = engine::Sequence::create(engine::MoveBy::create(0.08f, engine::Vec2(d, 0.0f)),
                                           engine::MoveBy::create(0.08f, engine::Vec2(-d, 0.0f)), nullptr);
    // Each swing goes out and back in 0.16 s and ends where it began; two of them take 0.32 s.
    m_shakeAction = engine::Repeat::create(swing, 2);
    // Keeps the pointer valid after the action has finished, since the next shake or leaving the
    // scene still passes it to stopAction.
    m_shakeAction->retain();
    runAction(m_shakeAction);
}

void World::removeAllElements()
{
    // The filter accepts every group, so all contact members go first. The second walk then
    // reaches the child elements that belong to no contact record.
    forEachMember([](int) { return true; }, [](BaseElement* member) { member->RemoveSelf(); });
    forEachChildElement([](BaseElement* element) { element->RemoveSelfAsync(); });
}
