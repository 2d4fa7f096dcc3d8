#pragma once
// Shows part of a sprite: a radial sweep or a bar. Colour and opacity reach
// the sprite.

#include "engine/renderer/ShaderHolder.h"
#include "engine/2d/Sprite.h"

namespace engine {

class ProgressTimer : public NodeRGBA, public ShaderHolder {
public:
    enum class Type { Radial = 0, Bar = 1 };

    static ProgressTimer* create(Sprite* sprite); // none without a sprite
    ~ProgressTimer() override;

    Sprite* getSprite() const { return m_sprite; }
    void setType(Type t) { m_type = t; }
    Type getType() const { return m_type; }
    // 0 to 100 (clamped).
    void setPercentage(float p);
    float getPercentage() const { return m_percentage; }
    void setMidpoint(const Vec2& p) { m_midpoint = p; }
    const Vec2& getMidpoint() const { return m_midpoint; }
    void setBarChangeRate(const Vec2& r) { m_barChangeRate = r; }
    const Vec2& getBarChangeRate() const { return m_barChangeRate; }
    void setReverseDirection(bool on) { m_reverse = on; }
    bool isReverseDirection() const { return m_reverse; }

    void setColor(const Color3B& c) override;
    void setOpacity(uint8_t o) override;

protected:
    ProgressTimer() = default;

private:
    Sprite* m_sprite = nullptr;
    Type m_type = Type::Radial;
    float m_percentage = 0;
    Vec2 m_midpoint = Vec2(0.5f, 0.5f);
    Vec2 m_barChangeRate = Vec2(1, 1);
    bool m_reverse = false;
};

} // namespace engine
