#include "System/Model/ItemModel.h"

#include "Base/App/GameData.h"
#include "Base/App/ItemTables.h"

std::string ItemModel::getDisplayName() const {
    if (const ItemData* row = GameData::getInstance()->getItemDataByName(m_name)) return row->item_name;
    return "Unknown Props";
}
