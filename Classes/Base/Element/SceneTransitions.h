#pragma once
// The game's scene transitions.
//
// CCTransitionSceneSimple shows the outgoing and incoming scenes without an
// animation of its own. With a duration of 0 or more it finishes by itself
// after that time (a delay and a call run on the incoming scene); with a
// negative one it lasts until finish() is called from outside.
//
// TransitionSceneElement ties a transition to an element that plays its own
// "in" and "out" animations (a loading screen closing like a shutter) and
// says when each ends with the events "finishTransitionIn" and
// "finishTransitionOut". The first finishes the transition that brought the
// element's scene in; then, when a next scene waits, the open-ended
// transition to it starts 0.1 s later with the element's scene on top, and
// the second event finishes it. It is also a letterbox layer.
//
// Holding rules: the next scene is retained until it is used; the in and out
// transitions and the element are weak handles (the
// element's listeners name this object through one too, so they are safe
// after it is gone).

#include "Base/Element/CCLayerEx.h"
#include "engine/2d/Scene.h"
#include "engine/base/WeakRef.h"

#include <string>

class BaseElement;

class CCTransitionSceneSimple : public engine::TransitionScene {
public:
    static CCTransitionSceneSimple* create(float duration, engine::Scene* scene);
    void setScreenOrder(bool inSceneOnTop) { setInSceneOnTop(inSceneOnTop); }
    void onEnter() override;
};

class TransitionSceneElement : public CCLayerEx {
public:
    static TransitionSceneElement* create(BaseElement* element, engine::TransitionScene* transition,
                                          engine::Scene* nextScene);
    ~TransitionSceneElement() override;
    using CCLayerEx::init;
    bool init(BaseElement* element, engine::TransitionScene* transition, engine::Scene* nextScene);
    // An empty scene holding a new transition element, and the open-ended
    // transition to it (returned).
    static engine::TransitionScene* scene(BaseElement* element, engine::Scene* nextScene, bool inSceneOnTop);

    void finishTransitionIn(BaseElement* element, const std::string& event);
    void finishTransitionOut(BaseElement* element, const std::string& event);
    void startTransitionOut(float dt);

    void cleanup() override;

    engine::Scene* getNextScene() const { return m_nextScene; }
    engine::TransitionScene* getInTransition() const { return m_inTransition.get(); }
    engine::TransitionScene* getOutTransition() const { return m_outTransition.get(); }

private:
    engine::Scene* m_nextScene = nullptr;                    // retained
    engine::WeakRef<engine::TransitionScene> m_inTransition; // not retained
    // Not retained: the director runs it, and it holds the scene that holds
    // this layer, so a retain here would keep both alive when the player
    // leaves before it ends.
    engine::WeakRef<engine::TransitionScene> m_outTransition;
};
