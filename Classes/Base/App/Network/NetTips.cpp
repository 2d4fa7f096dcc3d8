/*
 * Keeps one shared set of tip functions, by default forwarding waiting tips to ThreadMgr and
 * printing floating ones.
 */
#include "Base/App/Network/NetTips.h"

#include <cstdio>

#include "Base/App/ThreadMgr.h"

NetTips NetTips::defaults()
{
    NetTips tips;
    tips.scheduleWaitingTip = [](const std::string& text, float delay) {
        ThreadMgr::getInstance()->scheduleWaitingTip(text, delay);
    };
    tips.showWaitingTip = [](const std::string& text) { ThreadMgr::getInstance()->showWaitingTip(text); };
    tips.removeWaitingTip = [] { ThreadMgr::getInstance()->removeWaitingTip(); };
    tips.sendTip = [](const std::string& text) {
        std::printf("tip: %s\n", text.c_str());
        // Without the flush, a line could linger in the buffer when stdout is a file or pipe.
        std::fflush(stdout);
    };
    return tips;
}

NetTips& NetTips::get()
{
    static NetTips tips = defaults();
    return tips;
}

void NetTips::reset()
{
    get() = defaults();
}
