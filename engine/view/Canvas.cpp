/*
 * Rasterizes images, rectangles, polygons, circles and strokes in software into a buffer of
 * premultiplied RGBA bytes, with GL-style blending. Shapes reduce to clamped pixel bounds plus a
 * test at each pixel centre; fillSpan runs the test and blendPixel writes the result. drawImage
 * uses faster row loops when no capture, mask or colour math is involved and the blend function is
 * a common one. While a capture is open, drawing marks its coverage instead of changing pixels.
 * The row loops share scratch buffers kept in the canvas, so draws on one canvas must not overlap
 * in time.
 */
#include "engine/view/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace view {

namespace {

// GL's own values for the blend factors that are not taken from BlendFunc here.
constexpr unsigned SRC_COLOR = 0x0300;
constexpr unsigned ONE_MINUS_SRC_COLOR = 0x0301;
constexpr unsigned ONE_MINUS_DST_ALPHA = 0x0305;
constexpr unsigned DST_COLOR = 0x0306;
constexpr unsigned ONE_MINUS_DST_COLOR = 0x0307;

// A colour with premultiplied alpha, each channel normally from 0 to 1.
struct Px {
    float r, g, b, a;
};

// One GL blend factor for one channel (`s`/`d` the channel's source and destination).
float factor(unsigned f, float s, float d, float sa, float da)
{
    switch (f) {
    case BlendFunc::ZERO: return 0.0f;
    case BlendFunc::ONE: return 1.0f;
    case BlendFunc::SRC_ALPHA: return sa;
    case BlendFunc::ONE_MINUS_SRC_ALPHA: return 1.0f - sa;
    case BlendFunc::DST_ALPHA: return da;
    case ONE_MINUS_DST_ALPHA: return 1.0f - da;
    case SRC_COLOR: return s;
    case ONE_MINUS_SRC_COLOR: return 1.0f - s;
    case DST_COLOR: return d;
    case ONE_MINUS_DST_COLOR: return 1.0f - d;
    // An unknown factor acts as ONE.
    default: return 1.0f;
    }
}

uint8_t toByte(float v)
{
    // Sums above 1 saturate. NaN becomes 0, because std::max keeps its first argument when the
    // comparison fails. Adding 0.5 rounds to nearest, so 0.5 becomes 128.
    v = std::min(1.0f, std::max(0.0f, v));
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

int floorClamp(float v, int lo, int hi)
{
    // Only NaN differs from itself. The limits are compared as floats before the cast, because
    // converting a float outside int's range is undefined.
    if (!(v == v)) return lo;
    float f = std::floor(v);
    if (f < static_cast<float>(lo)) return lo;
    if (f > static_cast<float>(hi)) return hi;
    return static_cast<int>(f);
}

// Distance from p to the segment a-b, squared.
float segmentDistance2(const Vec2& p, const Vec2& a, const Vec2& b)
{
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    // t is the position along the segment of the point nearest p, clamped to the ends. For a = (0,
    // 0), b = (10, 0), p = (13, 4), t is 1.3, clamped to 1, and the result is 9 + 16 = 25. A
    // segment of no length uses t = 0, the distance to a, which fillCircle relies on.
    float t = len2 > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0f;
    t = std::min(1.0f, std::max(0.0f, t));
    float qx = a.x + t * dx - p.x, qy = a.y + t * dy - p.y;
    return qx * qx + qy * qy;
}

bool insideEvenOdd(const std::vector<Vec2>& pts, float x, float y)
{
    bool in = false;
    // Counts the edges crossed by a ray towards larger x; j trails i, so the last point joins the
    // first. With no points the loop body does not run.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const Vec2& a = pts[i];
        const Vec2& b = pts[j];
        // The strict comparison on both ends counts a vertex shared by two edges once, and it
        // skips horizontal edges, so the division is never by zero.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

} // namespace

Paint Paint::of(uint8_t cr, uint8_t cg, uint8_t cb, uint8_t opacity, const BlendFunc& blend)
{
    Paint p;
    p.a = opacity / 255.0f;
    // Colours are stored multiplied by opacity: red 255 at opacity 128 gives r and a of about
    // 0.502 each.
    p.r = cr / 255.0f * p.a;
    p.g = cg / 255.0f * p.a;
    p.b = cb / 255.0f * p.a;
    p.blend = blend;
    return p;
}

// Negative dimensions become zero. The buffer's size is computed from the members, so m_width and
// m_height must be declared before m_pixels.
Canvas::Canvas(int width, int height)
    : m_width(std::max(0, width)), m_height(std::max(0, height)),
      m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0)
{}

void Canvas::clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    for (size_t i = 0; i < m_pixels.size(); i += 4) {
        // Takes a straight colour and stores it premultiplied, rounding down: 100 at alpha 128
        // becomes 50. Masks and captures play no part here.
        m_pixels[i] = static_cast<uint8_t>(r * a / 255);
        m_pixels[i + 1] = static_cast<uint8_t>(g * a / 255);
        m_pixels[i + 2] = static_cast<uint8_t>(b * a / 255);
        m_pixels[i + 3] = a;
    }
}

void Canvas::straightPixel(int x, int y, uint8_t out[4]) const
{
    // There is no range check; x and y must lie within the canvas.
    const uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    out[3] = p[3];
    // Undoes the premultiplication with rounding: 64 at alpha 128 gives (16320 + 64) / 128 = 128.
    // The cap is needed because additive blending can leave a colour above its alpha, and alpha 0
    // yields black rather than a division by zero.
    for (int c = 0; c < 3; ++c) out[c] = p[3] ? static_cast<uint8_t>(std::min(255, (p[c] * 255 + p[3] / 2) / p[3])) : 0;
}

std::vector<uint8_t> Canvas::straightPixels() const
{
    std::vector<uint8_t> out(m_pixels.size());
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) straightPixel(x, y, &out[(static_cast<size_t>(y) * m_width + x) * 4]);
    return out;
}

// The index is a byte offset into m_pixels; captures and masks hold one entry per pixel, hence
// index / 4. The order matters: colour math first, then an open capture, which swallows the pixel,
// then the mask, then the blend.
void Canvas::blendPixel(size_t index, float sr, float sg, float sb, float sa, const Paint& paint)
{
    switch (paint.math) {
    case ColorMath::None: break;
    case ColorMath::Grey:
    case ColorMath::GreyDim: {
        // The weights add up to 1, so the grey of a premultiplied colour does not exceed its
        // alpha.
        float grey = sr * 0.299f + sg * 0.587f + sb * 0.114f;
        if (paint.math == ColorMath::GreyDim) grey *= 0.6f;
        sr = sg = sb = grey;
        break;
    }
    // In premultiplied form, white at a given alpha has all its channels equal to that alpha.
    case ColorMath::White: sr = sg = sb = sa; break;
    }
    if (!m_captures.empty()) {
        Capture& cap = m_captures.back();
        // A threshold of 1 or more marks every pixel the shape covers, even transparent ones.
        // Otherwise the alpha must be strictly greater: at threshold 0.5, an alpha of exactly 0.5
        // is not marked.
        if (cap.threshold >= 1.0f || sa > cap.threshold) cap.coverage[index / 4] = 1;
        return;
    }
    if (masked(index / 4)) return;
    uint8_t* d = &m_pixels[index];
    // The usual premultiplied "over" blend, done directly to avoid eight factor lookups.
    if (paint.blend.src == BlendFunc::ONE && paint.blend.dst == BlendFunc::ONE_MINUS_SRC_ALPHA) {
        float k = 1.0f - sa;
        d[0] = toByte(sr + d[0] / 255.0f * k);
        d[1] = toByte(sg + d[1] / 255.0f * k);
        d[2] = toByte(sb + d[2] / 255.0f * k);
        d[3] = toByte(sa + d[3] / 255.0f * k);
        return;
    }
    // All four destination values are read before any is written, since the factors need the old
    // ones.
    float dr = d[0] / 255.0f, dg = d[1] / 255.0f, db = d[2] / 255.0f, da = d[3] / 255.0f;
    unsigned fs = paint.blend.src, fd = paint.blend.dst;
    d[0] = toByte(sr * factor(fs, sr, dr, sa, da) + dr * factor(fd, sr, dr, sa, da));
    d[1] = toByte(sg * factor(fs, sg, dg, sa, da) + dg * factor(fd, sg, dg, sa, da));
    d[2] = toByte(sb * factor(fs, sb, db, sa, da) + db * factor(fd, sb, db, sa, da));
    d[3] = toByte(sa * factor(fs, sa, da, sa, da) + da * factor(fd, sa, da, sa, da));
}

template <class Shader>
void Canvas::fillSpan(int minX, int minY, int maxX, int maxY, const Paint& paint, Shader shade)
{
    // Bounds are inclusive and must already lie within the canvas. The shader is asked at the
    // pixel centre and returns false where the shape does not cover it.
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) {
            Px c;
            if (!shade(x + 0.5f, y + 0.5f, c)) continue;
            blendPixel((static_cast<size_t>(y) * m_width + x) * 4, c.r, c.g, c.b, c.a, paint);
        }
    }
}

namespace {

// Frame-pixel bounds of a transformed local rectangle, clamped to the canvas.
bool quadBounds(const Size& quad, const AffineTransform& t, int w, int h, int& x0, int& y0, int& x1, int& y1)
{
    // Written as !(x > 0) so that NaN sizes are rejected as well.
    if (w <= 0 || h <= 0 || !(quad.width > 0.0f) || !(quad.height > 0.0f)) return false;
    Rect r = t.applyToRect(Rect(0, 0, quad.width, quad.height));
    x0 = floorClamp(r.origin.x, 0, w - 1);
    y0 = floorClamp(r.origin.y, 0, h - 1);
    x1 = floorClamp(r.origin.x + r.size.width, 0, w - 1);
    y1 = floorClamp(r.origin.y + r.size.height, 0, h - 1);
    // Clamping alone would pull a rectangle that lies wholly outside onto the border: one from x =
    // -20 to -10 gets the columns 0 to 0. This test rejects it.
    return r.origin.x + r.size.width >= 0 && r.origin.y + r.size.height >= 0 && r.origin.x < w && r.origin.y < h;
}

// The pixel columns [x0, x1] of row `y` whose centres map (through `inv`) into
// the local rectangle [0, qw) x [0, qh); false when none do. Local coordinates
// change linearly along a row, so each bound is one division.
bool rowRange(const AffineTransform& inv, float qw, float qh, int y, int minX, int maxX, int& x0, int& x1)
{
    float fy = y + 0.5f;
    // l(x) = inv(x + 0.5, fy) = base + x * step
    float bx = inv.a * 0.5f + inv.c * fy + inv.tx, by = inv.b * 0.5f + inv.d * fy + inv.ty;
    float lo = static_cast<float>(minX), hi = static_cast<float>(maxX);
    auto clip = [&](float base, float step, float limit) {
        // base + x * step in [0, limit)
        if (step == 0.0f) {
            // The coordinate is the same along the whole row, so the row is either untouched or
            // emptied by putting hi below lo.
            if (base < 0.0f || base >= limit) hi = lo - 1.0f;
            return;
        }
        // For a 10-wide quad drawn at double size from x = 0, step is 0.5 and base 0.25, so a is
        // -0.5 and b is 19.5, giving columns 0 to 19.
        float a = (0.0f - base) / step, b = (limit - base) / step;
        // A negative step, as in a mirrored quad, reaches the far limit first.
        if (a > b) std::swap(a, b);
        // The small slack keeps rounding from dropping an edge column. It may let in a column just
        // outside, so callers must still test each pixel.
        lo = std::max(lo, std::ceil(a - 1e-4f));
        hi = std::min(hi, std::floor(b + 1e-4f));
    };
    clip(bx, inv.a, qw);
    clip(by, inv.b, qh);
    if (lo > hi) return false;
    x0 = static_cast<int>(lo);
    x1 = static_cast<int>(hi);
    return true;
}

bool invertible(const AffineTransform& t)
{
    float det = t.a * t.d - t.b * t.c;
    // A transform that flattens the quad to a line, or holds infinite or NaN terms, cannot be
    // inverted, so callers draw nothing.
    return std::isfinite(det) && std::fabs(det) > 1e-12f;
}

} // namespace

namespace {

// The blend functions a sprite row can take without the general path.
enum class RowBlend { Over, Add, AlphaAdd, General };

// These three have row loops of their own; any other pair goes through blendPixel.
RowBlend rowBlendOf(const BlendFunc& f)
{
    if (f.src == BlendFunc::ONE && f.dst == BlendFunc::ONE_MINUS_SRC_ALPHA) return RowBlend::Over;
    if (f.src == BlendFunc::ONE && f.dst == BlendFunc::ONE) return RowBlend::Add;
    if (f.src == BlendFunc::SRC_ALPHA && f.dst == BlendFunc::ONE) return RowBlend::AlphaAdd;
    return RowBlend::General;
}

// Blends `n` premultiplied source pixels (planes of floats) into `d`, the
// same sums as blendPixel for these functions. No branch on the data, so
// the compiler can vectorize the loop.
template <RowBlend kBlend>
void blendRow(uint8_t* d, const float* sr, const float* sg, const float* sb, const float* sa, int n)
{
    // Rounds exactly as toByte does, so a pixel gets the same byte whichever path draws it.
    auto byte = [](float v) {
        v = std::min(1.0f, std::max(0.0f, v));
        return static_cast<uint8_t>(v * 255.0f + 0.5f);
    };
    for (int i = 0; i < n; ++i) {
        uint8_t* p = d + 4 * i;
        const float dr = p[0] / 255.0f, dg = p[1] / 255.0f, db = p[2] / 255.0f, da = p[3] / 255.0f;
        if (kBlend == RowBlend::Over) {
            const float k = 1.0f - sa[i];
            p[0] = byte(sr[i] + dr * k);
            p[1] = byte(sg[i] + dg * k);
            p[2] = byte(sb[i] + db * k);
            p[3] = byte(sa[i] + da * k);
        } else if (kBlend == RowBlend::Add) {
            p[0] = byte(sr[i] * 1.0f + dr * 1.0f);
            p[1] = byte(sg[i] * 1.0f + dg * 1.0f);
            p[2] = byte(sb[i] * 1.0f + db * 1.0f);
            p[3] = byte(sa[i] * 1.0f + da * 1.0f);
        } else {
            const float a = sa[i];
            p[0] = byte(sr[i] * a + dr * 1.0f);
            p[1] = byte(sg[i] * a + dg * 1.0f);
            p[2] = byte(sb[i] * a + db * 1.0f);
            // The SRC_ALPHA factor applies to the alpha channel as well, hence the square,
            // matching the general formula.
            p[3] = byte(a * a + da * 1.0f);
        }
    }
}

// Two 16-bit lanes (bits 0-15 and 16-31) each divided by 255, rounded;
// exact for lane values up to 65153 (x / 255 by (x + 128) * 257 >> 16).
inline uint32_t div255Lanes(uint32_t x)
{
    // For 200 * 255 = 51000: adding 128 gives 51128, whose high byte is 199; 51128 + 199 = 51327,
    // and its high byte is 200. The masks keep bits of the upper lane out of the lower one.
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Blends `n` untinted premultiplied texels (every channel at most its alpha,
// as the view's decoded images are) into `d` in integers, two channels to a
// 32-bit word: the same bytes as the float sums of blendPixel for these
// functions (an exact result there lies at least 1/510 from a rounding
// step, far beyond the floats' error). No branch on the data.
template <RowBlend kBlend>
void blendTexels(uint8_t* __restrict d, const uint8_t* __restrict t, int n)
{
    if (kBlend == RowBlend::Add) {
        // ONE, ONE: a saturating add of every byte.
        for (int i = 0; i < 4 * n; ++i) {
            const unsigned v = static_cast<unsigned>(t[i]) + d[i];
            d[i] = static_cast<uint8_t>(v > 255u ? 255u : v);
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        uint32_t src, dst;
        // memcpy reads the four bytes without alignment or aliasing trouble.
        std::memcpy(&src, t + 4 * i, 4);
        std::memcpy(&dst, d + 4 * i, 4);
        // Bytes in memory order r, g, b, a: lanes (r, b) and (g, a).
        const uint32_t a = src >> 24;
        // Finding alpha in the top byte, and red in the lowest, depends on a little-endian
        // machine.
        const uint32_t srb = src & 0x00FF00FFu, sga = (src >> 8) & 0x00FF00FFu;
        const uint32_t drb = dst & 0x00FF00FFu, dga = (dst >> 8) & 0x00FF00FFu;
        uint32_t rb, ga;
        if (kBlend == RowBlend::Over) {
            // ONE, ONE_MINUS_SRC_ALPHA: (s * 255 + d * (255 - a)) / 255, at most 255.
            const uint32_t k = 255u - a;
            // As s is at most a, a lane reaches at most 255 * a + 255 * (255 - a) = 65025 and does
            // not carry into its neighbour. With s = 100, a = 128, d = 200 the sum is 25500 +
            // 25400 = 50900, which gives 200.
            rb = div255Lanes(srb * 255u + drb * k);
            ga = div255Lanes(sga * 255u + dga * k);
        } else {
            // SRC_ALPHA, ONE: d + s * a / 255, saturated.
            rb = drb + div255Lanes(srb * a);
            ga = dga + div255Lanes(sga * a);
            // A lane's sum is at most 510, so bit 8 alone tells of overflow; multiplying it by
            // 0xFF fills the low byte. 200 + 100 = 300 has bit 8 set and becomes 255.
            rb = (rb | (((rb >> 8) & 0x00010001u) * 0xFFu)) & 0x00FF00FFu;
            ga = (ga | (((ga >> 8) & 0x00010001u) * 0xFFu)) & 0x00FF00FFu;
        }
        const uint32_t out = rb | (ga << 8);
        std::memcpy(d + 4 * i, &out, 4);
    }
}

// Picks the instance at run time. General must not be passed, since it would be blended as
// AlphaAdd; drawImage sends it elsewhere beforehand.
void blendTexels(RowBlend blend, uint8_t* d, const uint8_t* t, int n)
{
    if (blend == RowBlend::Over)
        blendTexels<RowBlend::Over>(d, t, n);
    else if (blend == RowBlend::Add)
        blendTexels<RowBlend::Add>(d, t, n);
    else
        blendTexels<RowBlend::AlphaAdd>(d, t, n);
}

} // namespace

namespace {

// Where the pixel centres of the frame fall in an image drawn over a quad.
struct TexelMap {
    // Held by reference, so the image must outlive the map.
    const Image& image;
    AffineTransform inv; // frame pixels to the quad's local space
    float qw, qh, sx, sy, sw, sh;
    bool flipX, flipY;

    // The texel column of local x; false outside the quad.
    bool column(float lx, int& tx) const
    {
        // The far edge is excluded, so two quads that share an edge do not both claim a pixel
        // centre lying on it.
        if (lx < 0.0f || lx >= qw) return false;
        float u = lx / qw;
        if (flipX) u = 1.0f - u;
        // The clamp matters when flipped: at lx = 0, u is 1, and a 64-wide source starting at 0
        // would give column 64, one past the last.
        tx = std::min(image.width - 1, std::max(0, static_cast<int>(std::floor(sx + u * sw))));
        return true;
    }
    // The texel row of local y; false outside the quad.
    bool row(float ly, int& ty) const
    {
        if (ly < 0.0f || ly >= qh) return false;
        // Local y grows upwards while image rows run downwards, so ly = 0 falls on the last row of
        // the source.
        float v = 1.0f - ly / qh; // v from the top
        if (flipY) v = 1.0f - v;
        ty = std::min(image.height - 1, std::max(0, static_cast<int>(std::floor(sy + v * sh))));
        return true;
    }
    // The texel of a pixel centre, or none outside the quad.
    const uint8_t* at(float fx, float fy, int& tx, int& ty) const
    {
        Vec2 l = inv.apply(Vec2(fx, fy));
        if (!column(l.x, tx) || !row(l.y, ty)) return nullptr;
        return &image.rgba[(static_cast<size_t>(ty) * image.width + tx) * 4];
    }
};

} // namespace

void Canvas::drawImage(const Image& image, const Rect& src, const Size& quad, const AffineTransform& toFrame,
                       const Paint& paint, bool flipX, bool flipY)
{
    int x0, y0, x1, y1;
    // Invertibility is checked before the inverse is taken below.
    if (image.empty() || !invertible(toFrame) || !quadBounds(quad, toFrame, m_width, m_height, x0, y0, x1, y1)) return;
    const TexelMap map{image,        toFrame.inverse(), quad.width,      quad.height, src.origin.x,
                       src.origin.y, src.size.width,    src.size.height, flipX,       flipY};
    const AffineTransform& inv = map.inv;
    const float qw = quad.width, qh = quad.height;
    const RowBlend blend = rowBlendOf(paint.blend);
    // Captures, masks and colour math are handled only in blendPixel, so any of them, a second
    // texture or an unusual blend forces the pixel-by-pixel path.
    if (!m_captures.empty() || !m_mask.empty() || paint.math != ColorMath::None || blend == RowBlend::General ||
        paint.mask) {
        // The second texture's alpha at the same texture coordinate.
        const Image* mask = paint.mask && !paint.mask->empty() ? paint.mask : nullptr;
        for (int y = y0; y <= y1; ++y) {
            int rx0, rx1;
            if (!rowRange(inv, qw, qh, y, x0, x1, rx0, rx1)) continue;
            fillSpan(rx0, y, rx1, y, paint, [&](float fx, float fy, Px& out) {
                int tx, ty;
                const uint8_t* t = map.at(fx, fy, tx, ty);
                if (!t) return false;
                float m = 1.0f;
                if (mask) {
                    // Scales the texel's column to the mask's width, to the nearest: column 99 of
                    // a 100-wide image gives (99 * 50 + 25) / 100 = 49 in a 50-wide mask.
                    int mx = std::min(mask->width - 1, (tx * mask->width + mask->width / 2) / image.width);
                    int my = std::min(mask->height - 1, (ty * mask->height + mask->height / 2) / image.height);
                    m = mask->rgba[(static_cast<size_t>(my) * mask->width + mx) * 4 + 3] / 255.0f;
                } else if (paint.mask) {
                    // A mask that was given but holds no image counts as fully transparent.
                    m = 0.0f;
                }
                // Both the texel and the paint are premultiplied, so their product is too, and the
                // mask must scale all four channels alike to keep it so.
                out.r = t[0] / 255.0f * paint.r * m;
                out.g = t[1] / 255.0f * paint.g * m;
                out.b = t[2] / 255.0f * paint.b * m;
                out.a = t[3] / 255.0f * paint.a * m;
                return true;
            });
        }
        return;
    }
    // An exact comparison works here: Paint::of turns 255 into exactly 1.0f.
    const bool untinted = paint.r == 1.0f && paint.g == 1.0f && paint.b == 1.0f && paint.a == 1.0f;
    if (untinted && inv.b == 0.0f && inv.c == 0.0f) {
        // Neither turned nor skewed: a pixel's texel column depends on its
        // column alone and its texel row on its row alone, so each is found
        // once (the same sums as per pixel), and a row's texels are read
        // straight from the image where its columns follow one another.
        if (m_columns.size() < static_cast<size_t>(m_width)) m_columns.resize(static_cast<size_t>(m_width));
        // Holds each covered pixel's byte offset within an image row. The scratch buffers only
        // grow and are at least a canvas row long, so a clamped row fits.
        int* cols = m_columns.data();
        int n = 0, first = 0;
        for (int x = x0; x <= x1; ++x) {
            int tx;
            if (!map.column(inv.a * (x + 0.5f) + inv.tx, tx)) {
                // Local x changes steadily along the row, so the covered columns are contiguous
                // and the first miss after a hit ends them.
                if (n) break;
                continue;
            }
            if (!n) first = x;
            cols[n++] = tx * 4;
        }
        if (!n) return;
        bool straight = true;
        // At natural size without a flip the offsets run 0, 4, 8 and the image row can be blended
        // as it lies. At double size they run 0, 0, 4, 4, so the texels have to be gathered first.
        for (int i = 1; i < n && straight; ++i) straight = cols[i] == cols[0] + 4 * i;
        if (m_texels.size() < static_cast<size_t>(m_width) * 4) m_texels.resize(static_cast<size_t>(m_width) * 4);
        uint8_t* gathered = m_texels.data();
        for (int y = y0; y <= y1; ++y) {
            int ty;
            if (!map.row(inv.d * (y + 0.5f) + inv.ty, ty)) continue;
            const uint8_t* texRow = &image.rgba[static_cast<size_t>(ty) * image.width * 4];
            uint8_t* d = &m_pixels[(static_cast<size_t>(y) * m_width + first) * 4];
            if (straight) {
                blendTexels(blend, d, texRow + cols[0], n);
            } else {
                for (int i = 0; i < n; ++i) std::memcpy(gathered + 4 * i, texRow + cols[i], 4);
                blendTexels(blend, d, gathered, n);
            }
        }
        return;
    }
    // Each row's covered runs gathered, then blended in one straight loop:
    // texels as they are when untinted, else colours in planes of floats.
    if (m_row.size() < static_cast<size_t>(m_width) * 4) m_row.resize(static_cast<size_t>(m_width) * 4);
    if (m_texels.size() < static_cast<size_t>(m_width) * 4) m_texels.resize(static_cast<size_t>(m_width) * 4);
    uint8_t* gathered = m_texels.data();
    // One buffer split into four planes of m_width floats each: red, green, blue, alpha.
    float* sr = m_row.data();
    float* sg = sr + m_width;
    float* sb = sg + m_width;
    float* sa = sb + m_width;
    for (int y = y0; y <= y1; ++y) {
        int rx0, rx1;
        if (!rowRange(inv, qw, qh, y, x0, x1, rx0, rx1)) continue;
        const float fy = y + 0.5f;
        int run = -1; // start of the run of covered pixels being gathered
        // Blends the run gathered so far, up to but not including `end`, and closes it. Does
        // nothing when no run is open.
        auto flush = [&](int end) {
            if (run < 0) return;
            uint8_t* d = &m_pixels[(static_cast<size_t>(y) * m_width + run) * 4];
            // The scratch buffers are indexed from rx0, not from the start of the run, hence the
            // offset.
            const int n = end - run, o = run - rx0;
            if (untinted)
                blendTexels(blend, d, gathered + 4 * o, n);
            else if (blend == RowBlend::Over)
                blendRow<RowBlend::Over>(d, sr + o, sg + o, sb + o, sa + o, n);
            else if (blend == RowBlend::Add)
                blendRow<RowBlend::Add>(d, sr + o, sg + o, sb + o, sa + o, n);
            else
                blendRow<RowBlend::AlphaAdd>(d, sr + o, sg + o, sb + o, sa + o, n);
            run = -1;
        };
        for (int x = rx0; x <= rx1; ++x) {
            int tx, ty;
            const uint8_t* t = map.at(x + 0.5f, fy, tx, ty);
            if (!t) {
                // The slack in rowRange can let in a pixel just outside the quad; the run is
                // closed so that it is not blended.
                flush(x);
                continue;
            }
            if (run < 0) run = x;
            const int i = x - rx0;
            if (untinted) {
                std::memcpy(gathered + 4 * i, t, 4);
            } else {
                sr[i] = t[0] / 255.0f * paint.r;
                sg[i] = t[1] / 255.0f * paint.g;
                sb[i] = t[2] / 255.0f * paint.b;
                sa[i] = t[3] / 255.0f * paint.a;
            }
        }
        // A run that reaches the last column is still open here.
        flush(rx1 + 1);
    }
}

void Canvas::fillQuad(const Size& quad, const AffineTransform& toFrame, const Paint& paint)
{
    int x0, y0, x1, y1;
    if (!invertible(toFrame) || !quadBounds(quad, toFrame, m_width, m_height, x0, y0, x1, y1)) return;
    AffineTransform inv = toFrame.inverse();
    for (int y = y0; y <= y1; ++y) {
        int rx0, rx1;
        if (!rowRange(inv, quad.width, quad.height, y, x0, x1, rx0, rx1)) continue;
        fillSpan(rx0, y, rx1, y, paint, [&](float fx, float fy, Px& out) {
            Vec2 l = inv.apply(Vec2(fx, fy));
            // The exact test behind rowRange's slightly generous bounds.
            if (l.x < 0.0f || l.y < 0.0f || l.x >= quad.width || l.y >= quad.height) return false;
            out = Px{paint.r, paint.g, paint.b, paint.a};
            return true;
        });
    }
}

void Canvas::fillPolygon(const std::vector<Vec2>& pts, const Paint& paint)
{
    if (pts.size() < 3 || m_width <= 0 || m_height <= 0) return;
    float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (const Vec2& p : pts) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    if (maxX < 0 || maxY < 0 || minX >= m_width || minY >= m_height) return;
    fillSpan(floorClamp(minX, 0, m_width - 1), floorClamp(minY, 0, m_height - 1), floorClamp(maxX, 0, m_width - 1),
             floorClamp(maxY, 0, m_height - 1), paint, [&](float x, float y, Px& out) {
                 // By the even-odd rule, an area that the outline encloses twice is left empty.
                 if (!insideEvenOdd(pts, x, y)) return false;
                 out = Px{paint.r, paint.g, paint.b, paint.a};
                 return true;
             });
}

void Canvas::fillCircle(const Vec2& c, float radius, const Paint& paint)
{
    // A segment of no length has its whole stroke within the radius of one point, which is a disc.
    strokeSegment(c, c, radius, paint);
}

void Canvas::strokeSegment(const Vec2& a, const Vec2& b, float halfWidth, const Paint& paint)
{
    // Also turns away a NaN width.
    if (!(halfWidth > 0.0f) || m_width <= 0 || m_height <= 0) return;
    float minX = std::min(a.x, b.x) - halfWidth, maxX = std::max(a.x, b.x) + halfWidth;
    float minY = std::min(a.y, b.y) - halfWidth, maxY = std::max(a.y, b.y) + halfWidth;
    if (maxX < 0 || maxY < 0 || minX >= m_width || minY >= m_height) return;
    const float r2 = halfWidth * halfWidth;
    fillSpan(floorClamp(minX, 0, m_width - 1), floorClamp(minY, 0, m_height - 1), floorClamp(maxX, 0, m_width - 1),
             floorClamp(maxY, 0, m_height - 1), paint, [&](float x, float y, Px& out) {
                 // Squared distances are compared, which spares a root. Measuring to the nearest
                 // point of the segment gives the stroke round ends.
                 if (segmentDistance2(Vec2(x, y), a, b) > r2) return false;
                 out = Px{paint.r, paint.g, paint.b, paint.a};
                 return true;
             });
}

void Canvas::strokePolygon(const std::vector<Vec2>& pts, float width, const Paint& paint)
{
    if (pts.size() < 2 || !(width > 0.0f)) return;
    // One pass over the union of the edges, so overlapping corners blend once.
    float half = width / 2.0f;
    float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (const Vec2& p : pts) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    minX -= half, minY -= half, maxX += half, maxY += half;
    if (maxX < 0 || maxY < 0 || minX >= m_width || minY >= m_height) return;
    const float r2 = half * half;
    fillSpan(floorClamp(minX, 0, m_width - 1), floorClamp(minY, 0, m_height - 1), floorClamp(maxX, 0, m_width - 1),
             floorClamp(maxY, 0, m_height - 1), paint, [&](float x, float y, Px& out) {
                 for (size_t i = 0; i < pts.size(); ++i) {
                     // The modulo joins the last point back to the first, so the outline is
                     // closed. The first edge within reach settles the pixel.
                     if (segmentDistance2(Vec2(x, y), pts[i], pts[(i + 1) % pts.size()]) <= r2) {
                         out = Px{paint.r, paint.g, paint.b, paint.a};
                         return true;
                     }
                 }
                 return false;
             });
}

void Canvas::beginMaskCapture(float alphaThreshold)
{
    // Captures nest, and only the innermost one receives coverage. One that is closed is not added
    // to the one around it.
    m_captures.push_back(Capture{std::vector<uint8_t>(static_cast<size_t>(m_width) * m_height, 0), alphaThreshold});
}

std::vector<uint8_t> Canvas::endMaskCapture()
{
    // Without an open capture the result is an empty coverage of the usual size, so the caller can
    // use it the same way.
    if (m_captures.empty()) return std::vector<uint8_t>(static_cast<size_t>(m_width) * m_height, 0);
    std::vector<uint8_t> out = std::move(m_captures.back().coverage);
    m_captures.pop_back();
    return out;
}

void Canvas::pushMask(const std::vector<uint8_t>& coverage, bool inverted)
{
    std::vector<uint8_t> m(static_cast<size_t>(m_width) * m_height, 0);
    // Pixels beyond the end of a short coverage stay masked out, even when it is inverted.
    for (size_t i = 0; i < m.size() && i < coverage.size(); ++i) {
        bool on = (coverage[i] != 0) != inverted;
        // Each mask is combined with the one beneath it, so the top of the stack alone holds the
        // intersection and popping restores the previous state.
        if (!m_mask.empty() && m_mask.back()[i] == 0) on = false;
        m[i] = on ? 1 : 0;
    }
    m_mask.push_back(std::move(m));
}

void Canvas::popMask()
{
    // A pop without a matching push is ignored.
    if (!m_mask.empty()) m_mask.pop_back();
}

} // namespace view
} // namespace engine
