#pragma once
// The SDK's local push list: the server push list and the local push list,
// both process-wide, owning their records, never persisted. Local notices of
// the game are scheduled through TVXOp_SDK::showPush, not through this list.

#include <string>
#include <vector>

#include "System/Operation/TVXOp_PushEntry.h"

class TVXOp_PushApi {
public:
    using List = std::vector<TVXOp_PushEntry*>;

    // Loads the local list, empties the server list and clears every notice
    // scheduled on the Java side.
    static void initPush();
    // Empties the server push list.
    static void checkPush();
    // Replaces the local record of the id (cancelling its notice on the Java
    // side), saves the list and schedules the alarm.
    static void addLocalPush(int id, const std::string& title, const std::string& text, int time);
    static void removeLocalPush(int id);
    // The first due record of the server list, else of the local list (then
    // saved); taken out of its list and handed to the caller; null when none
    // is due. Due: show time 0 or not later than the device clock.
    static TVXOp_PushEntry* getShownPush();
    // The smallest show time over both lists; -1 when both are empty.
    static int getNextAlarmTime();
    static void schedulePushAlarm();
    static void scheduleCheckAlarm() {}
    // The list is loaded from nowhere and stored nowhere.
    static void getAllPushs(List& /*list*/) {}
    static void saveAllPushs(const List& /*list*/) {}
    static TVXOp_PushEntry* getShownPush(List& list);
    static void removePush(int id, List& list);

    static List& serverPushes();
    static List& localPushes();
    // Deletes every record of both lists.
    static void reset();
};
