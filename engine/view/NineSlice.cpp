/*
 * Cuts the source and the target into three spans per axis, each axis on its own, then draws the
 * resulting grid piece by piece through Canvas::drawImage. Each piece is first shifted to its
 * place in the local space and then mapped by the caller's transform.
 */
#include "engine/view/NineSlice.h"

#include <algorithm>

namespace engine {
namespace view {

namespace {

// Cuts [0, total] of the source at a and b, and [0, target] at the matching places.
void cuts(float total, float inStart, float inLen, float target, float src[4], float dst[4])
{
    if (inLen <= 0.0f || inStart < 0.0f || inStart + inLen > total) {
        inStart = total / 3.0f;
        inLen = total / 3.0f;
    }
    float capA = inStart, capB = total - inStart - inLen;
    float caps = capA + capB;
    // Caps of 10 and 30 on a target of 20 give k = 0.5 and cuts at 0, 5, 5, 20, so the middle span
    // vanishes.
    float k = caps > target && caps > 0.0f ? target / caps : 1.0f;
    src[0] = 0, src[1] = capA, src[2] = capA + inLen, src[3] = total;
    dst[0] = 0, dst[1] = capA * k, dst[2] = target - capB * k, dst[3] = target;
}

} // namespace

void drawNineSlice(Canvas& canvas, const Image& image, const Rect& src, const Rect& capInsets, const Size& size,
                   const AffineTransform& toFrame, const Paint& paint)
{
    float sx[4], dx[4], sy[4], dy[4];
    cuts(src.size.width, capInsets.origin.x, capInsets.size.width, size.width, sx, dx);
    cuts(src.size.height, capInsets.origin.y, capInsets.size.height, size.height, sy, dy);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float w = dx[col + 1] - dx[col], h = dy[row + 1] - dy[row];
            float sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
            // Zero caps and a squeezed-out middle leave spans with no area, which have nothing to
            // draw.
            if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) continue;
            // Rows run from the source's top; the local space's y axis points up.
            AffineTransform place;
            place.tx = dx[col];
            // With a height of 100 and a top cap of 10, the top row starts at y = 90.
            place.ty = size.height - dy[row + 1];
            canvas.drawImage(image, Rect(src.origin.x + sx[col], src.origin.y + sy[row], sw, sh), Size(w, h),
                             AffineTransform::concat(place, toFrame), paint);
        }
    }
}

} // namespace view
} // namespace engine
