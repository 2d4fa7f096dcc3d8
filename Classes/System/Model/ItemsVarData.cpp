#include "System/Model/ItemsVarData.h"

ItemsVarData* ItemsVarData::getInstance() {
    static ItemsVarData instance;
    return &instance;
}

int ItemsVarData::getItemCount(const std::string& name) { return itemCounts[name].value; }

void ItemsVarData::reset() {
    itemCounts.clear();
    itemChanges.clear();
    itemsChanged.reset();
}
