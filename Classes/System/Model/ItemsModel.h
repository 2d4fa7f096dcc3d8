#pragma once
// The collection of item view models (the global `items_model`).

#include <map>
#include <memory>
#include <string>

#include "System/Model/ItemModel.h"

class ItemsModel {
public:
    // The item model of a name, created and cached on first request.
    ItemModel* getItem(const std::string& name);

private:
    std::map<std::string, std::unique_ptr<ItemModel>> m_items;
};

extern ItemsModel items_model;
