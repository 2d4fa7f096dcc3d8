#pragma once
// The record of native callbacks a native screen installs on an element
// (`BaseElement::Listener`): widget touches, touches, drags, element created.

#include <functional>
#include <string>

#include "engine/math/Vec2.h"

class BaseElement;
namespace engine {
namespace ui {
class Widget;
} // namespace ui
} // namespace engine

// Callbacks of a native owner (a native screen). Each may be empty.
struct ElementListener {
    std::function<void(BaseElement*, const std::string&, engine::ui::Widget*)> widgetTouchBegan;
    std::function<void(BaseElement*, const std::string&, engine::ui::Widget*)> widgetTouchMoved;
    std::function<void(BaseElement*, const std::string&, engine::ui::Widget*)> widgetTouchEnded;
    std::function<void(BaseElement*, const std::string&, engine::ui::Widget*)> widgetTouchCanceled;
    std::function<void(BaseElement*, const engine::Vec2&)> touchBegan;
    std::function<void(BaseElement*, const engine::Vec2&)> touchMoved;
    std::function<void(BaseElement*, const engine::Vec2&)> touchEnded;
    std::function<void(BaseElement*, const engine::Vec2&)> touchCanceled;
    std::function<bool(BaseElement*, const engine::Vec2&)> dragBegan;
    std::function<void(BaseElement*, const engine::Vec2&)> dragCanceled;
    std::function<void(BaseElement*, BaseElement* target, const engine::Vec2&, bool)> dragToTarget;
    std::function<void(BaseElement*, BaseElement* target, const engine::Vec2&)> dragOutTarget;
    std::function<void(BaseElement*, BaseElement* target, const engine::Vec2&, bool)> dragToTargetEnded;
    std::function<bool(BaseElement*, BaseElement* source, const engine::Vec2&)> dragInSource;
    std::function<void(BaseElement*, BaseElement* source, const engine::Vec2&)> dragOutSource;
    std::function<bool(BaseElement*, BaseElement* source, const engine::Vec2&)> dragInSourceEnded;
    std::function<void(BaseElement* creator, BaseElement* created)> elementCreated;
};
