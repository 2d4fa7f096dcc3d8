#include "System/Model/ItemsModel.h"

#include "System/Model/ItemsVarData.h"
#include "System/Model/ModelMgr.h"

ItemsModel::ItemsModel() { ModelMgr::getInstance()->addModel(this); }

ItemsModel& ItemsModel::operator=(const ItemsModel& other) {
    BaseModel::operator=(other);
    // The item models stay this collection's own.
    return *this;
}

ItemModel* ItemsModel::getItem(const std::string& name) {
    auto& slot = m_items[name];
    if (!slot) {
        slot = std::make_unique<ItemModel>(name);
    }
    return slot.get();
}

int ItemsModel::getItemChangeCount(const std::string& name) const {
    const auto& changes = ItemsVarData::getInstance()->itemChanges;
    auto it = changes.find(name);
    return it == changes.end() ? 0 : it->second;
}
