// Touch, drag, widget touch and the back key. Base behaviour only so far:
// flags are stored, touches are accepted and nothing is consumed.
#include "Base/Element/BaseElement.h"

void BaseElement::setTouchEnable(bool enable) { m_touchEnable = enable; }
void BaseElement::setDragSourceEnable(bool enable) { m_dragSourceEnable = enable; }
void BaseElement::setDragTargetEnable(bool enable) { m_dragTargetEnable = enable; }

void BaseElement::onWidgetTouchBegan(const std::string& /*name*/, engine::ui::Widget* /*widget*/) {}
void BaseElement::onWidgetTouchMoved(const std::string& /*name*/, engine::ui::Widget* /*widget*/) {}
bool BaseElement::onWidgetTouchEnded(const std::string& /*name*/, engine::ui::Widget* /*widget*/) { return false; }
void BaseElement::onWidgetTouchCanceled(const std::string& /*name*/, engine::ui::Widget* /*widget*/) {}
bool BaseElement::onKeyBackClicked() { return false; }
bool BaseElement::onTouchBegan(const engine::Vec2& /*point*/) { return true; }
void BaseElement::onTouchMoved(const engine::Vec2& /*point*/) {}
void BaseElement::onTouchEnded(const engine::Vec2& /*point*/) {}
void BaseElement::onTouchCanceled(const engine::Vec2& /*point*/) {}
void BaseElement::checkParentInfo(int /*kind*/, engine::ui::Widget* /*widget*/, const engine::Vec2& /*point*/) {}
bool BaseElement::onDragBegan(const engine::Vec2& /*point*/) { return true; }
void BaseElement::onDragToTarget(BaseElement* /*target*/, const engine::Vec2& /*point*/, bool /*flag*/) {}
void BaseElement::onDragOutTarget(BaseElement* /*target*/, const engine::Vec2& /*point*/) {}
void BaseElement::onDragToTargetEnded(BaseElement* /*target*/, const engine::Vec2& /*point*/, bool /*flag*/) {}
void BaseElement::onDragCanceled(const engine::Vec2& /*point*/) {}
bool BaseElement::onDragInSource(BaseElement* /*source*/, const engine::Vec2& /*point*/) { return true; }
void BaseElement::onDragOutSource(BaseElement* /*source*/, const engine::Vec2& /*point*/) {}
bool BaseElement::onDragInSourceEnded(BaseElement* /*source*/, const engine::Vec2& /*point*/) { return true; }
bool BaseElement::handleKeyBackClicked() { return onKeyBackClicked(); }
