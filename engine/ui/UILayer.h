#pragma once
// The layer that holds a UI widget tree and routes touches to it.
//
// The layer does not register with the touch dispatcher by itself: its owner
// either calls the touch handlers directly or registers it (registerTouch).
// A touch that begins goes to the top-most widget under the point that is
// touch enabled, visible and enabled with all its ancestors, and inside every
// clipping ancestor; "top-most" means children before their parent, later
// children (in drawing order) before earlier ones. That widget then receives
// the moves and the end of the touch.

#include "engine/2d/Layer.h"
#include "engine/base/Touch.h"
#include "engine/ui/Layout.h"

namespace engine {
namespace ui {

class UILayer : public Layer, public TouchDelegate {
public:
    static UILayer* create();
    ~UILayer() override;

    // The root is a full-size panel created with the layer; added widgets go into it.
    Layout* getRootWidget() const { return m_root; }
    void addWidget(Widget* widget);
    void removeWidget(Widget* widget);
    void clear();
    Widget* getWidgetByName(const std::string& name) const;
    Widget* getWidgetByTag(intptr_t tag) const;

    // The widget a touch at this world point would press (none when none).
    Widget* findWidgetAt(const Vec2& worldPoint) const;
    // The widget pressed by the touch in progress.
    Widget* getTouchedWidget() const { return m_touched; }

    void setUITouchEnabled(bool on) { m_uiTouchEnabled = on; }
    bool isUITouchEnabled() const { return m_uiTouchEnabled; }

    // Touch handlers by world point; began answers whether a widget took it.
    bool handleTouchBegan(const Vec2& worldPoint);
    void handleTouchMoved(const Vec2& worldPoint);
    void handleTouchEnded(const Vec2& worldPoint);
    void handleTouchCancelled(const Vec2& worldPoint);

    // The same as the engine's touch delegate.
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    // Registers with the director's touch dispatcher (swallowing); removed again
    // by unregisterTouch or when the layer goes away.
    void registerTouch(int priority);
    void unregisterTouch();

protected:
    UILayer();
    static Widget* hitWidget(Widget* widget, const Vec2& worldPoint);
    void dropTouched();

    Layout* m_root = nullptr;
    Widget* m_touched = nullptr; // retained during a touch
    bool m_uiTouchEnabled = true;
    bool m_registered = false;
};

} // namespace ui
} // namespace engine
