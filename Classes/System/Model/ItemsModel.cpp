#include "System/Model/ItemsModel.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/ItemTables.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/ModelMgr.h"

namespace {

const char* const kStaminaItem = "tili";

// The model handed out for names the collection does not hold: over an empty
// row of its own, bound to no count, kept for the process.
ItemModel* fallbackItem()
{
    static ItemModel* fallback = ItemModel::createUnbound(new ItemData());
    return fallback;
}

} // namespace

ItemsModel::ItemsModel()
{
    items.setGetter([this] { return getItems(); });
    items_changed.setGetter([this] { return getItemsChanged(); });
    items_drop.setGetter([this] { return getItemsDrop(); });
    ModelMgr::getInstance()->addModel(this);
}

ItemsModel::~ItemsModel()
{
    clearItems();
}

ItemsModel& ItemsModel::operator=(const ItemsModel& other)
{
    if (this == &other) return *this;
    BaseModel::operator=(other);
    // The model values stay this object's own: their getters read this object and
    // the widgets bound to them stay bound (a copied getter would read the source).
    return *this;
}

void ItemsModel::clearItems()
{
    m_byName.clear();
    m_changed.clear();
    m_dropped.clear();
    ModelList::releaseAll(m_items);
}

void ItemsModel::init()
{
    clearItems();
    for (const ItemData& row : GameData::getInstance()->getItemTable()) {
        ItemModel* model = new ItemModel(&row);
        m_items.push_back(model);
        m_byName[row.name] = model;
    }
    ItemsVarData::getInstance()->itemsChanged.addListener(
        [this](bool) {
            items_changed.notifyListener();
            items_drop.notifyListener();
        },
        listenerKey(this));
}

void ItemsModel::reset()
{
    clearItems();
}

ItemModel* ItemsModel::getItem(const std::string& name)
{
    auto it = m_byName.find(name);
    return it != m_byName.end() ? it->second : fallbackItem();
}

ModelList::Models* ItemsModel::getItems()
{
    return &m_items;
}

ModelList::Models* ItemsModel::fillChanged(bool all)
{
    m_changed.renew();
    const auto& changes = ItemsVarData::getInstance()->itemChanges;
    for (const auto& entry : changes) {
        if (!all) {
            if (entry.second <= 0) continue;
            if (entry.first == kStaminaItem && changes.size() > 1) continue;
        }
        m_changed.add(new ItemChangedModel(entry.first, entry.second));
    }
    return m_changed.get();
}

ModelList::Models* ItemsModel::getItemsChanged()
{
    return fillChanged(false);
}

ModelList::Models* ItemsModel::getAllItemsChanged()
{
    return fillChanged(true);
}

ModelList::Models* ItemsModel::getItemsDrop()
{
    m_dropped.renew();
    for (const auto& entry : ItemsVarData::getInstance()->itemChanges) {
        if (entry.second <= 0) continue;
        const ItemData* row = GameData::getInstance()->getItemDataByName(entry.first);
        if (!row || row->type == 0) continue;
        m_dropped.add(new ItemChangedModel(entry.first, entry.second));
    }
    return m_dropped.get();
}

int ItemsModel::getItemChangeCount(const std::string& name) const
{
    const auto& changes = ItemsVarData::getInstance()->itemChanges;
    auto it = changes.find(name);
    return it == changes.end() ? 0 : it->second;
}

std::vector<const ItemData*> ItemsModel::getItemDatasByType(int type) const
{
    std::vector<const ItemData*> rows;
    for (const ItemData& row : GameData::getInstance()->getItemTable()) {
        if (row.type == type) rows.push_back(&row);
    }
    return rows;
}

int ItemsModel::getCount(const std::string& name)
{
    return items_model.getItem(name)->getCount();
}
std::string ItemsModel::getName(const std::string& name)
{
    return items_model.getItem(name)->getName();
}
std::string ItemsModel::getDisplayName(const std::string& name)
{
    return items_model.getItem(name)->getDisplayName();
}

std::string ItemsModel::getIconGradePath(int grade)
{
    static const char* const kFrames[] = {
        "PinJieKuang_Bai.png",    "PinJieKuang_Lu.png",   "PinJieKuang_Lu1.png",   "PinJieKuang_Lan.png",
        "PinJieKuang_Lan1.png",   "PinJieKuang_Lan2.png", "PinJieKuang_Zi.png",    "PinJieKuang_Zi1.png",
        "PinJieKuang_Zi2.png",    "PinJieKuang_Zi3.png",  "PinJieKuang_Cheng.png", "PinJieKuang_Cheng1.png",
        "PinJieKuang_Cheng2.png",
    };
    if (grade >= 1 && grade <= 13) return kFrames[grade - 1];
    return "TongYongKuang.png";
}
