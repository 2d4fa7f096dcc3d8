#include "System/Model/ItemModel.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/ItemTables.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/ItemsVarData.h"

namespace {
const char* const kUnknownItem = "Unknown Props";
} // namespace

ItemModel::ItemModel()
{
    setUpValues();
}

ItemModel::ItemModel(const ItemData* row)
{
    setUpValues();
    init(row);
}

ItemModel::ItemModel(const std::string& itemName)
{
    setUpValues();
    init(GameData::getInstance()->getItemDataByName(itemName));
}

ItemModel::~ItemModel()
{
    unbind();
}

void ItemModel::setUpValues()
{
    count.setGetter([this] { return getCount(); });
    name.setGetter([this] { return getName(); });
    display_name.setGetter([this] { return getDisplayName(); });
    description.setGetter([this] { return getDescription(); });
    path.setGetter([this] { return getLevelPath(); });
    owner_items.setGetter([this] { return getOwnerItems(); });
}

void ItemModel::unbind()
{
    if (!m_bound) return;
    auto& counts = ItemsVarData::getInstance()->itemCounts;
    auto it = counts.find(m_boundName);
    if (it != counts.end()) it->second.removeListener(listenerKey(this));
    m_bound = false;
}

void ItemModel::init(const ItemData* row)
{
    unbind();
    m_row = row;
    if (!row) return;
    m_bound = true;
    m_boundName = row->name;
    ItemsVarData::getInstance()
        ->getItem(m_boundName)
        .addListener([this](int) { count.notifyListener(); }, listenerKey(this));
}

int ItemModel::getCount() const
{
    return m_bound ? ItemsVarData::getInstance()->getItemCount(m_boundName) : 0;
}

std::string ItemModel::getName() const
{
    return m_row ? m_row->name : std::string();
}
std::string ItemModel::getDisplayName() const
{
    return m_row ? m_row->item_name : kUnknownItem;
}
std::string ItemModel::getDescription() const
{
    return m_row ? m_row->description : std::string();
}
std::string ItemModel::getLevelPath() const
{
    return m_row ? m_row->level : std::string();
}
int ItemModel::getType() const
{
    return m_row ? m_row->type : -1;
}
int ItemModel::getTypeParameter() const
{
    return m_row ? m_row->type_parameter : -1;
}

ModelList::Models* ItemModel::getOwnerItems()
{
    m_ownerItems.clear();
    if (m_row) {
        for (const std::string& owned : m_row->owner_items) m_ownerItems.push_back(items_model.getItem(owned));
    }
    return &m_ownerItems;
}

ItemModel* ItemModel::createUnbound(const ItemData* row)
{
    ItemModel* model = new ItemModel();
    model->m_row = row;
    return model;
}

std::string ItemModel::displayNameOf(const std::string& itemName)
{
    const ItemData* row = GameData::getInstance()->getItemDataByName(itemName);
    return row ? row->item_name : kUnknownItem;
}

ItemChangedModel::ItemChangedModel(const std::string& itemName, int change) : ItemModel(itemName), m_change(change) {}

void ItemChangedModel::setCount(int change)
{
    m_change = change;
    count.notifyListener();
}
