/*
 * Keeps one shared set of sinks, built on the first get; reset assigns over it, so references from
 * get stay valid.
 */
#include "Base/App/Network/NetSideLists.h"

NetSideLists NetSideLists::defaults()
{
    NetSideLists lists;
    lists.itemCount = [](const std::string&, int) {};
    lists.redDot = [](const std::string&, bool) {};
    lists.push = [](const std::string&, int) {};
    lists.resetItemChanges = [] {};
    lists.replySucceeded = [] { return std::string(); };
    return lists;
}

NetSideLists& NetSideLists::get()
{
    static NetSideLists lists = defaults();
    return lists;
}

void NetSideLists::reset()
{
    get() = defaults();
}
