/*
 * Gives UI elements their tree lookup, press state, touch reporting, extra nodes and cloning. A
 * touch updates the focus flag first, is then passed up the chain of parent widgets through
 * checkChildInfo, and reaches the widget's own listener last. Focus and brightness together choose
 * the bright style, and subclasses redraw in onPressStateChanged. Cloning makes an instance of the
 * same kind, copies the common state, lets the subclass add its own, and then repeats this for the
 * child widgets.
 */
#include "engine/ui/Widget.h"

#include "engine/base/MakeAutoreleased.h"

#include <algorithm>

namespace engine {
namespace ui {

Widget::Widget()
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

Widget::~Widget() = default;

Widget* Widget::create()
{
    return autoreleased(new Widget());
}

Widget* Widget::seekWidgetByName(Widget* root, const std::string& name)
{
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (Node* child : root->getChildren()) {
        Widget* w = asWidget(child);
        // The search goes down through widgets only, so a widget placed beneath a plain node is
        // not found.
        if (!w) continue;
        if (Widget* found = seekWidgetByName(w, name)) return found;
    }
    return nullptr;
}

Widget* Widget::seekWidgetByTag(Widget* root, intptr_t tag)
{
    if (!root) return nullptr;
    if (root->getTag() == tag) return root;
    for (Node* child : root->getChildren()) {
        Widget* w = asWidget(child);
        if (!w) continue;
        if (Widget* found = seekWidgetByTag(w, tag)) return found;
    }
    return nullptr;
}

Widget* Widget::findWidgetByName(const std::string& name)
{
    return seekWidgetByName(this, name);
}

Widget* Widget::getWidgetParent() const
{
    return asWidget(getParent());
}

std::vector<Widget*> Widget::getWidgetChildren() const
{
    std::vector<Widget*> out;
    for (Node* child : getChildren())
        if (Widget* w = asWidget(child)) out.push_back(w);
    return out;
}

void Widget::setBright(bool on)
{
    m_bright = on;
    if (on) {
        // The style is kept while the widget is not bright, so it may already equal the one
        // wanted. Resetting it to None gets past the early return in setBrightStyle and makes the
        // redraw happen.
        m_brightStyle = BrightStyle::None;
        setBrightStyle(m_focus ? BrightStyle::Highlight : BrightStyle::Normal);
    } else {
        onPressStateChanged();
    }
}

void Widget::setBrightStyle(BrightStyle style)
{
    if (m_brightStyle == style) return;
    m_brightStyle = style;
    onPressStateChanged();
}

void Widget::loseTouchFocus()
{
    m_touchLost = true;
    setFocused(false);
}

void Widget::setFocused(bool on)
{
    // Cleared before the equality test, so asking for focus ends the lost state even when the
    // widget is already focused.
    if (on) m_touchLost = false;
    if (on == m_focus) return;
    m_focus = on;
    // While not bright, only the flag changes; setBright(true) later reads m_focus to choose the
    // style.
    if (m_bright)
        setBrightStyle(on ? BrightStyle::Highlight : BrightStyle::Normal);
    else
        onPressStateChanged();
}

void Widget::setSize(const Size& size)
{
    setContentSize(size);
    onSizeChanged();
}

Vec2 Widget::getWorldPosition() const
{
    Node* parent = getParent();
    // A position is expressed in the parent's space, so without a parent it already is the world
    // position.
    return parent ? parent->convertToWorldSpace(getPosition()) : getPosition();
}

bool Widget::hitTest(const Vec2& worldPoint) const
{
    Vec2 local = convertToNodeSpace(worldPoint);
    const Size& s = getContentSize();
    // All four edges count as inside: a widget of 100 by 40 accepts the local point (100, 40).
    return local.x >= 0 && local.y >= 0 && local.x <= s.width && local.y <= s.height;
}

bool Widget::clippingParentAreaContainPoint(const Vec2& worldPoint) const
{
    // The walk ends at the first parent that is not a widget, so clipping widgets above a plain
    // node are not consulted.
    for (Widget* p = getWidgetParent(); p; p = p->getWidgetParent())
        if (p->isClippingEnabled() && !p->hitTest(worldPoint)) return false;
    return true;
}

bool Widget::isActiveInTree() const
{
    for (const Widget* w = this; w; w = w->getWidgetParent())
        if (!w->isVisible() || !w->isEnabled()) return false;
    return true;
}

void Widget::sendTouchEvent(TouchEventType type)
{
    if (!m_touchListener) return;
    TouchListener cb = m_touchListener; // the listener may replace itself
    // The listener may drop the last other reference to this widget; the extra one keeps it alive
    // until the call returns.
    retain();
    cb(this, type);
    release();
}

bool Widget::onTouchBegan(const Vec2& worldPoint)
{
    m_touchStart = worldPoint;
    m_touchMove = worldPoint;
    m_touchLost = false;
    setFocused(true);
    if (Widget* p = getWidgetParent()) p->checkChildInfo(0, this, worldPoint);
    sendTouchEvent(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(const Vec2& worldPoint)
{
    m_touchMove = worldPoint;
    // Without the guard, a move back over the widget would call setFocused(true), which clears
    // m_touchLost and gives the press back.
    if (!m_touchLost) setFocused(hitTest(worldPoint));
    if (Widget* p = getWidgetParent()) p->checkChildInfo(1, this, worldPoint);
    sendTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(const Vec2& worldPoint)
{
    m_touchEnd = worldPoint;
    // Worked out before setFocused(false), which clears the m_focus it reads.
    bool inside = m_focus && !m_touchLost && hitTest(worldPoint);
    setFocused(false);
    if (Widget* p = getWidgetParent()) p->checkChildInfo(2, this, worldPoint);
    sendTouchEvent(inside ? TouchEventType::Ended : TouchEventType::Canceled);
}

void Widget::onTouchCancelled(const Vec2& worldPoint)
{
    m_touchEnd = worldPoint;
    setFocused(false);
    if (Widget* p = getWidgetParent()) p->checkChildInfo(3, this, worldPoint);
    sendTouchEvent(TouchEventType::Canceled);
}

void Widget::checkChildInfo(int kind, Widget* sender, const Vec2& worldPoint)
{
    if (Widget* p = getWidgetParent()) p->checkChildInfo(kind, sender, worldPoint);
}

void Widget::addNode(Node* node, int zOrder, intptr_t tag)
{
    // Null and repeated nodes are ignored, so m_nodes holds each node once and never a null.
    if (!node || isExtraNode(node)) return;
    addChild(node, zOrder, tag);
    m_nodes.push_back(node);
}

Node* Widget::getNodeByTag(intptr_t tag) const
{
    // Looks at extra nodes only, in the order they were added, so the first one wins when tags
    // repeat.
    for (Node* n : m_nodes)
        if (n->getTag() == tag) return n;
    return nullptr;
}

bool Widget::isExtraNode(const Node* node) const
{
    return std::find(m_nodes.begin(), m_nodes.end(), node) != m_nodes.end();
}

void Widget::removeNode(Node* node)
{
    // Since m_nodes never holds null, a tag without a match makes removeNodeByTag do nothing.
    if (isExtraNode(node)) removeChild(node, true);
}

void Widget::removeNodeByTag(intptr_t tag)
{
    removeNode(getNodeByTag(tag));
}

void Widget::removeAllNodes()
{
    // Works on a copy because the removeChild override erases from m_nodes, which would invalidate
    // iterators into it. The last node added goes first.
    std::vector<Node*> nodes = m_nodes;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) removeChild(*it, true);
    m_nodes.clear();
}

void Widget::removeChild(Node* child, bool cleanup)
{
    // The pointer leaves the list before the base call, which may destroy the node. Child widgets
    // are not in the list and go straight to the base.
    auto it = std::find(m_nodes.begin(), m_nodes.end(), child);
    if (it != m_nodes.end()) m_nodes.erase(it);
    NodeRGBA::removeChild(child, cleanup);
}

void Widget::updateDisplayedOpacity(uint8_t parentOpacity)
{
    NodeRGBA::updateDisplayedOpacity(parentOpacity);
    // The renderer is not a child, so the cascade does not reach it and the result is handed on
    // here. The default renderer is the widget itself, and the comparison keeps that case from
    // calling itself forever.
    Node* r = getVirtualRenderer();
    if (r != this)
        if (auto* rgba = dynamic_cast<NodeRGBA*>(r)) rgba->updateDisplayedOpacity(getDisplayedOpacity());
}

void Widget::updateDisplayedColor(const Color3B& parentColor)
{
    NodeRGBA::updateDisplayedColor(parentColor);
    Node* r = getVirtualRenderer();
    if (r != this)
        if (auto* rgba = dynamic_cast<NodeRGBA*>(r)) rgba->updateDisplayedColor(getDisplayedColor());
}

void Widget::visit()
{
    if (!m_enabled) return;
    NodeRGBA::visit();
}

void Widget::copyProperties(Widget* model)
{
    setName(model->getName());
    setTag(model->getTag());
    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    setContentSize(model->getContentSize());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setVisible(model->isVisible());
    setLocalZOrder(model->getLocalZOrder());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    setCascadeColorEnabled(model->isCascadeColorEnabled());
    // These fields are written directly, so overridden setters and the redraw hook do not run for
    // each of them.
    m_enabled = model->m_enabled;
    m_touchEnabled = model->m_touchEnabled;
    m_bright = model->m_bright;
    m_brightStyle = model->m_brightStyle;
    m_flipX = model->m_flipX;
    m_flipY = model->m_flipY;
    // Runs after the common state is in place, because overrides depend on it: Button picks its
    // image from the copied bright state and keeps a copied size that is not zero.
    copySpecialProperties(model);
    onSizeChanged();
}

void Widget::copyClonedWidgetChildren(Widget* model)
{
    for (Node* child : model->getChildren()) {
        Widget* w = asWidget(child);
        if (!w) continue;
        addChild(w->clone());
    }
}

Widget* Widget::clone()
{
    // A subclass must override createCloneInstance to return its own kind; otherwise the clone is
    // a plain Widget and the subclass's fields have nowhere to go.
    Widget* w = createCloneInstance();
    w->copyProperties(this);
    w->copyClonedWidgetChildren(this);
    return w;
}

} // namespace ui
} // namespace engine
