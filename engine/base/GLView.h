#pragma once
// Headless GL view: the frame (surface) size in pixels and the design
// resolution the game lays itself out in.
//
// No-border policy: with the design size D and frame F, the design area is
// scaled by s = max(F.w / D.w, F.h / D.h) to cover the frame; what overflows
// is cropped. Then win size = D, visible size = F / s and visible origin =
// (D - visible size) / 2. Without a design resolution, D = F and s = 1.

#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace engine {

enum class ResolutionPolicy { NO_BORDER, UNKNOWN };

class GLView : public Ref {
public:
    static GLView* create(const std::string& name = "vireth");
    static GLView* createWithFrameSize(const std::string& name, const Size& frameSize);

    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const;
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return m_scale; }
    float getScaleY() const { return m_scale; }
    const std::string& getViewName() const { return m_name; }

    // Converts a frame point (pixels, origin upper left) to design space
    // (origin lower left).
    Vec2 convertFramePointToDesign(const Vec2& framePoint) const;

private:
    GLView() = default;
    void updateScale();

    std::string m_name;
    Size m_frameSize;
    Size m_designSize;
    ResolutionPolicy m_policy = ResolutionPolicy::UNKNOWN;
    float m_scale = 1.0f;
};

} // namespace engine
