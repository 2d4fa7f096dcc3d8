#pragma once
// The collection of item view models (the global `items_model`): one
// ItemModel per row of the item table, and the lists of the items changed and
// dropped by the last reply, rebuilt on every read. Game thread only.

#include <string>
#include <unordered_map>
#include <vector>

#include "System/Model/BaseModel.h"
#include "System/Model/ItemModel.h"
#include "System/Model/ModelList.h"

class ItemData;

class ItemsModel : public BaseModel {
public:
    ItemsModel();
    ~ItemsModel() override;
    // Copies the model values; the item models stay this collection's own.
    ItemsModel& operator=(const ItemsModel& other);

    ModelValue<ModelList::Models*> items;
    ModelValue<ModelList::Models*> items_changed;
    ModelValue<ModelList::Models*> items_drop;

    // Builds an item model per row and listens to the items-changed flag.
    void init() override;
    // Destroys the item models and empties the lists. Runs before the item
    // cache is reset (the models remove their listeners from its counts).
    void reset() override;

    // The model filed under the name; for any other name the shared fallback
    // (empty texts, type 0, count 0).
    ItemModel* getItem(const std::string& name);
    ModelList::Models* getItems();
    // Items the last reply raised; stamina only when it was the only change.
    ModelList::Models* getItemsChanged();
    // Every item the last reply reported, whatever its change.
    ModelList::Models* getAllItemsChanged();
    // Items with a row of a type other than 0 that the last reply raised.
    ModelList::Models* getItemsDrop();
    // What the last request changed of the item; 0 when it did not report it.
    int getItemChangeCount(const std::string& name) const;
    std::vector<const ItemData*> getItemDatasByType(int type) const;

    // getItem(name) of items_model, and its count, name and display name.
    static int getCount(const std::string& name);
    static std::string getName(const std::string& name);
    static std::string getDisplayName(const std::string& name);
    // The grade frame image of items, planes, equipment and enemies.
    static std::string getIconGradePath(int grade);

private:
    void clearItems();
    ModelList::Models* fillChanged(bool all);

    ModelList::Models m_items; // owned: one reference each
    std::unordered_map<std::string, ItemModel*> m_byName;
    ModelList m_changed;
    ModelList m_dropped;
};

extern ItemsModel& items_model;
