#pragma once
// One resource file record.

#include <string>
#include <vector>

class TVXOp_JsonArray;
class TVXOp_JsonObject;

class TVXOp_ResourceEntry {
public:
    std::string file;
    std::string dir;
    int size = 0;
    std::string check;

    // False for a null object; else reads the fields; valid when file and
    // dir are set and size is not 0.
    bool ParseJsonObject(const TVXOp_JsonObject* object);
    // False for a null array; otherwise empties the list (deleting its
    // records), keeps the valid elements and says whether one was kept.
    static bool ParseJsonArray(const TVXOp_JsonArray* array, std::vector<TVXOp_ResourceEntry*>& list);
};
