#include "ItemModel.h"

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
    if (lookup && lookup(m_name, displayName)) {
        return displayName;
    }
    return "Unknown Props";
}
