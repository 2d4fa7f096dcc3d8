#pragma once
// The view model of one item of the item table: name, display name,
// description, level text, the items it holds, and its count in the item
// cache (bound when the item has a row: the model listens to the count and
// notifies `count`). ItemChangedModel shows the change of one item in the
// last reply instead of the count. Game thread only.

#include <string>

#include "System/Model/BaseModel.h"
#include "System/Model/ModelList.h"

class ItemData;

class ItemModel : public BaseModel {
public:
    explicit ItemModel(const ItemData* row);
    // The first row of that name; an item the table lacks has no row.
    explicit ItemModel(const std::string& name);
    ~ItemModel() override;

    ModelValue<int> count;
    ModelValue<std::string> name;
    ModelValue<std::string> display_name;
    ModelValue<std::string> description;
    ModelValue<std::string> path;
    ModelValue<ModelList::Models*> owner_items;

    using BaseModel::init;
    void init(const ItemData* row);

    // The bound count; 0 when unbound.
    virtual int getCount() const;
    // Without a row: "", "Unknown Props", "", "" and -1 for the numbers.
    std::string getName() const;
    std::string getDisplayName() const;
    std::string getDescription() const;
    std::string getLevelPath() const;
    int getType() const;
    int getTypeParameter() const;
    // The models of the row's "owner_items", in order (not owned here).
    ModelList::Models* getOwnerItems();

    const ItemData* getRow() const { return m_row; }

    // What ItemModel(name).getDisplayName() gives: the row's "item_name", or
    // "Unknown Props" when the table lacks the item.
    static std::string displayNameOf(const std::string& name);

    // A model over the row that is bound to no count and registers nothing
    // (the collection's shared fallback).
    static ItemModel* createUnbound(const ItemData* row);

private:
    ItemModel();

    void setUpValues();
    void unbind();

    const ItemData* m_row = nullptr;
    // The bound count is looked up by name, so a model never holds a pointer
    // into the cache's map across a cache reset.
    bool m_bound = false;
    std::string m_boundName;
    ModelList::Models m_ownerItems;
};

class ItemChangedModel : public ItemModel {
public:
    ItemChangedModel(const std::string& name, int change);

    int getCount() const override { return m_change; }
    void setCount(int change);

private:
    int m_change = 0;
};
