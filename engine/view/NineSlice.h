#pragma once
// Nine-slice drawing: the source rectangle is cut by the cap insets (source
// pixels, origin at the source's top left; an empty inset rectangle cuts the
// source in thirds) into corners that keep their size, edges that stretch
// along one axis and a centre that stretches along both. Where the target is
// smaller than the two caps together, the caps shrink in proportion.

#include "engine/view/Canvas.h"

namespace engine {
namespace view {

void drawNineSlice(Canvas& canvas, const Image& image, const Rect& src, const Rect& capInsets, const Size& size,
                   const AffineTransform& toFrame, const Paint& paint);

} // namespace view
} // namespace engine
