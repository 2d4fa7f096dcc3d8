#pragma once
// Shows part of a sprite: a radial sweep or a bar. Colour and opacity reach
// the sprite.
//
// The part shown (getShownPolygon, in the sprite's own space, origin lower
// left) at percentage p:
// - Bar: along each axis the shown share is rate x p + (1 - rate), so a rate
//   of (1, 0) fills horizontally and keeps the full height; the shown band
//   grows from the midpoint (midpoint x 0 grows from the left, 1 from the
//   right, 0.5 from the centre outwards).
// - Radial: a sweep around the midpoint starting at twelve o'clock,
//   clockwise (anticlockwise when reversed), of p / 100 of a full turn,
//   clipped to the sprite's rectangle. Nothing at 0 %.

#include "engine/renderer/ShaderHolder.h"
#include "engine/2d/Sprite.h"

#include <vector>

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

    // The shown part as a polygon (none when nothing shows).
    std::vector<Vec2> getShownPolygon() const;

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
