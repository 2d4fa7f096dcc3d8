#pragma once
// The cache of the player's item counts, filled from the item lists of the
// game server's replies, and the record of what the last request changed.
// Game thread only.

#include <string>
#include <unordered_map>

#include "System/Model/ItemVarData.h"
#include "System/Model/VarData.h"

class ItemsVarData {
public:
    static ItemsVarData* getInstance();

    // Current count; creates the entry with 0 when the item has none.
    int getItemCount(const std::string& name);
    // The observable count of an item, created with 0 on first access.
    ItemVarData& getItem(const std::string& name) { return itemCounts[name]; }

    // Empties the counts and the change record, and sets the changed flag back
    // to false without notification; the listeners of the counts and of the
    // flag are dropped too.
    void reset();

    std::unordered_map<std::string, ItemVarData> itemCounts;
    std::unordered_map<std::string, int> itemChanges;
    VarData<bool> itemsChanged{false};

private:
    ItemsVarData() = default;
};
