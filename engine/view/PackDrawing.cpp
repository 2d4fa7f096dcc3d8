/*
 * Draws particle systems and framed images onto the canvas. Particles have no stored state: birth
 * time, path, size and colour are worked out afresh from the particle's index, the system's seed
 * and its age, so the same inputs give the same picture. Framed images are either stretched whole
 * or passed to drawNineSlice, depending on how closely their shape matches the box.
 */
#include "engine/view/PackDrawing.h"

#include "engine/2d/ParticleSystem.h"
#include "engine/view/NineSlice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace view {

namespace {

// A value in [-1, 1] fixed by (seed, particle, draw).
float spread(uint32_t seed, uint32_t k, uint32_t which)
{
    uint32_t h = seed * 0x9E3779B1u ^ (k + 0x7F4A7C15u) * 0x85EBCA77u ^ which * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // The low 24 bits fit a float exactly: 0 gives -1, 0x800000 gives 0, and the largest value
    // falls just short of 1.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x800000) - 1.0f;
}

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

float clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// The most particles drawn for one system, whatever its settings say.
constexpr long kMaxDrawn = 2000;

} // namespace

bool drawParticles(Canvas& canvas, const Image& texture, const ParticleSystem& ps, const AffineTransform& toFrame)
{
    // False means only that there is no texture; a system with no live particles still returns
    // true.
    if (texture.empty()) return false;
    const ParticleEmitter& e = ps.getEmitter();
    float life = std::max(0.01f, e.life);
    // Without a positive emission rate, the particle total is spread over one lifetime: 50
    // particles living 2 seconds give 25 per second.
    float rate = e.emissionRate > 0 ? e.emissionRate : static_cast<float>(std::max(1, ps.getTotalParticles())) / life;
    float now = ps.getAge();
    // Births end at the earliest of now, the stop time and the duration, where a negative stop
    // time or duration sets no limit. Particles already born keep ageing against now.
    float emitEnd = ps.getStoppedAt() >= 0 ? std::min(now, ps.getStoppedAt()) : now;
    if (ps.getDuration() >= 0) emitEnd = std::min(emitEnd, ps.getDuration());
    float maxLife = life + std::fabs(e.lifeVar);
    // Particle k is born at k / rate, so older indexes have surely expired: at age 10, with a
    // longest life of 2 and a rate of 5, the loop starts at 40.
    long first = std::max(0L, static_cast<long>(std::floor((now - maxLife) * rate)));
    long last = static_cast<long>(std::floor(emitEnd * rate));
    if (!std::isfinite(rate) || last < first) return true;
    first = std::max(first, last - kMaxDrawn);
    // Oldest first, so newer particles draw on top.
    const Rect src(0, 0, static_cast<float>(texture.width), static_cast<float>(texture.height));
    const float texSize = static_cast<float>(std::max(texture.width, texture.height));
    const uint32_t seed = ps.getSeed();
    const float pi = 3.14159265f;
    for (long k = first; k <= last; ++k) {
        uint32_t id = static_cast<uint32_t>(k);
        float born = static_cast<float>(k) / rate;
        float age = now - born;
        // The last argument of spread picks a separate number for each property, so a long life
        // does not go along with, say, a high speed.
        float span = std::max(0.01f, life + e.lifeVar * spread(seed, id, 0));
        if (age < 0 || age >= span) continue;
        float t = age / span;
        float angle = (e.angle + e.angleVar * spread(seed, id, 1)) * pi / 180.0f;
        float speed = e.speed + e.speedVar * spread(seed, id, 2);
        float x = e.posVarX * spread(seed, id, 3) + std::cos(angle) * speed * age + 0.5f * e.gravityX * age * age;
        float y = e.posVarY * spread(seed, id, 4) + std::sin(angle) * speed * age + 0.5f * e.gravityY * age * age;
        float start = std::max(0.0f, e.startSize + e.startSizeVar * spread(seed, id, 5));
        // A negative finish size keeps the particle at its starting size.
        float finish = e.finishSize < 0 ? start : e.finishSize;
        float size = lerp(start, finish, t);
        if (size <= 0.1f) continue;
        Paint paint;
        paint.a = clamp01(lerp(e.startColor[3], e.finishColor[3], t));
        paint.r = clamp01(lerp(e.startColor[0], e.finishColor[0], t)) * paint.a;
        paint.g = clamp01(lerp(e.startColor[1], e.finishColor[1], t)) * paint.a;
        paint.b = clamp01(lerp(e.startColor[2], e.finishColor[2], t)) * paint.a;
        paint.blend = ps.getBlendFunc();
        if (paint.a <= 0.0f) continue;
        // The longer side takes the full size: a 64x32 texture at size 10 is drawn 10x5.
        float w = size * texture.width / texSize, h = size * texture.height / texSize;
        AffineTransform at;
        at.tx = x - w / 2;
        at.ty = y - h / 2;
        canvas.drawImage(texture, src, Size(w, h), AffineTransform::concat(at, toFrame), paint);
    }
    return true;
}

void drawFramed(Canvas& canvas, const Image& image, const Rect& src, const Size& size, const AffineTransform& toFrame,
                const Paint& paint)
{
    float sw = src.size.width, sh = src.size.height;
    if (sw <= 0 || sh <= 0 || size.width <= 0 || size.height <= 0) return;
    float imageShape = sw / sh, boxShape = size.width / size.height;
    // Shapes within 15% of each other are stretched whole: a 100x50 source in a 220x100 box
    // compares 2.0 with 2.2.
    if (std::fabs(imageShape / boxShape - 1.0f) < 0.15f) {
        AffineTransform s;
        s.a = size.width / sw;
        s.d = size.height / sh;
        canvas.drawImage(image, src, Size(sw, sh), AffineTransform::concat(s, toFrame), paint);
        return;
    }
    // Caps are a quarter of the shorter side: a 40x80 source gets caps of 10 and a 20x60 centre.
    // Below 4 pixels the cap is 0 and the centre piece covers everything.
    float cap = std::floor(std::min(sw, sh) / 4.0f);
    drawNineSlice(canvas, image, src, Rect(cap, cap, sw - 2 * cap, sh - 2 * cap), size, toFrame, paint);
}

} // namespace view
} // namespace engine
