#include "System/Operation/TVXOp_ResourceEntry.h"

#include "System/Operation/TVXOp_EntryList.h"
#include "System/Operation/TVXOp_JsonArray.h"

bool TVXOp_ResourceEntry::ParseJsonObject(const TVXOp_JsonObject* object)
{
    if (!object) return false;
    file = object->getString("file", "");
    dir = object->getString("dir", "");
    size = object->getInt("size", 0);
    check = object->getString("check", "");
    return !file.empty() && !dir.empty() && size != 0;
}

bool TVXOp_ResourceEntry::ParseJsonArray(const TVXOp_JsonArray* array, std::vector<TVXOp_ResourceEntry*>& list)
{
    if (!array) return false;
    TVXOp_clearEntries(list);
    for (int i = 0; i < array->length(); ++i) {
        auto* entry = new TVXOp_ResourceEntry();
        if (entry->ParseJsonObject(array->getJSONObject(i))) {
            list.push_back(entry);
        } else {
            delete entry;
        }
    }
    return !list.empty();
}
