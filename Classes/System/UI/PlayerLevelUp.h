#pragma once
// The level-up screen's entry point. First version: it logs its opening; the
// screen element itself (with this name) comes with the core screens.

namespace PlayerLevelUp {

// Creates and shows the level-up screen on the running scene.
void create();

} // namespace PlayerLevelUp
