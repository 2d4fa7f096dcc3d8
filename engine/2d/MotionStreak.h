/*
 * Declares a colour node that remembers its recent positions along with the fade, width, texture
 * and blend settings of a ribbon. Instances come from create, since the constructor is protected,
 * and the trail grows through setPosition until reset empties it.
 */
#pragma once
// A fading ribbon behind a moving point. Headless: its settings and the
// positions it was given (the last 64) are kept.

#include "engine/renderer/ShaderHolder.h"
#include "engine/2d/Node.h"
#include "engine/renderer/BlendFunc.h"
#include "engine/renderer/Texture2D.h"

#include <deque>
#include <string>

namespace engine {

class MotionStreak : public NodeRGBA, public ShaderHolder {
public:
    // None when the image file is missing.
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, const std::string& file);
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);
    ~MotionStreak() override;

    float getFade() const { return m_fade; }
    float getMinSeg() const { return m_minSeg; }
    float getStroke() const { return m_stroke; }
    Texture2D* getTexture() const { return m_texture; }
    // Empty when the streak was created from a texture instead of a file.
    const std::string& getFileName() const { return m_file; }
    void setBlendFunc(const BlendFunc& f) { m_blend = f; }
    const BlendFunc& getBlendFunc() const { return m_blend; }

    // Node's setPositionX and setPositionY also end here, so moves along one axis count for the
    // trail too.
    void setPosition(const Vec2& pos) override;
    const std::deque<Vec2>& getTrail() const { return m_trail; }
    // After this the next position is recorded whatever its distance.
    void reset() { m_trail.clear(); }

protected:
    MotionStreak() = default;
    static MotionStreak* make(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture,
                              const std::string& file);

private:
    float m_fade = 0;
    float m_minSeg = 0;
    float m_stroke = 0;
    // Holds one reference, taken in make.
    Texture2D* m_texture = nullptr;
    std::string m_file;
    BlendFunc m_blend = BlendFunc::alphaNonPremultiplied();
    std::deque<Vec2> m_trail;
};

} // namespace engine
