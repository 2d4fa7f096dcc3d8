/*
 * Maps between frame pixels and design coordinates through one uniform scale. Both size setters
 * recompute that scale, so they may be called in either order, and the getters derive the visible
 * area from it on demand.
 */
#include "engine/base/GLView.h"

#include "engine/base/MakeAutoreleased.h"

#include <algorithm>

namespace engine {

GLView* GLView::create(const std::string& name)
{
    auto* v = autoreleased(new GLView());
    v->m_name = name;
    return v;
}

GLView* GLView::createWithFrameSize(const std::string& name, const Size& frameSize)
{
    GLView* v = create(name);
    v->setFrameSize(frameSize.width, frameSize.height);
    return v;
}

void GLView::setFrameSize(float width, float height)
{
    m_frameSize = Size(width, height);
    updateScale();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    if (width <= 0.0f || height <= 0.0f) return;
    m_designSize = Size(width, height);
    m_policy = policy;
    updateScale();
}

void GLView::updateScale()
{
    if (m_policy != ResolutionPolicy::NO_BORDER || m_designSize.width <= 0.0f || m_designSize.height <= 0.0f) {
        m_scale = 1.0f;
        return;
    }
    // The larger ratio covers the frame: design 960x640 in frame 1920x1080 gives max(2, 1.6875) =
    // 2, so 960x540 is visible from origin (0, 50).
    m_scale = std::max(m_frameSize.width / m_designSize.width, m_frameSize.height / m_designSize.height);
    // An unset frame gives 0, which later divisions cannot use; the negated test also catches NaN.
    if (!(m_scale > 0.0f)) m_scale = 1.0f;
}

Size GLView::getDesignResolutionSize() const
{
    return m_policy == ResolutionPolicy::UNKNOWN ? m_frameSize : m_designSize;
}

Size GLView::getVisibleSize() const
{
    if (m_policy == ResolutionPolicy::UNKNOWN) return m_frameSize;
    return Size(m_frameSize.width / m_scale, m_frameSize.height / m_scale);
}

Vec2 GLView::getVisibleOrigin() const
{
    if (m_policy == ResolutionPolicy::UNKNOWN) return Vec2::ZERO;
    Size v = getVisibleSize();
    return Vec2((m_designSize.width - v.width) / 2.0f, (m_designSize.height - v.height) / 2.0f);
}

Vec2 GLView::convertFramePointToDesign(const Vec2& p) const
{
    Vec2 o = getVisibleOrigin();
    // Subtracting from the frame height flips the y axis; in the example above, frame point (0, 0)
    // becomes (0, 590).
    return Vec2(o.x + p.x / m_scale, o.y + (m_frameSize.height - p.y) / m_scale);
}

} // namespace engine
