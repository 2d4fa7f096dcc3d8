/*
 * Fills push records from JSON and judges by the device clock whether they are currently valid.
 * The array form applies the object form to its elements.
 */
#include "System/Operation/TVXOp_PushEntry.h"

#include "System/Operation/TVXOp_EntryList.h"
#include "System/Operation/TVXOp_Utils.h"

bool TVXOp_PushEntry::ParseJsonObject(const TVXOp_JsonObject* object)
{
    if (!object) return false;
    pushid = object->getInt("pushid", 0);
    title = object->getString("title", "");
    message = object->getString("message", "");
    long long start = TVXOp_Utils::getTimeSec(object->getString("starttime", ""));
    long long end = TVXOp_Utils::getTimeSec(object->getString("endtime", ""));
    long long now = TVXOp_Utils::systemTimeInSec();
    // Both ends count as inside. The fields above are already filled even when this gives false.
    return start <= now && now <= end;
}

int TVXOp_PushEntry::ParseJsonArray(const TVXOp_JsonArray* array, std::vector<TVXOp_PushEntry*>& list)
{
    if (!array) return 0;
    TVXOp_appendValid(*array, list,
                      [](TVXOp_PushEntry& e, const TVXOp_JsonObject* object) { return e.ParseJsonObject(object); });
    // Counts rejected elements too: three elements with one valid return 3 though the list grows
    // by one.
    return array->length();
}
