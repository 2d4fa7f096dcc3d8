#pragma once
// The 480 x 800 content area, centred in the design area. Screens, notices and
// the splash place themselves with it. Every getter first sets the rectangle
// up from the GL view's design resolution when it is still empty (0 x 0).

#include "engine/math/Vec2.h"

class VisibleRect {
public:
    static engine::Rect getVisibleRect();

    static engine::Vec2 left();
    static engine::Vec2 right();
    static engine::Vec2 top();
    static engine::Vec2 bottom();
    static engine::Vec2 center();
    static engine::Vec2 leftTop();
    static engine::Vec2 rightTop();
    static engine::Vec2 leftBottom();
    static engine::Vec2 rightBottom();

    // Recomputes the rectangle for a 480 x 800 content area.
    static void refresh();
    // Centres a content area of the given size in the design area.
    static void setSize(const engine::Size& size);

private:
    static void lazyInit();
    static engine::Rect s_visibleRect;
};
