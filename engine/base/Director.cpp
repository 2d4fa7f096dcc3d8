#include "engine/base/Director.h"

#include <algorithm>

#include "engine/2d/Scene.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/GLView.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Touch.h"
#include "engine/renderer/RenderRecord.h"

namespace engine {

namespace {
Director* g_director = nullptr;
} // namespace

Director* Director::getInstance()
{
    if (!g_director) g_director = new Director();
    return g_director;
}

void Director::destroyInstance()
{
    if (!g_director) return;
    Director* d = g_director;
    d->purge();
    AutoreleasePool::getInstance()->clear();
    g_director = nullptr;
    delete d;
    AutoreleasePool::getInstance()->clear();
}

Director::Director()
{
    m_scheduler = new Scheduler();
    m_actionManager = new ActionManager();
    m_scheduler->scheduleUpdate(m_actionManager, Scheduler::PRIORITY_SYSTEM, false);
    m_touchDispatcher = new TouchDispatcher();
    m_keypadDispatcher = new KeypadDispatcher();
}

Director::~Director()
{
    safeRelease(m_glView);
    delete m_touchDispatcher;
    delete m_keypadDispatcher;
    m_scheduler->unscheduleAll();
    safeRelease(m_actionManager);
    safeRelease(m_scheduler);
}

Scheduler* Director::getScheduler()
{
    return m_scheduler;
}
ActionManager* Director::getActionManager()
{
    return m_actionManager;
}
TouchDispatcher* Director::getTouchDispatcher()
{
    return m_touchDispatcher;
}
KeypadDispatcher* Director::getKeypadDispatcher()
{
    return m_keypadDispatcher;
}
GLView* Director::getOpenGLView()
{
    return m_glView;
}
void Director::setOpenGLView(GLView* view)
{
    assignRetained(m_glView, view);
}

Size Director::getWinSize() const
{
    return m_glView ? m_glView->getDesignResolutionSize() : Size::ZERO;
}

Size Director::getVisibleSize() const
{
    return m_glView ? m_glView->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const
{
    return m_glView ? m_glView->getVisibleOrigin() : Vec2::ZERO;
}

// ---- frame ----

void Director::stepFrame(float dt)
{
    if (!m_animating || m_ended || m_inFrame) return;
    m_inFrame = true;
    m_deltaTime = dt;
    m_scheduler->update(dt);
    if (m_nextScene) setNextScene();
    if (m_endRequested) {
        purge();
    } else {
        // The headless draw records this frame's calls only.
        RenderRecord::beginFrame();
        if (m_runningScene) m_runningScene->visit();
        ++m_totalFrames;
    }
    AutoreleasePool::getInstance()->clear();
    m_inFrame = false;
}

// ---- scenes ----

void Director::runWithScene(Scene* scene)
{
    if (!scene || m_runningScene || !m_sceneStack.empty()) return;
    pushScene(scene);
    startAnimation();
}

void Director::pushScene(Scene* scene)
{
    if (!scene) return;
    m_sendCleanupToScene = false;
    scene->retain();
    m_sceneStack.push_back(scene);
    m_nextScene = scene;
}

void Director::replaceScene(Scene* scene)
{
    if (!scene) return;
    if (m_sceneStack.empty()) {
        runWithScene(scene);
        return;
    }
    if (scene == m_sceneStack.back()) return;
    m_sendCleanupToScene = true;
    scene->retain();
    Scene* old = m_sceneStack.back();
    m_sceneStack.back() = scene;
    m_nextScene = scene;
    // The running scene is retained on its own; a pending one that never ran goes.
    dropUnrun(old);
}

void Director::dropUnrun(Scene* scene)
{
    // A scene that never ran is cleaned up as it goes, as a running one would
    // be: what its nodes hold of each other (an owner and what it owns) is
    // let go, and nothing of it stays alive.
    if (scene != m_runningScene && std::find(m_sceneStack.begin(), m_sceneStack.end(), scene) == m_sceneStack.end())
        scene->cleanup();
    scene->release();
}

void Director::popScene()
{
    if (m_sceneStack.empty()) return;
    if (m_sceneStack.size() == 1) {
        end();
        return;
    }
    Scene* top = m_sceneStack.back();
    m_sceneStack.pop_back();
    m_sendCleanupToScene = true;
    m_nextScene = m_sceneStack.back();
    dropUnrun(top);
}

void Director::end()
{
    m_endRequested = true;
}

void Director::finishTransition(TransitionScene* transition)
{
    if (!transition || !transition->getInScene()) return;
    Scene* in = transition->getInScene();
    // The transition takes the incoming scene's place in the stack.
    auto it = std::find(m_sceneStack.begin(), m_sceneStack.end(), static_cast<Scene*>(transition));
    if (it == m_sceneStack.end()) return;
    bool cleanup = m_sendCleanupToScene;
    in->retain();
    *it = in;
    if (it + 1 == m_sceneStack.end()) m_nextScene = in;
    transition->release();
    m_sendCleanupToScene = cleanup;
}

void Director::setNextScene()
{
    Scene* next = m_nextScene;
    m_nextScene = nullptr;
    if (next == m_runningScene) return;
    Scene* prev = m_runningScene;
    auto* prevTransition = dynamic_cast<TransitionScene*>(prev);
    bool prevIsTransition = prevTransition != nullptr;
    bool nextIsTransition = dynamic_cast<TransitionScene*>(next) != nullptr;
    // The incoming scene of a finished transition has entered already.
    bool alreadyEntered = prevTransition && prevTransition->isFinished() && prevTransition->getInScene() == next;

    next->retain();
    if (prev && !nextIsTransition) {
        prev->onExitTransitionDidStart();
        prev->onExit();
        // A finished transition is always cleaned up; it decides about its outgoing scene.
        if (m_sendCleanupToScene || prevIsTransition) prev->cleanup();
    }
    // When the next scene is a transition, the outgoing scene keeps running
    // until the transition ends; the transition's hooks call its exit.
    m_runningScene = next;
    if (!alreadyEntered) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
    if (prev) prev->release();
}

void Director::purge()
{
    m_endRequested = false;
    m_nextScene = nullptr;
    Scene* ran = m_runningScene;
    if (m_runningScene) {
        Scene* s = m_runningScene;
        m_runningScene = nullptr;
        s->onExitTransitionDidStart();
        s->onExit();
        s->cleanup();
        s->release();
    }
    auto stack = std::move(m_sceneStack);
    m_sceneStack.clear();
    // Every other stacked scene goes too, cleaned up as the running one was
    // (one that never ran, or one pushed under it): what its nodes hold of
    // each other must not keep it alive after the director.
    for (Scene* s : stack) {
        if (s != ran) s->cleanup();
        s->release();
    }
    m_ended = true;
    m_animating = false;
}

} // namespace engine
