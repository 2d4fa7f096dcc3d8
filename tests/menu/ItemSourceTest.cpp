// The item source list: the plain-text case, stage rows (challenges, lock,
// mode) and system rows (lock, jump), and where a tap leads.
#include <gtest/gtest.h>

#include "System/UI/ItemSourceElement.h"
#include "engine/renderer/ShaderHolder.h"
#include "engine/ui/ScrollView.h"
#include "menu/MenuFixture.h"

namespace {

// The tests overwrite fields of stage1_1 in the shared game tables, so the fixture saves them
// before each test and puts them back afterwards.
class ItemSourceTest : public MenuTest {
protected:
    void TearDown() override
    {
        StageData* stage = GameData::getInstance()->getStageDataByName("stage1_1");
        stage->stage_time = m_stageTime;
        stage->open_lv = m_openLevel;
        // Reset to 0 rather than to a saved value, unlike the two table fields above.
        StagesVarData::getInstance()->getStage("stage1_1").challengeTimes = 0;
        MenuTest::TearDown();
    }
    void SetUp() override
    {
        MenuTest::SetUp();
        StageData* stage = GameData::getInstance()->getStageDataByName("stage1_1");
        m_stageTime = stage->stage_time;
        m_openLevel = stage->open_lv;
    }
    // Returns the source row at a zero-based index, or null when the element has no list widget.
    static engine::ui::Widget* row(ItemSourceElement* e, int i)
    {
        auto* view = dynamic_cast<engine::ui::ListView*>(e->findWidgetByName("ListView_source"));
        return view ? view->getItem(i) : nullptr;
    }
    // A locked row is recognised by its shader, not by a flag. A null widget counts as not grey.
    static bool grey(engine::ui::Widget* w) { return w && engine::getNodeShaderKey(w) == "grey_scale"; }

    int m_stageTime = 0;
    int m_openLevel = 0;
};

// The first name decides the layout. In the second case it is plain text, so the valid stage and
// source names after it produce no rows and the list stays hidden.
TEST_F(ItemSourceTest, AFirstNameThatIsNeitherStageNorSourceShowsAlone)
{
    struct Case {
        std::vector<std::string> sources;
        std::string label;
    } cases[] = {{{}, ""}, {{"活动获得", "stage1_1", "src_store"}, "活动获得"}};
    for (const Case& c : cases) {
        ItemSourceElement* e = sourceList(c.sources);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(shown(e, "Label_source"));
        EXPECT_EQ(text(e, "Label_source"), c.label);
        EXPECT_FALSE(shown(e, "ListView_source"));
        EXPECT_FALSE(enabled(e, "ListView_source"));
        e->RemoveSelf();
    }
}

TEST_F(ItemSourceTest, StageRowsShowChallengesLeftOrTheirLock)
{
    StageData* stage = GameData::getInstance()->getStageDataByName("stage1_1");
    // total goes to stage_time, left to challengeTimes and openLevel to open_lv. A total of -1
    // means unlimited; 5 with 3 left reads 3/5. The third case has the same counts but open level
    // 99, and there the lock text replaces them.
    struct Case {
        int total;
        int left;
        int openLevel;
        std::string times;
        bool locked;
    } cases[] = {
        {-1, 0, 0, "（无限）", false},
        {5, 3, 0, "（3/5）", false},
        {5, 3, 99, "（未开放）", true},
    };
    for (const Case& c : cases) {
        stage->stage_time = c.total;
        stage->open_lv = c.openLevel;
        // The table and player values are set before the list is built, because the row is read
        // straight after.
        StagesVarData::getInstance()->getStage("stage1_1").challengeTimes = c.left;
        ItemSourceElement* e = sourceList({"stage1_1", "src_store"});
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(shown(e, "Label_source"));
        engine::ui::Widget* r = row(e, 0);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(textIn(r, "Label_times"), c.times) << c.total;
        EXPECT_EQ(textIn(r, "Label_stage_chapter"), "第1章");
        EXPECT_TRUE(engine::ui::Widget::seekWidgetByName(r, "Label_mode_ordinary")->isVisible());
        EXPECT_FALSE(engine::ui::Widget::seekWidgetByName(r, "Label_mode_elite")->isVisible());
        EXPECT_EQ(grey(r), c.locked);
        // A locked row's button keeps its layout name, so finding the button under the expected
        // name is itself part of the check.
        engine::ui::Widget* button =
            engine::ui::Widget::seekWidgetByName(r, c.locked ? "Button_sel_stage" : "stage1_1");
        ASSERT_NE(button, nullptr) << "an open stage's button takes the stage's name";
        EXPECT_EQ(button->isTouchEnabled(), !c.locked);
        e->RemoveSelf();
    }
}

TEST_F(ItemSourceTest, SystemRowsShowTheirLockOrRunTheirJump)
{
    // The endless source needs system 2, open from level 8.
    struct Case {
        // Level 3 is below 8 and gives a grey row with the lock text; level 10 gives a normal row
        // whose button can be tapped.
        int level;
        std::string lock;
        bool tappable;
    } cases[] = {{3, "（玩家等级8级解锁）", false}, {10, "", true}};
    for (const Case& c : cases) {
        PlayerVarData::getInstance()->roleLevel = c.level;
        ItemSourceElement* e = sourceList({"src_endless"});
        ASSERT_NE(e, nullptr);
        engine::ui::Widget* r = row(e, 0);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(textIn(r, "Label_source_name"), "无尽模式");
        engine::ui::Widget* lock = engine::ui::Widget::seekWidgetByName(r, "Label_lock_desc");
        EXPECT_EQ(lock->isVisible(), !c.tappable);
        // The text is compared for a locked row alone. An open row hides the label, so whatever it
        // holds does not matter.
        if (!c.tappable) {
            EXPECT_EQ(textIn(r, "Label_lock_desc"), c.lock);
        }
        EXPECT_EQ(grey(r), !c.tappable);
        // As with stages, an open row's button is renamed, here to the source's name, while a
        // locked one keeps the layout's.
        engine::ui::Widget* button =
            engine::ui::Widget::seekWidgetByName(r, c.tappable ? "src_endless" : "Button_sel_source");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isTouchEnabled(), c.tappable);
        e->RemoveSelf();
    }
}

TEST_F(ItemSourceTest, TheSourceDialogListsTheItemsSources)
{
    // Opens the dialog by category and number instead of through sourceList, so the rows come from
    // the game's tables and not from the fixture's probe item.
    BaseElement* dialog = UIElement::showItemSourceDlg("refine", 4);
    ASSERT_NE(dialog, nullptr);
    auto* view = dynamic_cast<engine::ui::ListView*>(dialog->findWidgetByName("ListView_source"));
    ASSERT_NE(view, nullptr);
    // Asserted, not just expected, because the next lines read rows 0 and 1.
    ASSERT_EQ(view->getItemCount(), 2);
    EXPECT_EQ(textIn(view->getItem(0), "Label_source_name"), "普通关卡掉落");
    EXPECT_EQ(textIn(view->getItem(1), "Label_source_name"), "商店购买");
}

} // namespace
