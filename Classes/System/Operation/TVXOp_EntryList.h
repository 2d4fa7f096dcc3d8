#pragma once
// Lists of parsed operations records. A list owns its records (created with
// new by the parsers); emptying it deletes them.

#include <vector>

template <class T>
void TVXOp_clearEntries(std::vector<T*>& list)
{
    for (T* entry : list) delete entry;
    list.clear();
}
