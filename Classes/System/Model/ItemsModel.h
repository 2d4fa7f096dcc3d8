#pragma once
// The collection of item view models (the global `items_model`).

#include <map>
#include <memory>
#include <string>

#include "System/Model/BaseModel.h"
#include "System/Model/ItemModel.h"

class ItemsModel : public BaseModel {
public:
    ItemsModel();
    ItemsModel& operator=(const ItemsModel& other);

    // What the last request changed of the item (new minus old count); 0 when
    // it did not report the item.
    int getItemChangeCount(const std::string& name) const;

    // The item model of a name, created and cached on first request.
    ItemModel* getItem(const std::string& name);

private:
    std::map<std::string, std::unique_ptr<ItemModel>> m_items;
};

extern ItemsModel& items_model;
