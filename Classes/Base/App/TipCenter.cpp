/*
 * Queues tips in a shared static list and signals the instance's listener, which can drain the
 * queue through peekTips.
 */
#include "Base/App/TipCenter.h"

std::vector<std::string> TipCenter::m_pendingTips;

TipCenter* TipCenter::getInstance()
{
    static TipCenter* instance = new TipCenter();
    return instance;
}

void TipCenter::sendTip(const std::string& text)
{
    m_pendingTips.push_back(text);
    // Copied: the listener may replace itself while it runs.
    Listener listener = getInstance()->m_listener;
    if (listener) listener();
}

std::vector<std::string> TipCenter::peekTips()
{
    std::vector<std::string> tips;
    // The swap empties the queue without copying a string.
    tips.swap(m_pendingTips);
    return tips;
}
