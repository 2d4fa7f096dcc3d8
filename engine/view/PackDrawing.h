#pragma once
// Drawing of the pack's richer nodes, kept apart from the scene walk:
//
// - Particle systems are simulated from their settings without state: the
//   particle emitted k-th leaves the emitter at k / rate seconds (rate: the
//   emission rate, or maxParticles / life) while the system is active (up to
//   its duration), lives its life, moves with its speed along its angle
//   under gravity from a start offset within the position variance, and
//   goes from its start to its finish size and colour. Every variance is
//   drawn from a hash of (seed, k, which), so a frame depends only on the
//   system's settings, seed and running time. Particles are drawn in the
//   emitter's space with the system's texture and blend function.
// - Framed images (button and panel backgrounds) keep their frame at any
//   size: when the box's shape differs from the image's they are drawn
//   nine-sliced (the cut a quarter of the image's smaller side in from each
//   edge); else scaled.

#include "engine/view/Canvas.h"

namespace engine {

class ParticleSystem;

namespace view {

// Draws the live particles of `ps`; false when it has no drawable texture.
bool drawParticles(Canvas& canvas, const Image& texture, const ParticleSystem& ps, const AffineTransform& toFrame);

// Draws `image` (source rectangle `src`) over the box `size` as a frame.
void drawFramed(Canvas& canvas, const Image& image, const Rect& src, const Size& size, const AffineTransform& toFrame,
                const Paint& paint);

} // namespace view
} // namespace engine
