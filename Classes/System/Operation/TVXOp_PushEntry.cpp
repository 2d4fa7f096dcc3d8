#include "System/Operation/TVXOp_PushEntry.h"

#include "System/Operation/TVXOp_JsonArray.h"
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
    return start <= now && now <= end;
}

int TVXOp_PushEntry::ParseJsonArray(const TVXOp_JsonArray* array, std::vector<TVXOp_PushEntry*>& list)
{
    if (!array) return 0;
    for (int i = 0; i < array->length(); ++i) {
        auto* entry = new TVXOp_PushEntry();
        if (entry->ParseJsonObject(array->getJSONObject(i))) {
            list.push_back(entry);
        } else {
            delete entry;
        }
    }
    return array->length();
}
