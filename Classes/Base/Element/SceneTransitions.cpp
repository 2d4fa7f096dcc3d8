/*
 * Runs scene changes that end either after a delay or when an element reports that its own
 * animation is over. scene() puts a TransitionSceneElement into an empty scene and wraps that in
 * an open-ended transition, while init subscribes the layer to the element's two events. The first
 * event ends the way in and schedules the way out, which passes the next scene to a new transition
 * and has the director run it; the second event ends that one. A null m_nextScene means that there
 * is no way out left to start.
 */
#include "Base/Element/SceneTransitions.h"

#include "Base/Element/BaseElement.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/MakeAutoreleased.h"

// ---- CCTransitionSceneSimple --------------------------------------------

CCTransitionSceneSimple* CCTransitionSceneSimple::create(float duration, engine::Scene* scene)
{
    return engine::autoreleasedIf(new CCTransitionSceneSimple(),
                                  [&](CCTransitionSceneSimple* t) { return t->initWithDuration(duration, scene); });
}

void CCTransitionSceneSimple::onEnter()
{
    engine::TransitionScene::onEnter();
    // A duration of 0 still passes and finishes through the delay action; only a negative one
    // starts no timer.
    if (m_duration < 0.0f || !m_inScene) return;
    // The incoming scene owns the delayed call and can outlive this transition, so the call must
    // not keep or assume a live pointer.
    engine::WeakRef<CCTransitionSceneSimple> self(this);
    m_inScene->runAction(engine::Sequence::create(engine::DelayTime::create(m_duration),
                                                  engine::CallFunc::create([self] {
                                                      if (CCTransitionSceneSimple* t = self.get()) t->finish();
                                                  }),
                                                  nullptr));
}

// ---- TransitionSceneElement ---------------------------------------------

namespace {
const char* const kStartOutKey = "startTransitionOut";
} // namespace

TransitionSceneElement* TransitionSceneElement::create(BaseElement* element, engine::TransitionScene* transition,
                                                       engine::Scene* nextScene)
{
    return engine::autoreleasedIf(new TransitionSceneElement(),
                                  [&](TransitionSceneElement* t) { return t->init(element, transition, nextScene); });
}

TransitionSceneElement::~TransitionSceneElement()
{
    engine::safeRelease(m_nextScene);
    m_outTransition = nullptr;
}

bool TransitionSceneElement::init(BaseElement* element, engine::TransitionScene* transition, engine::Scene* nextScene)
{
    if (!CCLayerEx::init()) return false;
    engine::assignRetained(m_nextScene, nextScene);
    // A null element is accepted, but then no event arrives and the finish methods have to be
    // called from outside.
    if (element) {
        engine::WeakRef<TransitionSceneElement> self(this);
        // The layer's address is the listener key, so two layers listening to one element register
        // under different keys.
        const intptr_t key = reinterpret_cast<intptr_t>(this);
        element->setEventListener(
            "finishTransitionIn",
            [self](BaseElement* sender, const std::string& event) {
                if (TransitionSceneElement* t = self.get()) t->finishTransitionIn(sender, event);
            },
            key);
        element->setEventListener(
            "finishTransitionOut",
            [self](BaseElement* sender, const std::string& event) {
                if (TransitionSceneElement* t = self.get()) t->finishTransitionOut(sender, event);
            },
            key);
    }
    m_inTransition = transition;
    return true;
}

engine::TransitionScene* TransitionSceneElement::scene(BaseElement* element, engine::Scene* nextScene,
                                                       bool inSceneOnTop)
{
    engine::Scene* s = engine::Scene::create();
    // -1 keeps onEnter from starting its timer, leaving the end to finishTransitionIn.
    CCTransitionSceneSimple* transition = CCTransitionSceneSimple::create(-1.0f, s);
    if (!transition) return nullptr;
    transition->setScreenOrder(inSceneOnTop);
    TransitionSceneElement* layer = create(element, transition, nextScene);
    if (layer) s->addChild(layer);
    return transition;
}

void TransitionSceneElement::finishTransitionIn(BaseElement* /*element*/, const std::string& /*event*/)
{
    if (engine::TransitionScene* in = m_inTransition.get()) in->finish();
    // The lambda can use `this` directly because the timer is scheduled on this layer itself.
    if (m_nextScene) scheduleOnce([this](float dt) { startTransitionOut(dt); }, 0.1f, kStartOutKey);
}

void TransitionSceneElement::startTransitionOut(float /*dt*/)
{
    // Checked again because cleanup may have dropped the scene after the timer was set.
    if (!m_nextScene) return;
    CCTransitionSceneSimple* out = CCTransitionSceneSimple::create(-1.0f, m_nextScene);
    // Has to come after create: this may be the only reference to the scene, and the transition
    // must have taken hold of it first. If create failed, the scene is let go and the way out is
    // not tried again.
    engine::safeRelease(m_nextScene);
    if (!out) return;
    out->setScreenOrder(false);
    m_outTransition = static_cast<engine::TransitionScene*>(out);
    engine::Director::getInstance()->replaceScene(out);
}

void TransitionSceneElement::finishTransitionOut(BaseElement* /*element*/, const std::string& /*event*/)
{
    engine::TransitionScene* out = m_outTransition.get();
    if (!out) return;
    // Cleared before finish, so a repeated event, or one raised while finishing, returns early.
    m_outTransition = nullptr;
    // The handle is weak and finish may drop the last reference, so this one keeps the transition
    // alive until its own method has returned.
    out->retain();
    out->finish();
    out->release();
}

void TransitionSceneElement::cleanup()
{
    // The out transition holds the scene that holds this layer: dropped here
    // so an unfinished one does not keep both alive.
    m_outTransition = nullptr;
    // A next scene still held here was never shown, and cannot be once this
    // layer's timers stop: it is cleaned up as a scene that ran would be, so
    // what its elements hold of each other does not keep it alive.
    if (m_nextScene) {
        m_nextScene->cleanup();
        engine::safeRelease(m_nextScene);
    }
    CCLayerEx::cleanup();
}
