#pragma once
// Software frame buffer the scene renderer draws into.
//
// Pixels are RGBA bytes, premultiplied by alpha, row 0 at the top. Every
// drawing operation computes a premultiplied source colour per covered pixel
// (pixel centres are tested; no anti-aliasing, so results are exact and
// repeatable) and blends it with the GL blend equation of the paint's blend
// function: out = src * F(src factor) + dst * F(dst factor), clamped.
//
// Masks: while a mask capture is open, drawing writes coverage into the
// capture instead of colour; pushMask then limits later drawing to the
// captured (or, inverted, the uncovered) pixels, nested masks intersecting.

#include "engine/math/Vec2.h"
#include "engine/renderer/BlendFunc.h"

#include <cstdint>
#include <vector>

namespace engine {
namespace view {

// A decoded image, premultiplied RGBA, row 0 at the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool empty() const { return width <= 0 || height <= 0; }
};

// Colour maths of the tinting shaders, applied to the premultiplied source.
enum class ColorMath { None, Grey, GreyDim, White };

struct Paint {
    // Premultiplied tint: the node's colour times its opacity, and the opacity.
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    BlendFunc blend;
    ColorMath math = ColorMath::None;
    // A second texture whose alpha, read at the same texture coordinate,
    // multiplies the drawn image (a masking shader); images only.
    const Image* mask = nullptr;

    // A paint of colour (0-255) and opacity (0-255) with the given blend function.
    static Paint of(uint8_t cr, uint8_t cg, uint8_t cb, uint8_t opacity, const BlendFunc& blend = BlendFunc());
};

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    // Straight (not premultiplied) RGBA of one pixel, for tests and files.
    void straightPixel(int x, int y, uint8_t out[4]) const;
    std::vector<uint8_t> straightPixels() const;

    void clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

    // Draws `src` (pixels of the image, origin at its top left) over the quad
    // (0, 0)-(quad.width, quad.height) of a local space whose y axis points
    // up; `toFrame` maps local points to frame pixels.
    void drawImage(const Image& image, const Rect& src, const Size& quad, const AffineTransform& toFrame,
                   const Paint& paint, bool flipX = false, bool flipY = false);
    // A solid quad of the local space (same mapping as drawImage).
    void fillQuad(const Size& quad, const AffineTransform& toFrame, const Paint& paint);
    // Shapes in frame pixels. A polygon is filled by the even-odd rule.
    void fillPolygon(const std::vector<Vec2>& points, const Paint& paint);
    void fillCircle(const Vec2& centre, float radius, const Paint& paint);
    // A segment with round ends, `halfWidth` pixels to each side.
    void strokeSegment(const Vec2& from, const Vec2& to, float halfWidth, const Paint& paint);
    // Outline of a polygon, `width` pixels wide.
    void strokePolygon(const std::vector<Vec2>& points, float width, const Paint& paint);

    // Mask capture: coverage of what is drawn until endMaskCapture. A pixel
    // counts when the source alpha is above `alphaThreshold` (at 1 or more
    // every covered pixel counts).
    void beginMaskCapture(float alphaThreshold);
    std::vector<uint8_t> endMaskCapture();
    void pushMask(const std::vector<uint8_t>& coverage, bool inverted);
    void popMask();

private:
    template <class Shader>
    void fillSpan(int minX, int minY, int maxX, int maxY, const Paint& paint, Shader shade);
    void blendPixel(size_t index, float sr, float sg, float sb, float sa, const Paint& paint);
    bool masked(size_t index) const { return !m_mask.empty() && m_mask.back()[index] == 0; }

    int m_width;
    int m_height;
    std::vector<uint8_t> m_pixels;
    std::vector<std::vector<uint8_t>> m_mask; // combined masks, innermost last
    struct Capture {
        std::vector<uint8_t> coverage;
        float threshold;
    };
    std::vector<Capture> m_captures;
    std::vector<float> m_row;      // a sprite row's source colours, four planes of the width
    std::vector<uint8_t> m_texels; // a sprite row's texels, gathered
    std::vector<int> m_columns;    // texel offsets of a sprite's columns
};

} // namespace view
} // namespace engine
