#pragma once
// Base of the UI kit's widgets.
//
// A widget is a colour-and-opacity node (opacity cascades to its children by
// default) with a name, a size, state flags and touch handling. Its child
// widgets and its extra render nodes (plain nodes added with addNode) are both
// children in the node tree; getNodes() lists the latter in order. Each kind
// keeps a virtual renderer (the sprite or label that shows it), which is not a
// child.
//
// Touch (driven by UILayer): began on a hit widget highlights it and reports
// Began; moves report Moved and keep the highlight while the point stays on
// the widget; the end reports Ended when the point is still on it, otherwise
// Canceled. Once an enclosing scroll view takes the touch over
// (loseTouchFocus), the highlight stays off and the end is Canceled. A
// widget that is invisible or disabled, or has such an ancestor, is not hit;
// nor is one whose point lies outside a clipping ancestor.

#include "engine/2d/Node.h"
#include "engine/renderer/ShaderHolder.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace ui {

enum class TouchEventType { Began = 0, Moved = 1, Ended = 2, Canceled = 3 };
enum class BrightStyle { None = -1, Normal = 0, Highlight = 1 };
enum class TextureResType { Local = 0, Plist = 1 };

class Widget : public NodeRGBA, public ShaderHolder {
public:
    using TouchListener = std::function<void(Ref* sender, TouchEventType type)>;

    static Widget* create();
    ~Widget() override;

    // Kind name as in layout files ("Widget", "Panel", "Button", ...).
    std::string getDescription() const override { return "Widget"; }

    // First widget of that name in the tree below (depth first, children in
    // order), or this widget itself when it has the name; none otherwise.
    Widget* findWidgetByName(const std::string& name);
    static Widget* seekWidgetByName(Widget* root, const std::string& name);
    static Widget* seekWidgetByTag(Widget* root, intptr_t tag);
    Widget* getWidgetParent() const;
    std::vector<Widget*> getWidgetChildren() const;

    virtual void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }
    virtual void setTouchEnabled(bool on) { m_touchEnabled = on; }
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setBright(bool on);
    bool isBright() const { return m_bright; }
    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return m_brightStyle; }
    // The pressed state: highlighted while bright.
    void setFocused(bool on);
    bool isFocused() const { return m_focus; }
    bool isHighlighted() const { return m_focus; }
    virtual void setFlipX(bool on) { m_flipX = on; }
    virtual void setFlipY(bool on) { m_flipY = on; }
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }

    // Size is the content size.
    virtual void setSize(const Size& size);
    const Size& getSize() const { return getContentSize(); }
    // World position of the widget's anchor point.
    Vec2 getWorldPosition() const;

    // Touch.
    virtual bool hitTest(const Vec2& worldPoint) const;
    bool clippingParentAreaContainPoint(const Vec2& worldPoint) const;
    // Whether this widget and every ancestor widget are visible and enabled.
    bool isActiveInTree() const;
    void addTouchEventListener(TouchListener listener) { m_touchListener = std::move(listener); }
    bool hasTouchEventListener() const { return static_cast<bool>(m_touchListener); }
    virtual bool onTouchBegan(const Vec2& worldPoint);
    virtual void onTouchMoved(const Vec2& worldPoint);
    virtual void onTouchEnded(const Vec2& worldPoint);
    virtual void onTouchCancelled(const Vec2& worldPoint);
    // A child reports its touch (kind 0 began, 1 moved, 2 ended, 3 cancelled)
    // to its ancestors; scroll views use it. The default passes it up.
    virtual void checkChildInfo(int kind, Widget* sender, const Vec2& worldPoint);
    // A scroll view took the touch over: the widget loses its press for the
    // rest of this touch (moves do not give it back, the end is a
    // cancellation). The next touch began clears it.
    void loseTouchFocus();
    bool hasLostTouchFocus() const { return m_touchLost; }
    const Vec2& getTouchStartPos() const { return m_touchStart; }
    const Vec2& getTouchMovePos() const { return m_touchMove; }
    const Vec2& getTouchEndPos() const { return m_touchEnd; }

    // Whether the widget clips its children (panels and scroll views may).
    virtual bool isClippingEnabled() const { return false; }

    // Extra render nodes.
    void addNode(Node* node, int zOrder = 0, intptr_t tag = -1);
    const std::vector<Node*>& getNodes() const { return m_nodes; }
    Node* getNodeByTag(intptr_t tag) const;
    void removeNode(Node* node);
    void removeNodeByTag(intptr_t tag);
    void removeAllNodes();
    bool isExtraNode(const Node* node) const;
    // The node that shows this widget (a sprite or label), or the widget itself.
    virtual Node* getVirtualRenderer() { return this; }

    // A deep copy of the widget and its child widgets, names included; extra
    // render nodes and touch listeners are not copied.
    Widget* clone();

    void removeChild(Node* child, bool cleanup = true) override;
    // A disabled widget is not drawn (nor are its children).
    void visit() override;
    // The virtual renderer shows the widget's displayed colour and opacity.
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

protected:
    Widget();
    virtual Widget* createCloneInstance() { return Widget::create(); }
    virtual void copySpecialProperties(Widget*) {}
    virtual void copyClonedWidgetChildren(Widget* model);
    void copyProperties(Widget* model);
    virtual void onPressStateChanged() {}
    virtual void onSizeChanged() {}
    void sendTouchEvent(TouchEventType type);

    bool m_enabled = true;
    bool m_touchEnabled = false;
    bool m_bright = true;
    bool m_focus = false;
    bool m_touchLost = false;
    bool m_flipX = false;
    bool m_flipY = false;
    BrightStyle m_brightStyle = BrightStyle::Normal;
    TouchListener m_touchListener;
    Vec2 m_touchStart;
    Vec2 m_touchMove;
    Vec2 m_touchEnd;
    std::vector<Node*> m_nodes;
};

// The widget when the node is one, else none.
inline Widget* asWidget(Node* node)
{
    return dynamic_cast<Widget*>(node);
}

} // namespace ui
} // namespace engine
