#pragma once
// Lists of parsed operations records. A list owns its records (created with
// new by the parsers); emptying it deletes them.

#include <vector>

#include "System/Operation/TVXOp_JsonArray.h"

template <class T>
void TVXOp_clearEntries(std::vector<T*>& list)
{
    for (T* entry : list) delete entry;
    list.clear();
}

// Parses every element of the array into a new record with `parse(record,
// object)` and appends the records it calls valid, deleting the others.
// False when an element is missing (the records added so far stay).
template <class T, class Parse>
bool TVXOp_appendValid(const TVXOp_JsonArray& array, std::vector<T*>& list, Parse parse)
{
    for (int i = 0; i < array.length(); ++i) {
        const TVXOp_JsonObject* object = array.getJSONObject(i);
        if (!object) return false;
        T* entry = new T();
        if (parse(*entry, object)) {
            list.push_back(entry);
        } else {
            delete entry;
        }
    }
    return true;
}
