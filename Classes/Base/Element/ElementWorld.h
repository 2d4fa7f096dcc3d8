#pragma once
// What an element asks of its world. The world (the battle's scene root) is
// an element class of a higher layer, so an element holds it as an opaque
// `World*` and reaches it through these hooks, which the world's layer fills
// at start-up. Without a hook an element behaves as one without that service:
// no world element, no stage, no content element, no target chosen.
// Game thread only.

#include <functional>

class BaseElement;
class World;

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
};

ElementWorldHooks& elementWorldHooks();
// Empties every hook (tests).
void resetElementWorldHooks();
