#pragma once
// The director: owns the frame step, the scene stack, the scheduler, the
// action manager and the input dispatchers.
//
// stepFrame(dt) runs one frame, in this order (see engine/README.md):
//   1. when the frame loop is stopped (stopAnimation) or the run has ended,
//      nothing happens at all;
//   2. the scheduler pass (scaled by its time scale): the action manager
//      (system priority), then per-frame updates by priority, then timers;
//   3. a pending scene change takes effect, with its hooks; a requested end
//      takes effect;
//   4. the headless draw (visit of the running scene) and the frame counter + 1;
//   5. the autorelease pool drains.

#include <vector>

#include "engine/math/Vec2.h"

namespace engine {

class ActionManager;
class GLView;
class KeypadDispatcher;
class Scene;
class Scheduler;
class TouchDispatcher;
class TransitionScene;

class Director {
public:
    static Director* getInstance();
    // Tears the director down (scenes, scheduler, dispatchers) and drains the
    // pool; the next getInstance() makes a fresh one. For tests and exit.
    static void destroyInstance();

    Scheduler* getScheduler();
    ActionManager* getActionManager();
    TouchDispatcher* getTouchDispatcher();
    KeypadDispatcher* getKeypadDispatcher();
    GLView* getOpenGLView();
    void setOpenGLView(GLView*);

    void stepFrame(float dt = 1.0f / 60.0f); // one deterministic frame
    unsigned int getTotalFrames() const { return m_totalFrames; }
    float getDeltaTime() const { return m_deltaTime; } // the last frame's dt, unscaled
    void setAnimationInterval(double seconds) { m_animationInterval = seconds; }
    double getAnimationInterval() const { return m_animationInterval; }
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimationRunning() const { return m_animating; }

    void runWithScene(Scene*);
    void replaceScene(Scene*);
    void pushScene(Scene*);
    void popScene(); // popping the only scene ends the run
    void end();      // takes effect in the scene-change step of the frame
    bool hasEnded() const { return m_ended; }
    Scene* getRunningScene() { return m_runningScene; }
    Scene* getNextScene() { return m_nextScene; }
    size_t getSceneStackSize() const { return m_sceneStack.size(); }
    bool isSendCleanupToScene() const { return m_sendCleanupToScene; }

    // Called by TransitionScene::finish: the incoming scene replaces the
    // transition in the next scene change.
    void finishTransition(TransitionScene* transition);

    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    // The director's GL defaults (blending, depth test, projection); restored
    // after a lost GL context. Headless: counted only.
    void setGLDefaultValues() { ++m_glDefaults; }
    unsigned int getGLDefaultValuesCount() const { return m_glDefaults; }

    void setDisplayStats(bool show) { m_displayStats = show; }
    bool isDisplayStats() const { return m_displayStats; }

private:
    Director();
    ~Director();
    void setNextScene();
    void purge();
    // Releases a scene leaving the stack, cleaning it up first when it never ran.
    void dropUnrun(Scene* scene);

    Scheduler* m_scheduler = nullptr;
    ActionManager* m_actionManager = nullptr;
    TouchDispatcher* m_touchDispatcher = nullptr;
    KeypadDispatcher* m_keypadDispatcher = nullptr;
    GLView* m_glView = nullptr;

    std::vector<Scene*> m_sceneStack; // retained
    Scene* m_runningScene = nullptr;  // retained
    Scene* m_nextScene = nullptr;     // held by the stack
    bool m_sendCleanupToScene = false;

    unsigned int m_totalFrames = 0;
    unsigned int m_glDefaults = 0;
    float m_deltaTime = 0.0f;
    double m_animationInterval = 1.0 / 60.0;
    bool m_animating = true;
    bool m_endRequested = false;
    bool m_ended = false;
    bool m_displayStats = false;
    bool m_inFrame = false;
};

} // namespace engine
