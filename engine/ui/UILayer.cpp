/*
 * Finds the widget under a touch and keeps it as the receiver until the touch ends. Calls from the
 * dispatcher only unpack the touch location and join the same handlers an owner can call directly.
 * The pressed widget is held in m_touched with its own reference, and handlers that end a touch
 * clear it before calling the widget.
 */
#include "engine/ui/UILayer.h"

#include "engine/base/MakeAutoreleased.h"
#include "engine/base/Director.h"

namespace engine {
namespace ui {

UILayer::UILayer()
{
    m_root = Layout::create();
    // The layer holds its own reference, separate from the one its child list takes in create, so
    // m_root stays valid until the destructor.
    m_root->retain();
    m_root->setName("root");
}

UILayer::~UILayer()
{
    // Unregistering comes first so the dispatcher stops pointing at a layer that is being taken
    // apart.
    unregisterTouch();
    dropTouched();
    m_root->release();
}

UILayer* UILayer::create()
{
    UILayer* l = autoreleasedIf(new UILayer(), [](UILayer* u) { return u->init(); });
    if (!l) return nullptr;
    l->m_root->setSize(l->getContentSize());
    l->addChild(l->m_root, 0, -1);
    return l;
}

void UILayer::addWidget(Widget* widget)
{
    if (widget) m_root->addChild(widget, widget->getLocalZOrder(), widget->getTag());
}

void UILayer::removeWidget(Widget* widget)
{
    // Only direct children of the root are removed; a widget nested deeper is left alone.
    if (widget && widget->getParent() == m_root) m_root->removeChild(widget, true);
}

void UILayer::clear()
{
    m_root->removeAllChildrenWithCleanup(true);
}

Widget* UILayer::getWidgetByName(const std::string& name) const
{
    return Widget::seekWidgetByName(m_root, name);
}
Widget* UILayer::getWidgetByTag(intptr_t tag) const
{
    return Widget::seekWidgetByTag(m_root, tag);
}

Widget* UILayer::hitWidget(Widget* widget, const Vec2& worldPoint)
{
    // Returning here rules out the whole subtree, not just this widget.
    if (!widget->isVisible() || !widget->isEnabled()) return nullptr;
    const auto& children = widget->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Widget* child = asWidget(*it);
        if (!child) continue;
        // Children are tried before this widget's own bounds are tested, so a child sticking out
        // of its parent can still be hit unless a clipping ancestor cuts it off.
        if (Widget* hit = hitWidget(child, worldPoint)) return hit;
    }
    if (widget->isTouchEnabled() && widget->hitTest(worldPoint) && widget->clippingParentAreaContainPoint(worldPoint))
        return widget;
    return nullptr;
}

Widget* UILayer::findWidgetAt(const Vec2& worldPoint) const
{
    if (!isVisible()) return nullptr;
    return hitWidget(m_root, worldPoint);
}

void UILayer::dropTouched()
{
    if (m_touched) {
        Widget* w = m_touched;
        // Cleared before the release, which may destroy the widget, so nothing run by that sees a
        // stale pointer.
        m_touched = nullptr;
        w->release();
    }
}

bool UILayer::handleTouchBegan(const Vec2& worldPoint)
{
    // A touch still in progress is forgotten without telling its widget.
    dropTouched();
    // Checked only at the start: switching UI touches off midway still lets the current touch move
    // and end.
    if (!m_uiTouchEnabled) return false;
    Widget* w = findWidgetAt(worldPoint);
    if (!w) return false;
    w->retain();
    m_touched = w;
    w->onTouchBegan(worldPoint);
    // The touch counts as taken once a widget is found, whatever its onTouchBegan answers.
    return true;
}

void UILayer::handleTouchMoved(const Vec2& worldPoint)
{
    if (m_touched) m_touched->onTouchMoved(worldPoint);
}

void UILayer::handleTouchEnded(const Vec2& worldPoint)
{
    if (!m_touched) return;
    Widget* w = m_touched;
    // Taken before dropTouched gives up the layer's reference, which may be the last. The widget
    // then survives its callback, and a listener already finds no touch in progress.
    w->retain();
    dropTouched();
    w->onTouchEnded(worldPoint);
    w->release();
}

void UILayer::handleTouchCancelled(const Vec2& worldPoint)
{
    if (!m_touched) return;
    Widget* w = m_touched;
    w->retain();
    dropTouched();
    w->onTouchCancelled(worldPoint);
    w->release();
}

bool UILayer::onTouchBegan(Touch* touch)
{
    return touch && handleTouchBegan(touch->getLocation());
}
void UILayer::onTouchMoved(Touch* touch)
{
    if (touch) handleTouchMoved(touch->getLocation());
}
void UILayer::onTouchEnded(Touch* touch)
{
    if (touch) handleTouchEnded(touch->getLocation());
}
void UILayer::onTouchCancelled(Touch* touch)
{
    if (touch) handleTouchCancelled(touch->getLocation());
}

void UILayer::registerTouch(int priority)
{
    // The flag makes repeated calls harmless; a new priority takes effect only after
    // unregisterTouch.
    if (m_registered) return;
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, priority, true);
    m_registered = true;
}

void UILayer::unregisterTouch()
{
    if (!m_registered) return;
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    m_registered = false;
}

} // namespace ui
} // namespace engine
