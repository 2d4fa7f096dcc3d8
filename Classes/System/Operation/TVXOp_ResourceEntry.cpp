/*
 * Reads resource file records from JSON, keeping those that name a file and a directory and have a
 * size.
 */
#include "System/Operation/TVXOp_ResourceEntry.h"

#include "System/Operation/TVXOp_EntryList.h"

bool TVXOp_ResourceEntry::ParseJsonObject(const TVXOp_JsonObject* object)
{
    if (!object) return false;
    file = object->getString("file", "");
    dir = object->getString("dir", "");
    size = object->getInt("size", 0);
    check = object->getString("check", "");
    // The check text may be empty; it is stored without being compared here.
    return !file.empty() && !dir.empty() && size != 0;
}

bool TVXOp_ResourceEntry::ParseJsonArray(const TVXOp_JsonArray* array, std::vector<TVXOp_ResourceEntry*>& list)
{
    if (!array) return false;
    // Earlier records are deleted even if no new element turns out valid, so callers must not keep
    // pointers into the list across this call.
    TVXOp_clearEntries(list);
    TVXOp_appendValid(*array, list,
                      [](TVXOp_ResourceEntry& e, const TVXOp_JsonObject* object) { return e.ParseJsonObject(object); });
    return !list.empty();
}
