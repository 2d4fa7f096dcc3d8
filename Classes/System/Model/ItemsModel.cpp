#include "System/Model/ItemsModel.h"

ItemsModel items_model;

ItemModel* ItemsModel::getItem(const std::string& name) {
    auto& slot = m_items[name];
    if (!slot) {
        slot = std::make_unique<ItemModel>(name);
    }
    return slot.get();
}
