// Item, enemy and source-stone view models over fixture tables.

#include "CatalogueFixture.h"

#include <algorithm>
#include <map>
#include <memory>

#include "Base/Data/Tables/ItemTables.h"
#include "System/Model/EnemyModel.h"
#include "System/Model/SourceStoneModel.h"

namespace {

using modeltest::CatalogueFixture;

// "name:count" of each model of a list, sorted (the change map has no order).
std::vector<std::string> entries(const ModelList::Models* list)
{
    std::vector<std::string> out;
    for (BaseModel* m : *list) {
        auto* item = static_cast<ItemModel*>(m);
        out.push_back(item->display_name.get() + ":" + std::to_string(item->count.get()));
    }
    std::sort(out.begin(), out.end());
    return out;
}

using ItemModelsTest = CatalogueFixture;

TEST_F(ItemModelsTest, ChangedAndDroppedListsOfTheLastReply)
{
    using Changes = std::vector<std::pair<std::string, int>>;
    using Names = std::vector<std::string>;
    struct Case {
        const char* what;
        Changes changes;
        Names changed, all, dropped;
    };
    const Case cases[] = {
        {"stamina alone", {{"tili", 5}}, {"体力:5"}, {"体力:5"}, {"体力:5"}},
        {"stamina beside gold",
         {{"tili", 5}, {"gold", 100}},
         {"金币:100"},
         {"体力:5", "金币:100"},
         {"体力:5", "金币:100"}},
        {"a loss", {{"gold", -3}}, {}, {"金币:-3"}, {}},
        {"type 0, unknown, zero",
         {{"scrap", 2}, {"ghost_item", 4}, {"chest", 0}},
         {"Unknown Props:4", "废料:2"},
         {"Unknown Props:4", "宝箱:0", "废料:2"},
         {}},
        {"nothing", {}, {}, {}, {}},
    };
    // A changed item is named by its first row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reply(c.changes);
        EXPECT_EQ(c.changed, entries(items_model.items_changed.get()));
        EXPECT_EQ(c.all, entries(items_model.getAllItemsChanged()));
        EXPECT_EQ(c.dropped, entries(items_model.items_drop.get()));
    }
}

TEST_F(ItemModelsTest, ItemModelsFollowTheirRowsAndCounts)
{
    ASSERT_EQ(5u, items_model.getItems()->size()); // both "gold" rows stay in the list
    ItemModel* gold = items_model.getItem("gold");
    EXPECT_EQ("金币（二）", gold->display_name.get()); // the later row is filed
    EXPECT_EQ("tili", items_model.getItem("tili")->name.get());
    EXPECT_EQ("lv/1.png", items_model.getItem("tili")->path.get());

    int notified = 0;
    gold->count.addListener([&] { ++notified; }, 5);
    ItemsVarData::getInstance()->getItem("gold") = 300;
    EXPECT_EQ(1, notified);
    EXPECT_EQ(300, gold->count.get());
    EXPECT_EQ(300, ItemsModel::getCount("gold"));
    gold->count.removeListener(5);

    // The items a chest holds: table names in order, the fallback for a name the table lacks.
    ModelList::Models* owned = items_model.getItem("chest")->owner_items.get();
    ASSERT_EQ(3u, owned->size());
    EXPECT_EQ(gold, (*owned)[0]);
    EXPECT_EQ(items_model.getItem("not_in_table"), (*owned)[1]);

    // The fallback: empty texts, type 0, count 0; a model without a row: "Unknown Props", -1.
    ItemModel* fallback = items_model.getItem("not_in_table");
    EXPECT_EQ("", ItemsModel::getDisplayName("not_in_table"));
    EXPECT_EQ("", ItemsModel::getName("not_in_table"));
    EXPECT_EQ(0, ItemsModel::getCount("not_in_table"));
    EXPECT_EQ(0, fallback->getType());
    ItemsVarData::getInstance()->getItem("not_in_table") = 9;
    EXPECT_EQ(0, fallback->count.get());
    ItemModel* rowless = new ItemModel(std::string("not_in_table"));
    EXPECT_EQ("Unknown Props", rowless->getDisplayName());
    EXPECT_EQ(-1, rowless->getType());
    EXPECT_EQ(-1, rowless->getTypeParameter());
    EXPECT_EQ(0, rowless->getCount());
    rowless->release();

    EXPECT_EQ(3u, items_model.getItemDatasByType(1).size());
    EXPECT_EQ(1u, items_model.getItemDatasByType(0).size());
    EXPECT_EQ("chest", items_model.getItemDatasByType(3).at(0)->name);

    // The reset destroys the item models: their count listeners go with them.
    items_model.reset();
    EXPECT_TRUE(items_model.getItems()->empty());
    EXPECT_EQ(0u, ItemsVarData::getInstance()->getItem("gold").listenerCount());
}

TEST_F(ItemModelsTest, GradeFrames)
{
    const std::map<int, std::string> frames = {
        {0, "TongYongKuang.png"},    {1, "PinJieKuang_Bai.png"},     {4, "PinJieKuang_Lan.png"},
        {10, "PinJieKuang_Zi3.png"}, {13, "PinJieKuang_Cheng2.png"}, {14, "TongYongKuang.png"},
        {-1, "TongYongKuang.png"},
    };
    for (const auto& f : frames) EXPECT_EQ(f.second, ItemsModel::getIconGradePath(f.first)) << f.first;
}

// A list binding as the screens build one: it listens to the list value and
// rebuilds one row per model on each notification; a row listens to its
// model's count and stops listening when it is destroyed.
class ListBinding {
public:
    explicit ListBinding(ModelValue<ModelList::Models*>& list) : m_list(list)
    {
        m_list.addListener([this] { rebuild(); }, listenerKey(this));
        rebuild();
    }
    ~ListBinding() { m_list.removeListener(listenerKey(this)); }
    void rebuild()
    {
        m_rows.clear(); // the old rows leave their models first
        for (BaseModel* m : *m_list.get()) m_rows.push_back(std::make_unique<Row>(static_cast<ItemModel*>(m)));
    }
    size_t rows() const { return m_rows.size(); }

private:
    struct Row {
        explicit Row(ItemModel* m) : model(m)
        {
            model->count.addListener([] {}, listenerKey(this));
        }
        ~Row() { model->count.removeListener(listenerKey(this)); }
        ItemModel* model;
    };
    ModelValue<ModelList::Models*>& m_list;
    std::vector<std::unique_ptr<Row>> m_rows;
};

TEST_F(ItemModelsTest, RereadingTheChangedListUnderABindingKeepsRowsValid)
{
    reply({{"gold", 10}, {"chest", 1}});
    {
        ListBinding binding(items_model.items_changed);
        EXPECT_EQ(2u, binding.rows());
        items_model.items_changed.notifyListener(); // rebuilt from a second read
        EXPECT_EQ(2u, binding.rows());
        reply({{"tili", 3}}); // the flag notifies: a third read
        EXPECT_EQ(1u, binding.rows());
    }
    // Two reads in a row give equal lists.
    reply({{"gold", 10}});
    EXPECT_EQ(entries(items_model.getItemsChanged()), entries(items_model.getItemsChanged()));
}

using EnemyStoneModelsTest = CatalogueFixture;

TEST_F(EnemyStoneModelsTest, EnemiesFromTheirRows)
{
    EXPECT_EQ(3u, enemies_model.getEnemies()->size());
    EnemyModel* scout = enemies_model.getEnemy("scout");
    ASSERT_NE(nullptr, scout);
    EXPECT_EQ("enemy/scout.png", scout->side_icon_file.get()); // empty "side_icon": the icon
    EXPECT_FALSE(scout->has_icon_stone_file.get());
    EXPECT_EQ("TongYongKuang.png", scout->icon_grade_file.get());
    EXPECT_EQ("Lv3", scout->levelStr.get());
    EXPECT_EQ("enemies/scout", scout->am_name.get());
    EXPECT_EQ("enemies/scout_in", scout->getInStageCName());

    EnemyModel* bomber = enemies_model.getEnemy("bomber");
    EXPECT_EQ("enemies/bomber_late", bomber->am_name.get()); // the later row is filed
    EnemyModel* first = static_cast<EnemyModel*>((*enemies_model.getEnemies())[1]);
    EXPECT_EQ("enemy/side_bomber.png", first->side_icon_file.get());
    EXPECT_TRUE(first->has_icon_stone_file.get());
    EXPECT_EQ("PinJieKuang_Zi.png", first->icon_grade_file.get());

    int notified = 0;
    scout->isBoss.addListener([&] { ++notified; }, 1);
    scout->setIsBoss(true);
    EXPECT_TRUE(scout->isBoss.get());
    EXPECT_EQ(0, notified); // setting the flag notifies nothing

    EXPECT_EQ(nullptr, enemies_model.getEnemy("nobody"));
    enemies_model.init(); // new models; the flag starts false again
    EXPECT_FALSE(enemies_model.getEnemy("scout")->getIsBoss());
    EXPECT_EQ(nullptr, enemies_model.getEnemy("nobody"));
}

TEST_F(EnemyStoneModelsTest, StonesColoursAndRestraintTexts)
{
    struct Case {
        const char* name;
        engine::Color3B colour;
        const char* restrain;
        const char* restrained;
    };
    const Case cases[] = {
        {"a", {224, 51, 255}, "伤害+20%", "伤害-10%"},
        {"b", {49, 179, 255}, "伤害+5%", "伤害-15%"},
        {"c", {235, 188, 74}, "伤害+0%", "伤害-0%"},
        {"z", {255, 255, 255}, "伤害+30%", "伤害-40%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SourceStoneModel* stone = source_stones_model.getSourceStone(c.name);
        ASSERT_NE(nullptr, stone);
        EXPECT_TRUE(c.colour == stone->display_name_color.get());
        EXPECT_EQ(c.restrain, stone->restrain_desc.get());
        EXPECT_EQ(c.restrained, stone->restrained_desc.get());
        EXPECT_EQ(c.name, stone->name.get());
    }
    EXPECT_EQ("克制碧波", source_stones_model.getSourceStone("a")->description.get());
    EXPECT_EQ(nullptr, source_stones_model.getSourceStone("none"));
}

} // namespace
