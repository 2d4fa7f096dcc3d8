/*
 * Keeps one static rectangle and derives the edge, corner and centre points from it. The getters
 * go through lazyInit, which fills the rectangle on first use by way of refresh and setSize. The y
 * axis points up, so the top points use getMaxY and the bottom points getMinY.
 */
#include "Base/App/VisibleRect.h"

#include "engine/base/Director.h"
#include "engine/base/GLView.h"

engine::Rect VisibleRect::s_visibleRect;

namespace {

engine::Size designSize()
{
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    return view ? view->getDesignResolutionSize() : engine::Size();
}

} // namespace

void VisibleRect::lazyInit()
{
    // Once filled, the rectangle is not computed again here: a later change of the design
    // resolution shows up after the next refresh or setSize.
    if (s_visibleRect.size.width == 0.0f && s_visibleRect.size.height == 0.0f) refresh();
}

void VisibleRect::refresh()
{
    setSize(engine::Size(480.0f, 800.0f));
}

void VisibleRect::setSize(const engine::Size& size)
{
    engine::Size design = designSize();
    // Half of the spare space goes on each side: a 480 x 854 design gives the origin (0, 27).
    // Content larger than the design gives a negative origin.
    s_visibleRect.origin.x = (design.width - size.width) / 2.0f;
    s_visibleRect.origin.y = (design.height - size.height) / 2.0f;
    s_visibleRect.size = size;
}

engine::Rect VisibleRect::getVisibleRect()
{
    lazyInit();
    return s_visibleRect;
}

engine::Vec2 VisibleRect::left()
{
    lazyInit();
    return engine::Vec2(s_visibleRect.getMinX(), s_visibleRect.getMidY());
}

engine::Vec2 VisibleRect::right()
{
    lazyInit();
    return engine::Vec2(s_visibleRect.getMaxX(), s_visibleRect.getMidY());
}

engine::Vec2 VisibleRect::top()
{
    lazyInit();
    return engine::Vec2(s_visibleRect.getMidX(), s_visibleRect.getMaxY());
}

engine::Vec2 VisibleRect::bottom()
{
    lazyInit();
    return engine::Vec2(s_visibleRect.getMidX(), s_visibleRect.getMinY());
}

engine::Vec2 VisibleRect::center()
{
    lazyInit();
    return engine::Vec2(s_visibleRect.getMidX(), s_visibleRect.getMidY());
}

engine::Vec2 VisibleRect::leftTop()
{
    lazyInit();
    return engine::Vec2(s_visibleRect.getMinX(), s_visibleRect.getMaxY());
}

engine::Vec2 VisibleRect::rightTop()
{
    lazyInit();
    return engine::Vec2(s_visibleRect.getMaxX(), s_visibleRect.getMaxY());
}

engine::Vec2 VisibleRect::leftBottom()
{
    lazyInit();
    return engine::Vec2(s_visibleRect.getMinX(), s_visibleRect.getMinY());
}

engine::Vec2 VisibleRect::rightBottom()
{
    lazyInit();
    return engine::Vec2(s_visibleRect.getMaxX(), s_visibleRect.getMinY());
}
