#pragma once
// What the application shell needs from the layers above it: the operations
// SDK's download folder and local notices, the device's channel, and the work
// of the models when the game goes to the background. The upper layer installs
// them at start-up (GameSetup::installSeams); the defaults stand alone (the
// writable folder's "resources", notices logged and not shown, an empty
// channel, nothing on entering the background, a scene change logged and not
// made). Tests install their own.

#include <functional>
#include <string>

struct AppHooks {
    // The folder downloaded resources live in; searched before the package.
    std::function<std::string()> resourceDir;
    // Shows the local notice `id` with its title and text at `time`.
    std::function<void(const std::string& id, const std::string& title, const std::string& message, int time)> showPush;
    // The device's distribution channel (given to the analytics kit).
    std::function<std::string()> channel;
    // Runs when the game enters the background after the data has loaded.
    std::function<void()> enteredBackground;
    // Replaces the running scene with the screen of the scene file `name` (the
    // splash hands over to the start screen through it).
    std::function<void(const std::string& name)> replaceScene;

    static AppHooks& get();
    // Back to the defaults.
    static void reset();
    static AppHooks defaults();
};
