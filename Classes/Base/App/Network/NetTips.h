#pragma once
// Where the connection's tips go. Every call is made on the game thread from a
// task that the network code posted. The defaults use ThreadMgr's waiting tip;
// the floating tip is written to the log until the screen layer installs its
// own (UIElement::sendTip). Tests install recorders.

#include <functional>
#include <string>

struct NetTips {
    // Shows the waiting tip with `text` after `delay` seconds (a pending one is replaced).
    std::function<void(const std::string& text, float delay)> scheduleWaitingTip;
    // Shows the waiting tip with `text` at once.
    std::function<void(const std::string& text)> showWaitingTip;
    // Cancels a pending waiting tip and removes a shown one.
    std::function<void()> removeWaitingTip;
    // A short floating tip.
    std::function<void(const std::string& text)> sendTip;

    static NetTips& get();
    // Back to the defaults.
    static void reset();
    static NetTips defaults();
};
