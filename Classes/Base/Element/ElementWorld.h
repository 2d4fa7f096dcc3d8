#pragma once
// What an element asks of its world. The world (the battle's scene root) is
// an element class of a higher layer, so an element holds it as an opaque
// `World*` and reaches it through these hooks, which the world's layer fills
// at start-up. Without a hook an element behaves as one without that service:
// no world element, no stage, no content element, no target chosen.
// Game thread only.

#include <functional>
#include <string>

class BaseElement;
class World;
namespace engine {
class Node;
} // namespace engine

struct ElementWorldHooks {
    // The world as an element (its place in the node tree).
    std::function<BaseElement*(World*)> asElement;
    // Chooses a target for the element with the element's strategy and sets
    // it (setTarget); the element's target afterwards is the answer.
    std::function<void(World*, BaseElement*, int strategy)> setElementTarget;
    // The last stage element registered with the world, or none.
    std::function<BaseElement*(World*)> getStage;
    // The world's content element (the main element of the running scene), or none.
    std::function<BaseElement*(World*)> getContentElement;

    // The scene builder's world of a screen: a new world without data
    // (autoreleased), its own UI layer, with the back key on, sized and placed
    // on the visible rectangle and named "scene:" + the screen's name.
    std::function<World*(const std::string& screenName)> newSceneWorld;
    // Makes the element the world's screen element.
    std::function<void(World*, BaseElement*)> setSceneElement;

    // The world's registries of touch-enabled, drag-source and drag-target
    // elements, which elements join and leave with the running scene.
    enum class Registry { TOUCH, DRAG_SOURCE, DRAG_TARGET };
    std::function<void(World*, BaseElement*, Registry, bool join)> setRegistered;
    // The element as a world when it is one (a World), else none.
    std::function<World*(BaseElement*)> asWorld;
    // The world's UI layer (where "ui" places created elements), or none.
    std::function<engine::Node*(World*)> getUILayer;
    // Offers an element that changed its data to armature batching.
    std::function<void(World*, BaseElement*)> batchAm;
};

ElementWorldHooks& elementWorldHooks();
// Empties every hook (tests).
void resetElementWorldHooks();
