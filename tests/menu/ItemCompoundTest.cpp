// The compounding panel: recipes and arrows, walking down and back up the
// recipe tree, the source view of a raw material, and the compound checks.
#include <gtest/gtest.h>

#include "Base/Element/Kinds/GridElement.h"
#include "Base/App/ThreadMgr.h"
#include "System/UI/ItemCompoundElement.h"
#include "System/UI/ItemSourceElement.h"
#include "System/UI/MaterialIcon.h"
#include "engine/ui/ScrollView.h"
#include "menu/MenuFixture.h"

namespace {

// Opens the compounding panel for an item and reads back its state: the grid of materials, the
// visible arrows, the breadcrumbs and the path from the first item to the current one.
class ItemCompoundTest : public MenuTest {
protected:
    ItemCompoundElement* panel(const std::string& item)
    {
        auto* p = screen<ItemCompoundElement>("uic/itemCompound");
        if (!p) return nullptr;
        // Set before setItem so that the report for the first item is recorded too.
        p->setOnSourceShown([this](bool shown) { reports.push_back(shown); });
        p->setItem(item);
        return p;
    }
    static GridElement* grid(ItemCompoundElement* p)
    {
        return dynamic_cast<GridElement*>(p->findElementByIName("items"));
    }
    // Lists the visible arrow images. Comparing the whole list with a single name also proves that
    // the other three are hidden.
    static std::vector<std::string> arrows(ItemCompoundElement* p)
    {
        std::vector<std::string> out;
        for (const char* name : {"Image_arrow_1", "Image_arrow_2", "Image_arrow_3", "Image_arrow_4"})
            if (shown(p, name)) out.push_back(name);
        return out;
    }
    // The breadcrumb icons, one per path entry (the arrows between are not icons).
    static std::vector<UIElement*> crumbs(ItemCompoundElement* p)
    {
        // Stays empty when the list widget is missing, so a size check fails instead of a null
        // pointer being used.
        std::vector<UIElement*> out;
        auto* list = dynamic_cast<engine::ui::ListView*>(p->findWidgetByName("ListView_icons"));
        if (!list) return out;
        for (engine::ui::Widget* item : list->getItems())
            if (engine::ui::Widget* slot = engine::ui::Widget::seekWidgetByName(item, "Panel_icon"))
                for (engine::Node* child : slot->getChildren())
                    if (auto* icon = dynamic_cast<UIElement*>(child)) out.push_back(icon);
        return out;
    }
    // One entry per report from the panel, in order: true when the source view is shown, false
    // when the recipe is.
    std::vector<bool> reports;
};

TEST_F(ItemCompoundTest, TheRecipeShowsOneIconPerMaterialAndItsArrow)
{
    // The arrow's number matches the number of materials: one material shows Image_arrow_1, three
    // show Image_arrow_3.
    struct Case {
        const char* item;
        ItemCompoundElement::Materials materials;
        const char* arrow;
        int gold;
    } cases[] = {
        {"crystal", {{"crystal_shard", 5}}, "Image_arrow_1", 500},
        {"sweep_ticket", {{"iron", 2}, {"crystal", 1}, {"crystal_shard", 3}}, "Image_arrow_3", 300},
    };
    for (const Case& c : cases) {
        ItemCompoundElement* p = panel(c.item);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getCompoundItems(c.item), c.materials);
        EXPECT_EQ(arrows(p), std::vector<std::string>{c.arrow}) << c.item;
        ASSERT_NE(grid(p), nullptr);
        EXPECT_EQ(grid(p)->getItemCount(), static_cast<int>(c.materials.size()));
        // As many columns as materials puts the whole recipe on one row.
        EXPECT_EQ(grid(p)->getColumns(), static_cast<int>(c.materials.size()));
        EXPECT_FLOAT_EQ(grid(p)->getColumnSpacing(), 40.0f);
        EXPECT_EQ(text(p, "Label_gold"), std::to_string(c.gold));
        EXPECT_EQ(text(p, "Label_desc"), "合成材料：");
        EXPECT_TRUE(enabled(p, "Panel_compound"));
        EXPECT_FALSE(enabled(p, "Panel_source"));
        EXPECT_FALSE(enabled(p, "Button_back"));
        EXPECT_TRUE(enabled(p, "ButtonCompound"));
        EXPECT_FALSE(enabled(p, "Button_do_advance"));
        // Opening the panel reports exactly once. The list belongs to the fixture, so it is
        // cleared for the next round.
        EXPECT_EQ(reports, std::vector<bool>{false});
        reports.clear();
        p->RemoveSelf();
    }
}

TEST_F(ItemCompoundTest, TappingMaterialsWalksDownAndCrumbsWalkBack)
{
    // The recipe order is iron, crystal, crystal_shard, so index 1 in the grid is the crystal. In
    // the crystal's own recipe the shard is the sole material, at index 0.
    ItemCompoundElement* p = panel("sweep_ticket");
    ASSERT_NE(p, nullptr);
    // The crystal has its own recipe: one level deeper.
    auto* crystal = dynamic_cast<MaterialIcon*>(grid(p)->getItemElement(1));
    ASSERT_NE(crystal, nullptr);
    crystal->onClicked("panel_root");
    // Each tap on a material appends it to the path. The grid is fetched again after this because
    // it now shows the crystal's recipe.
    EXPECT_EQ(p->getPath(), (std::vector<std::string>{"sweep_ticket", "crystal"}));
    EXPECT_EQ(text(p, "Label_name"), GameData::getInstance()->getItemDataByName("crystal")->item_name);
    // The shard is raw: its sources and the back button.
    dynamic_cast<MaterialIcon*>(grid(p)->getItemElement(0))->onClicked("panel_root");
    EXPECT_EQ(p->getPath(), (std::vector<std::string>{"sweep_ticket", "crystal", "crystal_shard"}));
    EXPECT_FALSE(enabled(p, "Panel_compound"));
    EXPECT_TRUE(enabled(p, "Panel_source"));
    EXPECT_TRUE(enabled(p, "Button_back"));
    // One report per item visited: false for the ticket, false for the crystal, true for the raw
    // shard.
    EXPECT_EQ(reports, (std::vector<bool>{false, false, true}));
    auto* sources = dynamic_cast<ItemSourceElement*>(p->findElementByIName("itemSource"));
    ASSERT_NE(sources, nullptr);
    EXPECT_EQ(sources->getItem(), GameData::getInstance()->getItemDataByName("crystal_shard"));
    std::vector<UIElement*> icons = crumbs(p);
    ASSERT_EQ(icons.size(), 3u);
    // Back goes one level up; the first crumb to the item the panel opened on.
    click(p, "Button_back");
    EXPECT_EQ(p->getPath(), (std::vector<std::string>{"sweep_ticket", "crystal"}));
    // The crumbs are collected again because going back changed the path; the icons gathered
    // earlier belong to the longer one.
    crumbs(p).front()->onClicked("panel_root");
    EXPECT_EQ(p->getPath(), std::vector<std::string>{"sweep_ticket"});
}

// The ticket needs 2 iron, 1 crystal and 3 shards. Iron and shards are stocked at exactly those
// amounts, so the crystal count alone decides. With 0 crystals the panel stays on the crystal;
// with 1 it returns to the ticket.
TEST_F(ItemCompoundTest, AfterTheLastMissingMaterialThePanelReturnsToItsParent)
{
    ItemsVarData* items = ItemsVarData::getInstance();
    struct Case {
        int crystals; // held after the compound
        std::vector<std::string> path;
    } cases[] = {{0, {"sweep_ticket", "crystal"}}, {1, {"sweep_ticket"}}};
    for (const Case& c : cases) {
        items->getItem("iron") = 2;
        items->getItem("crystal_shard") = 3;
        items->getItem("crystal") = c.crystals;
        ItemCompoundElement* p = panel("sweep_ticket");
        ASSERT_NE(p, nullptr);
        p->openMaterial("crystal");
        // Called directly, without a tap on the compound button, so the counts set above act as
        // the inventory after the compound.
        p->onCompounded();
        EXPECT_EQ(p->getPath(), c.path) << c.crystals;
        // A tip from the previous round may still be in the world, so just the last one is
        // compared.
        EXPECT_EQ(tips().back(), "合成成功！");
        p->RemoveSelf();
    }
}

TEST_F(ItemCompoundTest, AShortMaterialStopsTheCompoundWithATip)
{
    // One short of the 5 shards the crystal needs.
    ItemsVarData::getInstance()->getItem("crystal_shard") = 4;
    ItemCompoundElement* p = panel("crystal");
    ASSERT_NE(p, nullptr);
    click(p, "ButtonCompound");
    EXPECT_EQ(tips(), std::vector<std::string>{"材料不足！"});
    // The shortage must be caught before any request goes out, not by a reply.
    EXPECT_FALSE(ThreadMgr::getInstance()->isNetworkBusy()) << "nothing was sent";
}

TEST_F(ItemCompoundTest, AnUnknownItemIsLoggedAndDrawsNothing)
{
    ItemCompoundElement* p = panel("no_such_item");
    ASSERT_NE(p, nullptr);
    // The callback was installed before setItem, so an empty list means the panel stopped before
    // choosing a view.
    EXPECT_TRUE(reports.empty());
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "invalid item no_such_item");
}

} // namespace
