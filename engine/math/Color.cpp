/*
 * Defines the two shared colour constants, built through constexpr constructors.
 */
#include "engine/math/Color.h"

namespace engine {
const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::BLACK(0, 0, 0);
} // namespace engine
