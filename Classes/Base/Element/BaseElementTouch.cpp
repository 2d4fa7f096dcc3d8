// Touch, drag, widget touch and the back key.
//
// The world hit-tests touches and calls the element's touch and drag
// callbacks; an element takes part while it is in the running scene with the
// flag set (it joins and leaves the world's registries on entering and
// leaving). Widgets of the element's layout report to the element through
// its widget-touch handler. Each callback sends its event and calls the
// native listener's matching callback, if any.
#include <utility>

#include "Base/App/SoundMgr.h"
#include "Base/Element/BaseElement.h"
#include "Base/Element/ElementWidgets.h"
#include "Base/Element/ElementWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/UILayer.h"
#include "engine/ui/Widget.h"

namespace {

const char* const kTouchSound = "sfx/touch";
const char* const kKeyBack = "keyback_clicked";

using Registry = ElementWorldHooks::Registry;

// Does nothing when there is no world or no hook is installed, so callers can pass the result of
// liveWorld() unchecked.
void setRegistered(World* world, BaseElement* element, Registry registry, bool join)
{
    const ElementWorldHooks& hooks = elementWorldHooks();
    if (world && hooks.setRegistered) hooks.setRegistered(world, element, registry, join);
}

// The other element of a drag as it appears in event names.
std::string dragName(const BaseElement* other)
{
    // With no other element the name is empty, and the event is then just its prefix, such as
    // "drag_to_".
    if (!other) return std::string();
    // The class type wins over the element's own name: class type "box" gives "cls_box", so one
    // handler can serve every element of that class.
    return other->getClsType().empty() ? other->getCName() : "cls_" + other->getClsType();
}

// Calls the native listener's callback in that slot, if any, from a copy (the
// callback may replace the listener); without one the answer is `fallback`.
template <typename R, typename Fn, typename... Args>
R askListener(BaseElement::Listener* listener, Fn BaseElement::Listener::*slot, R fallback, Args&&... args)
{
    if (!listener || !(listener->*slot)) return fallback;
    Fn cb = listener->*slot;
    return static_cast<R>(cb(std::forward<Args>(args)...));
}

// The counterpart of askListener for callbacks without an answer; it also calls a copy, so the
// running callable outlives a replaced listener.
template <typename Fn, typename... Args>
void tellListener(BaseElement::Listener* listener, Fn BaseElement::Listener::*slot, Args&&... args)
{
    if (!listener || !(listener->*slot)) return;
    Fn cb = listener->*slot;
    cb(std::forward<Args>(args)...);
}

} // namespace

// Losing brightness ends the element's press, which makes a later onTouchEnded count as a cancel.
void ElementWrapperWidget::onPressStateChanged()
{
    if (!isBright())
        if (BaseElement* e = getElement()) e->clearPressed();
}

// Hands touch news from a widget back to the element side: the element passes it on to its own
// parent, so the chain goes on upward through mixed elements and widgets.
void AdapterWidget::checkChildInfo(int kind, engine::ui::Widget* sender, const engine::Vec2& point)
{
    if (BaseElement* e = getElement()) e->checkParentInfo(kind, sender, point);
}

// ---- flags and the world's registries ------------------------------------------

void BaseElement::setTouchEnable(bool enable)
{
    // An unchanged flag stops here, so the registry is told only about real changes.
    if (enable == m_touchEnable) return;
    m_touchEnable = enable;
    // Outside the running scene only the flag is stored; registerWithWorld reads it later. The
    // world element never enters its own registries.
    if (!isRunning() || getWorldElement() == this) return;
    setRegistered(liveWorld(), this, Registry::TOUCH, enable);
    // The world hit-tests the element's collision shapes.
    if (enable) checkAmWithCollisionPolygon();
}

// Follows the same steps as setTouchEnable, but needs no check of the armature's contours.
void BaseElement::setDragSourceEnable(bool enable)
{
    if (enable == m_dragSourceEnable) return;
    m_dragSourceEnable = enable;
    if (!isRunning() || getWorldElement() == this) return;
    setRegistered(liveWorld(), this, Registry::DRAG_SOURCE, enable);
}

void BaseElement::setDragTargetEnable(bool enable)
{
    if (enable == m_dragTargetEnable) return;
    m_dragTargetEnable = enable;
    if (!isRunning() || getWorldElement() == this) return;
    setRegistered(liveWorld(), this, Registry::DRAG_TARGET, enable);
}

// Replays the flags that were set while the element was not running. The world element itself is
// skipped.
void BaseElement::registerWithWorld()
{
    BaseElement* world = getWorldElement();
    if (!world || world == this) return;
    if (m_touchEnable) setRegistered(liveWorld(), this, Registry::TOUCH, true);
    if (m_dragSourceEnable) setRegistered(liveWorld(), this, Registry::DRAG_SOURCE, true);
    if (m_dragTargetEnable) setRegistered(liveWorld(), this, Registry::DRAG_TARGET, true);
    // The world delivers the layout's widget touches, in its own order.
    if (m_touchGroup && m_widgetTouchViaWorld) {
        // The group stops taking touches itself, so that a widget touch does not arrive by two
        // routes. The condition relies on registerWidgetTouchEvent having found a touch-enabled
        // widget earlier.
        m_touchGroup->setTouchEnabled(false);
        m_touchGroup->unregisterTouch();
        world->setTouchEnable(true);
    }
}

// The enable flags stay as they are, so a later registerWithWorld restores the same memberships.
void BaseElement::unregisterFromWorld()
{
    BaseElement* world = getWorldElement();
    if (!world || world == this) return;
    // Whatever put the element there, it leaves every registry with the world.
    for (Registry registry : {Registry::TOUCH, Registry::DRAG_SOURCE, Registry::DRAG_TARGET})
        setRegistered(liveWorld(), this, registry, false);
}

// ---- touches --------------------------------------------------------------------

bool BaseElement::onTouchBegan(const engine::Vec2& point)
{
    // Made on the first touch and reused for later ones; the retain gives the element its own
    // reference to it.
    if (!m_wrapperWidget) {
        m_wrapperWidget = ElementWrapperWidget::create(this);
        m_wrapperWidget->retain();
    }
    m_wrapperWidget->setTouchStartPos(point);
    m_wrapperWidget->setFocused(true);
    m_wrapperWidget->setBright(false);
    // Set after setBright(false), because onPressStateChanged calls clearPressed on a widget that
    // is not bright.
    m_pressed = true;
    retain(); // a listener may remove the element
    // Parents hear of the touch before the event and the listener do.
    checkParentInfo(0, m_wrapperWidget, point);
    sendEvent("touch_began");
    tellListener(m_listener.get(), &Listener::touchBegan, this, point);
    release();
    return true;
}

// Passes on the wrapper widget made in onTouchBegan, so that call has to come first.
void BaseElement::onTouchMoved(const engine::Vec2& point)
{
    retain();
    checkParentInfo(1, m_wrapperWidget, point);
    sendEvent("touch_moved");
    tellListener(m_listener.get(), &Listener::touchMoved, this, point);
    release();
}

void BaseElement::onTouchEnded(const engine::Vec2& point)
{
    retain();
    // Told before m_pressed is read, so a press cleared while the parents handle the touch already
    // counts below.
    checkParentInfo(2, m_wrapperWidget, point);
    if (!m_pressed) {
        // The press was lost on the way: the element sends "touch_canceled" instead of
        // "touch_ended" and plays no sound.
        onTouchCanceled(point);
    } else {
        sendEvent("touch_ended");
        tellListener(m_listener.get(), &Listener::touchEnded, this, point);
        SoundMgr::playFmodEffect(kTouchSound);
        // Cleared last, so the event handlers and the listener still see the element as pressed.
        m_pressed = false;
    }
    release();
}

// Takes its own retain and release because it is called directly as well as from onTouchEnded; the
// nested pairs balance.
void BaseElement::onTouchCanceled(const engine::Vec2& point)
{
    retain();
    sendEvent("touch_canceled");
    tellListener(m_listener.get(), &Listener::touchCanceled, this, point);
    m_pressed = false;
    release();
}

// Climbs one parent at a time: an element parent repeats this step, a widget parent gets
// checkChildInfo, and a parent of another kind ends the chain. The kinds passed are 0 for began, 1
// for moved and 2 for ended.
void BaseElement::checkParentInfo(int kind, engine::ui::Widget* widget, const engine::Vec2& point)
{
    engine::Node* parent = getParent();
    if (auto* element = dynamic_cast<BaseElement*>(parent))
        element->checkParentInfo(kind, widget, point);
    else if (auto* parentWidget = engine::ui::asWidget(parent))
        parentWidget->checkChildInfo(kind, widget, point);
}

// ---- drags ----------------------------------------------------------------------

bool BaseElement::onDragBegan(const engine::Vec2& point)
{
    sendEvent("drag_began");
    // Without a listener callback the drag is accepted; a callback can refuse it by returning
    // false.
    return askListener(m_listener.get(), &Listener::dragBegan, true, this, point);
}

// The flag reaches only the listener; the event carries nothing but the target's name, as in
// "drag_to_cls_box".
void BaseElement::onDragToTarget(BaseElement* target, const engine::Vec2& point, bool flag)
{
    sendEvent("drag_to_" + dragName(target));
    tellListener(m_listener.get(), &Listener::dragToTarget, this, target, point, flag);
}

void BaseElement::onDragOutTarget(BaseElement* target, const engine::Vec2& point)
{
    sendEvent("drag_out_target_" + dragName(target));
    tellListener(m_listener.get(), &Listener::dragOutTarget, this, target, point);
}

void BaseElement::onDragToTargetEnded(BaseElement* target, const engine::Vec2& point, bool flag)
{
    sendEvent("drag_ended_to_" + dragName(target));
    tellListener(m_listener.get(), &Listener::dragToTargetEnded, this, target, point, flag);
}

// Reaches the listener alone; no event is sent.
void BaseElement::onDragCanceled(const engine::Vec2& point)
{
    tellListener(m_listener.get(), &Listener::dragCanceled, this, point);
}

// The target's side of a drag: it accepts any source unless the listener answers false, and sends
// no event.
bool BaseElement::onDragInSource(BaseElement* source, const engine::Vec2& point)
{
    return askListener(m_listener.get(), &Listener::dragInSource, true, this, source, point);
}

void BaseElement::onDragOutSource(BaseElement* source, const engine::Vec2& point)
{
    tellListener(m_listener.get(), &Listener::dragOutSource, this, source, point);
}

// As with onDragInSource, the drop is accepted when no callback is set.
bool BaseElement::onDragInSourceEnded(BaseElement* source, const engine::Vec2& point)
{
    return askListener(m_listener.get(), &Listener::dragInSourceEnded, true, this, source, point);
}

// ---- widget touches -------------------------------------------------------------

void BaseElement::registerWidgetTouchEvent(engine::ui::Widget* widget)
{
    if (!widget) return;
    if (widget->isTouchEnabled()) {
        // The widget may outlive the element, so the handler holds a weak reference and does
        // nothing once the element is gone.
        engine::WeakRef<BaseElement> self(this);
        widget->addTouchEventListener([self](engine::Ref* sender, engine::ui::TouchEventType kind) {
            if (BaseElement* e = self.get()) e->onWidgetTouchEvent(sender, kind);
        });
        // registerWithWorld reads this to decide whether the world takes over the layout's
        // touches.
        m_widgetTouchViaWorld = true;
    }
    // Children are visited even when this widget takes no touches itself.
    for (engine::ui::Widget* child : widget->getWidgetChildren()) registerWidgetTouchEvent(child);
}

void BaseElement::unRegisterWidgetTouchEvent(engine::ui::Widget* widget)
{
    if (!widget) return;
    // Cleared without asking isTouchEnabled, since that may have changed after registration.
    widget->addTouchEventListener(nullptr);
    for (engine::ui::Widget* child : widget->getWidgetChildren()) unRegisterWidgetTouchEvent(child);
}

void BaseElement::onWidgetTouchEvent(engine::Ref* sender, engine::ui::TouchEventType kind)
{
    auto* widget = dynamic_cast<engine::ui::Widget*>(sender);
    if (!widget) return;
    // Copied, so the event below keeps the name the touch started with even if a handler renames
    // the widget.
    const std::string name = widget->getName();
    retain();
    switch (kind) {
    case engine::ui::TouchEventType::Began: onWidgetTouchBegan(name, widget); break;
    case engine::ui::TouchEventType::Moved: onWidgetTouchMoved(name, widget); break;
    case engine::ui::TouchEventType::Ended:
        // A false answer means the click was not consumed, so a widget named "ok" sends
        // "ok_clicked".
        if (!onWidgetTouchEnded(name, widget)) sendEvent(name + "_clicked");
        // The layout's root widget stays silent; other touch-enabled widgets play the sound.
        if (widget->isTouchEnabled() && widget != m_widget) SoundMgr::playFmodEffect(kTouchSound);
        break;
    case engine::ui::TouchEventType::Canceled: onWidgetTouchCanceled(name, widget); break;
    }
    release();
}

void BaseElement::onWidgetTouchBegan(const std::string& name, engine::ui::Widget* widget)
{
    tellListener(m_listener.get(), &Listener::widgetTouchBegan, this, name, widget);
    // Runs after the listener, so a pairing set in the callback already applies to this press.
    syncWidgetToBtn(name, true);
}

void BaseElement::onWidgetTouchMoved(const std::string& name, engine::ui::Widget* widget)
{
    tellListener(m_listener.get(), &Listener::widgetTouchMoved, this, name, widget);
}

bool BaseElement::onWidgetTouchEnded(const std::string& name, engine::ui::Widget* widget)
{
    tellListener(m_listener.get(), &Listener::widgetTouchEnded, this, name, widget);
    syncWidgetToBtn(name, false);
    // Leaves the click unconsumed, so onWidgetTouchEvent goes on to send the clicked event.
    return false;
}

void BaseElement::onWidgetTouchCanceled(const std::string& name, engine::ui::Widget* widget)
{
    tellListener(m_listener.get(), &Listener::widgetTouchCanceled, this, name, widget);
    // A canceled touch must also drop the highlight, or the paired button would stay lit.
    syncWidgetToBtn(name, false);
}

// Makes the button show the widget's press. A second call for the same widget replaces the
// pairing, and an empty button name switches it off.
void BaseElement::setWidgetSyncBtn(const std::string& widgetName, const std::string& buttonName)
{
    if (!m_syncButtons) m_syncButtons.reset(new std::map<std::string, std::string>());
    (*m_syncButtons)[widgetName] = buttonName;
}

void BaseElement::syncWidgetToBtn(const std::string& widgetName, bool pressed)
{
    if (!m_syncButtons) return;
    auto it = m_syncButtons->find(widgetName);
    if (it == m_syncButtons->end() || it->second.empty()) return;
    // Looked up by name at each press, so no button pointer is kept that could go stale; a missing
    // widget or one that is not a button is ignored.
    auto* button = dynamic_cast<engine::ui::Button*>(findWidgetByName(it->second));
    if (button) button->setBrightStyle(pressed ? engine::ui::BrightStyle::Highlight : engine::ui::BrightStyle::Normal);
}

engine::ui::Widget* BaseElement::findWidgetByName(const std::string& name) const
{
    return m_widget ? engine::ui::Widget::seekWidgetByName(m_widget, name) : nullptr;
}

// ---- back key -------------------------------------------------------------------

bool BaseElement::onKeyBackClicked()
{
    // Not handled by default, which lets handleKeyBackClicked fall through to the event.
    return false;
}

bool BaseElement::handleKeyBackClicked()
{
    // The most recently added child (a dialog over its screen) is asked first.
    std::vector<engine::Node*> children(getChildren());
    // The copied list is retained because a handler may remove children, which would otherwise
    // leave dangling pointers in the loop.
    for (engine::Node* c : children) c->retain();
    bool handled = false;
    for (auto it = children.rbegin(); it != children.rend() && !handled; ++it)
        if (auto* e = dynamic_cast<BaseElement*>(*it)) handled = e->handleKeyBackClicked();
    for (engine::Node* c : children) c->release();
    if (handled) return true;
    // An element without a layout only passes the key to its children and never answers it itself.
    if (!m_widget) return false;
    if (onKeyBackClicked()) return true;
    // With nobody registered for the event the key counts as unhandled, so the caller can offer it
    // to the next sibling or answer it itself.
    if (!isEventRegistered(kKeyBack)) return false;
    sendEvent(kKeyBack);
    return true;
}
