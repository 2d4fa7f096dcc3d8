#pragma once
// The application delegate: the game's three hooks into the engine's
// application (launch, entering the background, coming back). No state.

#include "engine/platform/Application.h"

class AppDelegate : public engine::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override;

    // Seeds the random source, sets the design resolution (480r x 800r, no
    // border), the frame interval and the search paths, opens the script
    // package on the Lua engine and runs the splash scene. Answers true.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop, posts "pauseGame", suspends sound; once the static
    // data is loaded also ends the analytics session and schedules the two
    // local reminders.
    void applicationDidEnterBackground() override;
    // Restarts the frame loop, posts "resumeGame", resumes sound; once the
    // static data is loaded also starts an analytics session.
    void applicationWillEnterForeground() override;
};
