#pragma once
// The level-up screen. First version: it logs its opening; the screen itself
// comes with the core screens.

class PlayerLevelUp {
public:
    // Creates and shows the level-up screen on the running scene.
    static void create();
};
