#pragma once
// Where the side lists of every reply go (item counts, red dots, push
// notices) and what a successful reply does to the item changes. Every call is
// made on the game thread from a task the network code posted. The model layer
// installs the real sink at start-up (GameSetup::installSeams); the defaults
// drop the lists. Tests install recorders.

#include <functional>
#include <string>

struct NetSideLists {
    // An item's new count (the "items" list of a reply).
    std::function<void(const std::string& name, int count)> itemCount;
    // A red dot shown or hidden.
    std::function<void(const std::string& name, bool display)> redDot;
    // A push notice and when to show it.
    std::function<void(const std::string& name, int showTime)> push;
    // Forgets the item changes recorded so far.
    std::function<void()> resetItemChanges;
    // After a successful reply: marks the recorded changes as seen and answers
    // the floating tip to send (a depot that stayed full), or empty for none.
    std::function<std::string()> replySucceeded;

    static NetSideLists& get();
    // Back to the defaults.
    static void reset();
    static NetSideLists defaults();
};
