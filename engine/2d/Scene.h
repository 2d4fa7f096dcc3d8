#pragma once
// Scenes and the transition-scene base.

#include "engine/2d/Node.h"

namespace engine {

// The root of a running tree: sized to the director's win size, ignoring its
// anchor (anchor 0.5, 0.5).
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    std::string getDescription() const override;
};

// Shows an outgoing and an incoming scene until finish() is called.
//
// Hook order: when the transition enters, the outgoing scene gets
// onExitTransitionDidStart and the incoming scene onEnter. When it finishes,
// the director replaces the transition with the incoming scene: the outgoing
// scene gets onExit (then cleanup when the transition came from a replace),
// the incoming scene onEnterTransitionDidFinish.
//
// The base never finishes by itself: subclasses decide when (a timed one
// after its duration); a negative duration marks an open-ended transition
// that waits for finish() from outside.
class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* scene);
    bool initWithDuration(float duration, Scene* scene);
    ~TransitionScene() override;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    std::string getDescription() const override;

    // Ends the transition: the incoming scene becomes the running scene in
    // the next scene change. A second call does nothing.
    virtual void finish();
    bool isFinished() const { return m_finished; }

    float getDuration() const { return m_duration; }
    Scene* getInScene() const { return m_inScene; }
    Scene* getOutScene() const { return m_outScene; }
    void setInSceneOnTop(bool onTop) { m_inSceneOnTop = onTop; }
    bool isInSceneOnTop() const { return m_inSceneOnTop; }

    // Headless: both scenes are visited, the incoming one on top when set.
    void visit() override;

protected:
    Scene* m_inScene = nullptr;  // retained
    Scene* m_outScene = nullptr; // retained
    float m_duration = 0.0f;
    bool m_inSceneOnTop = true;
    bool m_finished = false;
    bool m_cleanupOutScene = true;
};

// A fade through a colour to the incoming scene; finishes by itself once its
// duration has passed (a scheduler timer started when it enters).
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);
    void onEnter() override;
    const Color3B& getColor() const { return m_color; }

private:
    Color3B m_color;
};

} // namespace engine
