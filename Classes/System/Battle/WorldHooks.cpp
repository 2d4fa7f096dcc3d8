// What elements ask of their world, answered by World (the element world
// hooks of the element layer), installed at start-up.
#include "Base/App/VisibleRect.h"
#include "Base/Element/ElementWorld.h"
#include "System/Battle/World.h"

// Fills the table from elementWorldHooks() with lambdas that capture nothing and take their world
// as an argument, so one table serves any number of worlds. A call passes through its entry to the
// matching World method, such as the target search or armature batching. Hooks that act on a given
// world do nothing when it is null, and lookups then return null.
void World::installElementHooks()
{
    ElementWorldHooks& hooks = elementWorldHooks();
    hooks.asElement = [](World* world) -> BaseElement* { return world; };
    // The passed strategy is dropped because World::setElementTarget reads it from the element.
    hooks.setElementTarget = [](World* world, BaseElement* element, int /*strategy: the element's own*/) {
        if (world) world->setElementTarget(element);
    };
    // The stage added last among those still alive, or null when none is left.
    hooks.getStage = [](World* world) { return world ? world->getLastStage() : nullptr; };
    hooks.batchAm = [](World* world, BaseElement* element) {
        if (world) world->batchAm(element);
    };
    hooks.getContentElement = [](World* world) { return world ? world->getSceneElement() : nullptr; };
    // Null for an element that is not a World.
    hooks.asWorld = [](BaseElement* element) { return dynamic_cast<World*>(element); };
    hooks.getUILayer = [](World* world) { return world ? world->getUILayer() : nullptr; };
    hooks.newSceneWorld = [](const std::string& screenName) -> World* {
        World* world = World::create();
        if (!world) return nullptr;
        // The visible area may not start at (0, 0), so its origin is applied as well as its size.
        const engine::Rect visible = VisibleRect::getVisibleRect();
        world->setContentSize(visible.size);
        world->setPosition(visible.origin);
        world->setUILayer(world);
        world->setKeypadEnabled(true);
        // For example, "shop" gives "scene:shop".
        world->setIName("scene:" + screenName);
        return world;
    };
    hooks.setSceneElement = [](World* world, BaseElement* element) {
        if (world) world->setSceneElement(element);
    };
    hooks.setRegistered = [](World* world, BaseElement* element, ElementWorldHooks::Registry registry, bool join) {
        if (!world || !element) return;
        // With `join` false the same registry drops the element.
        switch (registry) {
        case ElementWorldHooks::Registry::TOUCH:
            join ? world->registerTouchElement(element) : world->unregisterTouchElement(element);
            break;
        case ElementWorldHooks::Registry::DRAG_SOURCE:
            join ? world->registerDragSourceElement(element) : world->unregisterDragSourceElement(element);
            break;
        case ElementWorldHooks::Registry::DRAG_TARGET:
            join ? world->registerDragTargetElement(element) : world->unregisterDragTargetElement(element);
            break;
        }
    };
}
