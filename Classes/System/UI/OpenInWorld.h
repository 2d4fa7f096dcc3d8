#pragma once
// Opening a screen element by data name in the running world, at the
// world's centre. None without a world; data of another class is refused,
// logged and removed (a screen nobody can drive is not left on screen).

#include <string>

#include "Base/Element/BaseElement.h"
#include "System/Battle/World.h"
#include "engine/platform/Log.h"

template <class T>
T* openInRunningWorld(const std::string& dataName, const std::string& place, const char* className)
{
    World* world = World::getFromRunningScene();
    if (!world) return nullptr;
    BaseElement* element = world->createElement(dataName, place);
    T* screen = dynamic_cast<T*>(element);
    if (!screen) {
        if (element) {
            engine::logError("%s: %s is not a %s", className, dataName.c_str(), className);
            element->RemoveSelf();
        }
        return nullptr;
    }
    const engine::Size& size = world->getContentSize();
    screen->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    return screen;
}
