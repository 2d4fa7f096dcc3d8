/*
 * Keeps two in-memory lists of push records and hands out those whose time has come. Adding a
 * record replaces an earlier one with the same id, and taking a due one moves it out of its list
 * to the caller. The lists own their raw pointers, so a record leaves them either by being deleted
 * or by being handed over.
 */
#include "System/Operation/TVXOp_PushApi.h"

#include <algorithm>

#include "System/Operation/TVXOp_EntryList.h"
#include "System/Operation/TVXOp_Utils.h"
#include "System/Operation/TVXOperation.h"

TVXOp_PushApi::List& TVXOp_PushApi::serverPushes()
{
    static List list;
    return list;
}

TVXOp_PushApi::List& TVXOp_PushApi::localPushes()
{
    static List list;
    return list;
}

void TVXOp_PushApi::reset()
{
    TVXOp_clearEntries(serverPushes());
    TVXOp_clearEntries(localPushes());
}

void TVXOp_PushApi::initPush()
{
    getAllPushs(localPushes());
    checkPush();
    TVXOperation::clearAllPush();
}

void TVXOp_PushApi::checkPush()
{
    TVXOp_clearEntries(serverPushes());
}

void TVXOp_PushApi::addLocalPush(int id, const std::string& title, const std::string& text, int time)
{
    List& local = localPushes();
    getAllPushs(local);
    TVXOperation::cancelPush(id);
    // Dropping the old record first keeps one record per id, which removePush relies on since it
    // deletes just the first match.
    removePush(id, local);
    local.push_back(new TVXOp_PushEntry(id, title, text, time));
    saveAllPushs(local);
    schedulePushAlarm();
}

void TVXOp_PushApi::removeLocalPush(int id)
{
    removePush(id, localPushes());
    saveAllPushs(localPushes());
}

TVXOp_PushEntry* TVXOp_PushApi::getShownPush(List& list)
{
    int now = TVXOp_Utils::systemTimeInSec();
    for (auto it = list.begin(); it != list.end(); ++it) {
        TVXOp_PushEntry* entry = *it;
        if (entry->showtime == 0 || entry->showtime <= now) {
            // The pointer was copied out before erase, which invalidates the iterator; returning
            // at once ends its use. The caller now owns the record. List order decides, not the
            // earliest time.
            list.erase(it);
            return entry;
        }
    }
    return nullptr;
}

TVXOp_PushEntry* TVXOp_PushApi::getShownPush()
{
    // The local list is looked at only when no server record is due, so one call takes at most one
    // record.
    if (TVXOp_PushEntry* entry = getShownPush(serverPushes())) return entry;
    List& local = localPushes();
    if (local.empty()) getAllPushs(local);
    TVXOp_PushEntry* entry = getShownPush(local);
    if (entry) saveAllPushs(local);
    return entry;
}

int TVXOp_PushApi::getNextAlarmTime()
{
    bool any = false;
    int next = -1;
    for (const List* list : {&serverPushes(), &localPushes()}) {
        for (const TVXOp_PushEntry* entry : *list) {
            // The flag is needed because the starting -1 would otherwise beat every real time.
            // Times 40 and 90 give 40, and a record with time 0 makes the result 0.
            if (!any || entry->showtime < next) next = entry->showtime;
            any = true;
        }
    }
    return next;
}

void TVXOp_PushApi::schedulePushAlarm()
{
    (void)getNextAlarmTime();
}

void TVXOp_PushApi::removePush(int id, List& list)
{
    auto it = std::find_if(list.begin(), list.end(), [id](const TVXOp_PushEntry* e) { return e->pushid == id; });
    if (it == list.end()) return;
    delete *it;
    list.erase(it);
}
