/*
 * Provides window-sized scenes and the transitions that lead from the running scene to a new one.
 * A transition is itself a scene: it retains both others, forwards enter, exit, cleanup and visit
 * to them, and reports to the Director through finish(). The m_finished flag decides whether the
 * incoming scene stays on or leaves together with the transition.
 */
#include "engine/2d/Scene.h"

#include "engine/base/MakeAutoreleased.h"
#include "engine/base/Director.h"

namespace engine {

Scene* Scene::create()
{
    return autoreleasedIf(new Scene(), [](Scene* s) { return s->init(); });
}

bool Scene::init()
{
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Read once here; a later change of window size is not followed.
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

std::string Scene::getDescription() const
{
    if (!m_name.empty()) return m_name;
    return "Scene tag " + std::to_string(static_cast<long long>(m_tag));
}

// ---- transitions ----

TransitionScene* TransitionScene::create(float duration, Scene* scene)
{
    return autoreleasedIf(new TransitionScene(),
                          [&](TransitionScene* t) { return t->initWithDuration(duration, scene); });
}

bool TransitionScene::initWithDuration(float duration, Scene* scene)
{
    if (!scene || !Scene::init()) return false;
    m_duration = duration;
    assignRetained(m_inScene, scene);
    Scene* out = Director::getInstance()->getRunningScene();
    if (!out) {
        // Nothing runs yet: an empty scene stands in for the outgoing one.
        out = Scene::create();
    }
    // A transition from a scene to itself is refused, and create() then returns null.
    if (out == scene) return false;
    assignRetained(m_outScene, out);
    return true;
}

TransitionScene::~TransitionScene()
{
    safeRelease(m_inScene);
    safeRelease(m_outScene);
}

std::string TransitionScene::getDescription() const
{
    if (!m_name.empty()) return m_name;
    return "Transition to " + (m_inScene ? m_inScene->getDescription() : std::string("nothing"));
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    // Remembered on entry for cleanup(), which runs later, when the Director's setting may have
    // changed.
    m_cleanupOutScene = Director::getInstance()->isSendCleanupToScene();
    if (m_outScene) m_outScene->onExitTransitionDidStart();
    if (m_inScene) m_inScene->onEnter();
}

// The outgoing scene exits either way. A finished transition tells the incoming scene that its
// entrance is complete instead of making it exit.
void TransitionScene::onExit()
{
    Scene::onExit();
    if (m_outScene) m_outScene->onExit();
    if (!m_inScene) return;
    if (m_finished) {
        m_inScene->onEnterTransitionDidFinish();
    } else {
        // Replaced before it finished: the incoming scene leaves with it.
        m_inScene->onExitTransitionDidStart();
        m_inScene->onExit();
    }
}

void TransitionScene::cleanup()
{
    Scene::cleanup();
    if (m_cleanupOutScene && m_outScene) m_outScene->cleanup();
    // After a normal finish the incoming scene lives on, so it is cleaned up only when the
    // transition was cut short.
    if (!m_finished && m_inScene) m_inScene->cleanup();
}

void TransitionScene::finish()
{
    if (m_finished || !m_inScene) return;
    // Set before the Director is called, so that any exit or cleanup this triggers already sees
    // the transition as finished. It also makes repeated calls harmless.
    m_finished = true;
    Director::getInstance()->finishTransition(this);
}

void TransitionScene::visit()
{
    if (!m_visible) return;
    // The scene visited later is drawn over the other; the transition's own children come last,
    // above both.
    if (m_inSceneOnTop) {
        if (m_outScene) m_outScene->visit();
        if (m_inScene) m_inScene->visit();
    } else {
        if (m_inScene) m_inScene->visit();
        if (m_outScene) m_outScene->visit();
    }
    Scene::visit();
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color)
{
    TransitionFade* t =
        autoreleasedIf(new TransitionFade(), [&](TransitionFade* f) { return f->initWithDuration(duration, scene); });
    if (t) t->m_color = color;
    return t;
}

void TransitionFade::onEnter()
{
    TransitionScene::onEnter();
    // The base onEnter has already brought in the incoming scene. A negative duration counts as 0,
    // and the timer then ends the transition through finish().
    scheduleOnce([this](float) { finish(); }, m_duration < 0.0f ? 0.0f : m_duration, "transition_fade_finish");
}

} // namespace engine
