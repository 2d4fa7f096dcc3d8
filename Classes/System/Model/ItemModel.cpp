#include "ItemModel.h"

#include "GameData.h"
#include "ItemTables.h"

namespace {
ItemModel::DisplayNameLookup& lookupSlot() {
    static ItemModel::DisplayNameLookup lookup;
    return lookup;
}
}  // namespace

void ItemModel::setDisplayNameLookup(DisplayNameLookup lookup) { lookupSlot() = std::move(lookup); }

std::string ItemModel::getDisplayName() const {
    std::string displayName;
    const auto& lookup = lookupSlot();
    if (lookup) {
        if (lookup(m_name, displayName)) return displayName;
        return "Unknown Props";
    }
    // Without an installed lookup the item table answers.
    if (const ItemData* row = GameData::getInstance()->getItemDataByName(m_name)) return row->item_name;
    return "Unknown Props";
}
