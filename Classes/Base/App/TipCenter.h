#pragma once
// Collects the tip texts that element scripts send ("showTip") and tells one
// optional listener when a tip arrives. Game thread only.

#include <functional>
#include <string>
#include <vector>

class TipCenter {
public:
    using Listener = std::function<void()>;

    static TipCenter* getInstance();

    // Appends the text to the pending tips, then calls the listener if set.
    static void sendTip(const std::string& text);
    // Every pending tip in order; the list is empty afterwards.
    static std::vector<std::string> peekTips();

    void setListener(Listener listener) { m_listener = std::move(listener); }
    const Listener& getListener() const { return m_listener; }

    static std::vector<std::string> m_pendingTips;

private:
    TipCenter() = default;
    Listener m_listener;
};
