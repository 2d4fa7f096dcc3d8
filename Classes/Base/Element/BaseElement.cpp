// Construction, destruction and the initialisation skeleton of the element;
// the world hooks.
#include "Base/Element/BaseElement.h"

#include "Base/Data/Tables/ConfigData.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/ElementWidgets.h"
#include "Base/Element/ElementWorld.h"
#include "Base/Element/WatcherInterface.h"
#include "engine/2d/MotionStreak.h"
#include "engine/2d/Scene.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/Log.h"
#include "engine/ui/LayoutAction.h"

// The hooks let this layer reach the world as an element without knowing the world's class.
ElementWorldHooks& elementWorldHooks()
{
    static ElementWorldHooks hooks;
    return hooks;
}

void resetElementWorldHooks()
{
    // Assigns in place, so references obtained earlier stay valid and see the emptied hooks.
    elementWorldHooks() = ElementWorldHooks();
}

namespace {

template <typename W>
W* makeElementWidget(BaseElement* element)
{
    // The new widget is handed out autoreleased; a caller that wants to keep it must retain it.
    auto* w = new W();
    w->init();
    w->setElement(element);
    w->autorelease();
    return w;
}

} // namespace

ElementWrapperWidget* ElementWrapperWidget::create(BaseElement* element)
{
    return makeElementWidget<ElementWrapperWidget>(element);
}

AdapterWidget* AdapterWidget::create(BaseElement* element)
{
    return makeElementWidget<AdapterWidget>(element);
}

BaseElement* BaseElement::create()
{
    BaseElement* element = new BaseElement();
    element->autorelease();
    return element;
}

BaseElement::BaseElement() : m_director(engine::Director::getInstance()) {}

BaseElement::~BaseElement()
{
    // Each scheduler must forget what it drives before that object is released, or its next tick
    // would call into freed memory. The order runs from the inside out: action manager, private
    // scheduler, then the retained host.
    if (m_privateScheduler) {
        m_privateScheduler->unscheduleUpdate(m_privateActionManager);
        if (m_hostScheduler) m_hostScheduler->unscheduleUpdate(m_privateScheduler);
        engine::safeRelease(m_privateActionManager);
        engine::safeRelease(m_privateScheduler);
    }
    engine::safeRelease(m_hostScheduler);
    if (m_uiAction) {
        m_uiAction->stop();
        engine::safeRelease(m_uiAction);
    }
    dropTarget();
    engine::safeRelease(m_owner);
    releaseOwnedElements();
    if (m_watchers) {
        // The list is moved out and dropped before any watcher is released, so a release that
        // reaches back into the element cannot disturb the loop.
        std::vector<WatcherInterface*> watchers;
        watchers.swap(*m_watchers);
        m_watchers.reset();
        for (WatcherInterface* w : watchers) w->release();
    }
    releaseContacts();
    clearCollisionShapes();
    if (m_data) {
        m_data->release();
        m_data = nullptr;
    }
    engine::safeRelease(m_wrapperWidget);
    if (m_adapterWidget) {
        // Others may still hold the adapter widget, so its pointer back to this element is cleared
        // before the reference is given up.
        m_adapterWidget->forgetElement();
        engine::safeRelease(m_adapterWidget);
    }
    engine::safeRelease(m_widget);
    engine::safeRelease(m_motionStreak);
}

BaseElement* BaseElement::getWorldElement() const
{
    const ElementWorldHooks& hooks = elementWorldHooks();
    World* world = liveWorld();
    return (world && hooks.asElement) ? hooks.asElement(world) : nullptr;
}

void BaseElement::setWorld(World* world)
{
    // A binding made for the previous world must not decide whether the new one is alive, so the
    // handle and flag are reset together with the pointer.
    m_world = world;
    m_worldHandle = nullptr;
    m_worldBound = false;
    liveWorld(); // binds the handle now when the hooks are installed
}

World* BaseElement::liveWorld() const
{
    if (!m_world) return nullptr;
    // Once bound, the handle decides: when it reads empty the answer is null, and the raw pointer
    // is not followed.
    if (m_worldBound) return m_worldHandle ? m_world : nullptr;
    // Bound on first use once the hooks name the world as an element; until
    // then (no world layer, or a stand-in world) the pointer is used as given.
    const ElementWorldHooks& hooks = elementWorldHooks();
    if (BaseElement* element = hooks.asElement ? hooks.asElement(m_world) : nullptr) {
        m_worldHandle = element;
        m_worldBound = true;
    }
    return m_world;
}

bool BaseElement::init(const ElementData* data)
{
    if (!NodeRGBA::init()) return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Comes before initElement and scheduleUpdate, so that the actions and updates they start
    // already run on the private time scale. The check on m_privateScheduler keeps a second init
    // from making another pair.
    if (data && data->hasTimeScaleScript && !m_privateScheduler) makePrivateScheduler();
    initElement(data);
    scheduleUpdate();
    m_initFrame = m_director ? m_director->getTotalFrames() : 0;
    // Runs last, when the element has its data, children and scheduled update.
    initLua();
    return true;
}

void BaseElement::makePrivateScheduler()
{
    // The director's scheduler drives the private one, which drives the
    // private action manager first; their time scale is the element's.
    engine::Scheduler* host = m_director ? m_director->getScheduler() : nullptr;
    // Without a host nothing would drive the private scheduler, so the element stays with the one
    // it has.
    if (!host) return;
    m_hostScheduler = host;
    // The reference keeps the host alive until the destructor has unscheduled the private
    // scheduler from it.
    m_hostScheduler->retain();
    m_privateScheduler = new engine::Scheduler();
    m_privateActionManager = new engine::ActionManager();
    m_privateScheduler->setTimeScale(m_timeScale);
    host->scheduleUpdate(m_privateScheduler, 0, false);
    m_privateScheduler->scheduleUpdate(m_privateActionManager, engine::Scheduler::PRIORITY_SYSTEM, false);
    setScheduler(m_privateScheduler);
    setActionManager(m_privateActionManager);
}

void BaseElement::initElement(const ElementData* data)
{
    // The cast is needed because reference counting changes the record. The new data is retained
    // before the old is released, so initialising again with the same record cannot destroy it in
    // between.
    auto* mutableData = const_cast<ElementData*>(data);
    if (mutableData) mutableData->retain();
    if (m_data) m_data->release();
    m_data = mutableData;
    m_amNode = nullptr;
    m_armature = nullptr;
    m_sprite = nullptr;
    m_particles = nullptr;
    // The widget is held by a counted reference and must be released; the neighbouring pointers
    // are merely cleared.
    engine::safeRelease(m_widget);
    m_sceneNode = nullptr;
    m_shadow = nullptr;
    m_moveState = 0;
    m_dead = 0;
    m_dying = false;
    m_hasMoveAm = false;
    // Null data is allowed: the element is left with its visuals and state cleared, and its other
    // properties as they were.
    if (!data) return;

    m_classType = data->class_type;
    m_cName = data->c_name;
    setTag(data->tag);

    // The addition comes before the rate: hp 100 with 20 added and a rate of 1.5 gives 180.
    // Current hp is then copied from the stored maximum, so the element starts full.
    setMaxHp((data->hp + m_hpAdd) * m_hpRate);
    m_hp = m_maxHp;
    setDefence(data->denfence);
    setCritical(data->critical);
    m_criticalAttackRate = ConfigData::critical_attack_rate;
    setDodge(data->dodge);
    setHealing(data->healing);
    m_ignoreDefence = data->ignore_defence;

    setVelocity(data->v);
    m_attackRate = data->attack_rate;
    // The same scheme as for hp: attack 50 plus 10 at a rate of 2 gives 120.
    setAttack((data->attack + m_attackAdd) * data->attack_rate);

    setContactMask(data->contact_mask);
    setContactGroup(data->contact_group);
    // A name assigned before initialisation takes precedence over the one in the data.
    if (m_iName.empty()) m_iName = data->i_name;

    setStandbyTime(data->standby_time);
    setLocalZOrder(data->z_order);
    setVisible(data->visible);
    setPosition(engine::Vec2(data->x, data->y));
    setAnchorPoint(engine::Vec2(data->ap_x, data->ap_y));

    setTouchEnable(data->touch_enable);
    setDragSourceEnable(data->drag_source_enable);
    setDragTargetEnable(data->drag_target_enable);

    m_collisionShapeType = data->collision_shape.type;
    m_collisionType = data->collision_type;
    setPropMask(data->prop_mask);
    m_propMaskInherit = data->prop_mask_inherit;
    m_targetFindStrategy = data->target_find_strategy;
    // Outside a world the previous factor is kept.
    if (BaseElement* world = getWorldElement()) m_worldTimeScale = world->getTimeScale();
    m_contactTracking = data->enable_contact_with_cls_event || data->enable_contact_with_grp_event ||
                        data->enable_contact_with_tag_event;

    initVisual(data);
    addDataWatchers(data);

    // Read after the visual is built, since the anchor in points scales with the content size,
    // which the visual can determine.
    m_anchorInPoints = getAnchorPointInPoints();
    updateChildPosOffset();
    setDirection(static_cast<float>(data->direction));
    setRotationX(static_cast<float>(data->rotate_x));
    setRotationY(static_cast<float>(data->rotate_y));
    setScaleX(data->scale_x);
    setScaleY(data->scale_y);
    setClipPercent(data->clip_percent);
    // Batching requires an armature, no child elements and a clip percentage of at least 100.
    m_batchable = !(data->elements.size() > 0 || data->clip_percent < 100.0f || !m_armature);
    createChildElements(data);
    // The scripts come after the children, so they can already work with them.
    runInitScripts(data);

    // A frames watcher whose trigger is -1 fires at initialisation.
    m_frames = -1;
    // The result replaces the flag, so the watcher check can end the watching. The counter goes to
    // 0 afterwards, whatever the outcome.
    if (m_framesWatched) m_framesWatched = updateWatcherOfVal(&m_frames);
    m_frames = 0;

    // The streak is made in the first action step, once the element is placed.
    if (data->motion_streak.enable && !m_motionStreak)
        runAction(engine::CallFunc::create([this]() { createMotionStreak(); }));
}

const std::string& BaseElement::getTagString()
{
    // Converted on first request and then kept; the text is made anew only after m_tagString has
    // been emptied.
    if (m_tagString.empty()) m_tagString = std::to_string(static_cast<long long>(getTag()));
    return m_tagString;
}

float BaseElement::amRotation() const
{
    // No data is a normal state, as after initElement with null, and counts as no rotation.
    return m_data ? static_cast<float>(m_data->am_rotation) : 0.0f;
}
