// The chapter map: the selection rule over the chapters' progress, the slot
// creation (the shown chapter at once, the rest two a frame), the frontier
// effects, the page and difficulty changes with their refusals, the star
// boxes, the guild map's wait for its stages, and the scripts' reset.
#include <gtest/gtest.h>

#include "ChapterFixture.h"
#include "System/UI/StageInfoElement.h"
#include "System/UI/StageSelectElement.h"
#include "support/ElementPackageSupport.h"

namespace {

// Sets stage records and a role level, then either asks resetChapter() for its choice or opens the
// map with map(), and reads the outcome from the selection, the slot nodes, the widgets and the
// tips. The selection and the reset flag are static members of StageSelectElement, indexed by
// system for the selection (0 the ordinary map, 1 the guild map), so they outlive a screen and
// must stand before map() is called. Slots come over several frames and some changes wait for a
// server reply, so later states are read after frames() or until().
class ChapterMapTest : public ChapterTest {
protected:
    void TearDown() override
    {
        // resetChapter() raises this static flag, and a test that opens no map leaves it up.
        // Lowering it here keeps that request from leaking into the next test. The type and index
        // are not put back in this method.
        StageSelectElement::m_reset_chapter = false;
        ChapterTest::TearDown();
    }
    // Three stars is more than passing takes: TheResetCoversBothSystems gives g1_1 a single star
    // and its chapter already counts as passed.
    static void pass(std::initializer_list<const char*> names)
    {
        for (const char* name : names) stars(name, 3);
    }
    StageSelectElement* map(const char* name = "scenes/stageSelect")
    {
        // Entering the world applies the data's "sys", which builds the nodes.
        return screen<StageSelectElement>(name);
    }
    // The type comes first, then the chapter index counted from zero, so "2/0" is the first elite
    // chapter. One string makes a failed check print both halves.
    static std::string selection(int system)
    {
        return std::to_string(StageSelectElement::m_type[system]) + "/" +
               std::to_string(StageSelectElement::m_chapter_idx[system]);
    }
    // The stage node in the stage panel of that name, if made.
    static StageSlot* slot(BaseElement* m, const std::string& panel)
    {
        // Null means either that no such panel exists or that its slot is not made yet, so a
        // misspelt name would satisfy a check for an absent slot.
        engine::ui::Widget* w = m->findWidgetByName(panel);
        if (!w) return nullptr;
        for (engine::Node* child : w->getChildren())
            if (auto* s = dynamic_cast<StageSlot*>(child)) return s;
        return nullptr;
    }
    // Some node below `node` is an element of that data name.
    static bool hasChild(engine::Node* node, const std::string& cname)
    {
        // A null node gives false, which lets callers pass slot() straight in. A check that
        // expects false therefore means something only once the slot exists.
        if (!node) return false;
        for (engine::Node* child : node->getChildren()) {
            // Each child is tested before the search goes below it, so an effect nested at any
            // depth is found.
            if (auto* e = dynamic_cast<BaseElement*>(child); e && e->getCName() == cname) return true;
            if (hasChild(child, cname)) return true;
        }
        return false;
    }
};

// The rule takes the first chapter that is open and not passed, normal before elite. With chapter
// 1 passed at level 10, normal chapter 2 is still shut (it asks for level 15), so the choice is
// elite chapter 1, "2/0". When no chapter qualifies, because all are passed or none is open, it
// falls back to "1/1".
TEST_F(ChapterMapTest, TheSelectionRuleFollowsTheProgress)
{
    struct Case {
        const char* what;
        std::vector<const char*> passed;
        int level;
        const char* chosen; // type/index
    } cases[] = {
        {"a new player", {}, 20, "1/0"},
        {"chapter 1 passed", {"c1_1", "c1_2"}, 20, "1/1"},
        {"chapter 1 passed, chapter 2 locked by level: on to elite", {"c1_1", "c1_2"}, 10, "2/0"},
        {"every normal chapter passed", {"c1_1", "c1_2", "c2_1", "c2_2"}, 20, "2/0"},
        {"everything passed", {"c1_1", "c1_2", "c2_1", "c2_2", "e1_1", "e2_1"}, 20, "1/1"},
        {"nothing open", {}, 0, "1/1"},
    };
    // Stars pile up in the shared records, so these are reset for each row before its own stages
    // are passed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StagesVarData::getInstance()->reset();
        for (const char* name : c.passed) stars(name, 3);
        PlayerVarData::getInstance()->roleLevel = c.level;
        // Starting from -1 makes an output that was not written show up as "-1/-1", which matches
        // no row.
        int type = -1, index = -1;
        StageSelectElement::resetChapter(1, 2, type, index);
        EXPECT_EQ(std::to_string(type) + "/" + std::to_string(index), c.chosen);
    }
}

TEST_F(ChapterMapTest, TheResetCoversBothSystems)
{
    pass({"c1_1", "c1_2"});
    stars("g1_1", 1);
    // The call without arguments chooses for both systems at once. Types 8 and 9 are the guild
    // map's common and elite chapters, so one star on g1_1 moves the guild choice from 8 to 9.
    StageSelectElement::resetChapter();
    EXPECT_TRUE(StageSelectElement::m_reset_chapter);
    EXPECT_EQ(selection(0), "1/1");
    EXPECT_EQ(selection(1), "9/0") << "the common guild chapter is passed";
}

TEST_F(ChapterMapTest, ScriptsReachTheReset)
{
    pass({"c1_1", "c1_2"});
    // The index is put at 0 first, so the 1 read afterwards has to come from the script's call and
    // not from an earlier test.
    StageSelectElement::m_chapter_idx[0] = 0;
    engine::LuaStack* lua = openElementPackageInFreshState();
    ASSERT_EQ(lua->executeString("StageSelectElement:resetChapter()"), 0);
    EXPECT_EQ(selection(0), "1/1");
}

TEST_F(ChapterMapTest, TheShownChapterIsBuiltFirstAndTheRestTwoAFrame)
{
    // With no stars the choice is "1/0", which decides whose slots are made at once.
    StageSelectElement::resetChapter();
    StageSelectElement* m = map();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(stages_model.getCurrStageMode(), StagesModel::STAGE_MODE_NORMAL);
    // Chapter 1 of the normal type holds two stages; four more wait.
    EXPECT_NE(slot(m, "common_1_1"), nullptr);
    EXPECT_NE(slot(m, "common_1_2"), nullptr);
    EXPECT_EQ(slot(m, "common_2_1"), nullptr);
    EXPECT_EQ(m->getPendingSlotCount(), 4u);
    EXPECT_EQ(slot(m, "common_1_1")->getIName(), "common_1_1");
    frames(1);
    EXPECT_EQ(m->getPendingSlotCount(), 2u);
    frames(1);
    EXPECT_EQ(m->getPendingSlotCount(), 0u);
    // This panel belongs to another difficulty than the shown one, so the queue fills hidden
    // chapters too.
    EXPECT_NE(slot(m, "elite_2_1"), nullptr);
    auto* panel = dynamic_cast<engine::ui::Layout*>(m->findWidgetByName("common_1_1"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getBackGroundImage(), "") << "the panel's background goes";
    EXPECT_TRUE(enabled(m, "stage_common"));
    EXPECT_FALSE(visible(m, "stage_elite"));
    EXPECT_FALSE(enabled(m, "Button_left"));
    // The right button is enabled by there being a next page. Whether that chapter is open is
    // tested on the click, which may answer with a tip.
    EXPECT_TRUE(enabled(m, "Button_right"));
}

TEST_F(ChapterMapTest, OnlyTheFrontierCarriesAnEffect)
{
    stars("c1_1", 2);
    StageSelectElement::resetChapter();
    StageSelectElement* m = map();
    ASSERT_NE(m, nullptr);
    // Two frames would empty the queue of four slots. Without the wait common_2_1 would have no
    // slot, and its two checks below would pass without testing anything.
    frames(3);
    EXPECT_FALSE(hasChild(slot(m, "common_1_1"), "effects/stage_normal")) << "it has stars";
    EXPECT_TRUE(hasChild(slot(m, "common_1_2"), "effects/stage_boss")) << "open, no star, a boss";
    EXPECT_FALSE(hasChild(slot(m, "common_2_1"), "effects/stage_normal")) << "still locked";
    EXPECT_FALSE(hasChild(slot(m, "common_2_1"), "effects/stage_boss"));
}

TEST_F(ChapterMapTest, PagesAndDifficultiesChangeOrAreRefused)
{
    StageSelectElement::resetChapter();
    PlayerVarData::getInstance()->roleLevel = 10;
    StageSelectElement* m = map();
    ASSERT_NE(m, nullptr);
    struct Step {
        const char* button;
        const char* shown; // type/index afterwards
        const char* tip;   // nullptr: none
    } steps[] = {
        {"Button_left", "1/0", nullptr},
        {"Button_right", "1/0", "玩家等级15级解锁"},
        {"Button_elite", "1/0", "请完成普通难度"},
    };
    // The steps run on one map in this order, so each starts from the page the last one left.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button);
        // The count is compared as well as the text, because lastTip() alone could still return
        // the tip of an earlier step.
        const size_t before = tips().size();
        click(m, s.button);
        EXPECT_EQ(selection(0), s.shown);
        EXPECT_EQ(tips().size(), before + (s.tip ? 1 : 0));
        if (s.tip) {
            EXPECT_EQ(lastTip(), s.tip);
        }
    }
    // Passing chapter 1 opens elite chapter 1, and level 20 lifts the bar of 15, so the click
    // refused above now succeeds.
    pass({"c1_1", "c1_2"});
    PlayerVarData::getInstance()->roleLevel = 20;
    click(m, "Button_elite");
    EXPECT_EQ(selection(0), "2/0");
    EXPECT_TRUE(visible(m, "stage_elite"));
    EXPECT_FALSE(visible(m, "stage_common"));
    // The ordinary layout has no purgatory button; a call by name is refused all the same.
    m->onClicked("Button_purgatory");
    // Purgatory has two refusals, tested in order: the unpassed elite chapter answers first, and
    // once e1_1 has its stars the tip for a missing difficulty shows.
    EXPECT_EQ(lastTip(), "请完成精英难度");
    pass({"e1_1"});
    m->onClicked("Button_purgatory");
    EXPECT_EQ(lastTip(), "暂未开放") << "the ordinary map has no purgatory";
    click(m, "Button_right");
    EXPECT_EQ(selection(0), "2/0") << "elite chapter 2 waits for normal chapter 2";
    EXPECT_EQ(lastTip(), "请完成普通难度");
    // Elite chapter 2 hangs on normal chapter 2, not just on e1_1, so these stars are what let the
    // page turn.
    pass({"c2_1", "c2_2"});
    click(m, "Button_right");
    EXPECT_EQ(selection(0), "2/1") << "the difficulty keeps its page turns";
    click(m, "Button_right");
    EXPECT_EQ(selection(0), "2/1") << "no page past the last chapter";
    click(m, "Button_common");
    EXPECT_EQ(selection(0), "1/1");
    // The page slides over several frames, so its resting place is read after the move. Index 1
    // puts the panel at -480 and lights indi_2, as the indicators count from one.
    frames(20);
    EXPECT_EQ(m->findWidgetByName("Panel_stage")->getPosition().x, -480.0f);
    EXPECT_EQ(m->findWidgetByName("indi_2")->getBrightStyle(), engine::ui::BrightStyle::Highlight);
    EXPECT_EQ(m->findWidgetByName("indi_1")->getBrightStyle(), engine::ui::BrightStyle::Normal);
}

TEST_F(ChapterMapTest, AStarBoxIsClaimedWithItsReward)
{
    pass({"c1_1", "c1_2"});
    // The selection is written by hand because resetChapter() would skip the passed chapter 1 and
    // open chapter 2, whose boxes are not the ones wanted.
    StageSelectElement::m_type[0] = 1;
    StageSelectElement::m_chapter_idx[0] = 0;
    StageSelectElement* m = map();
    ASSERT_NE(m, nullptr);
    // Six stars of the first chapter reach the first box (5) only.
    EXPECT_TRUE(m->findWidgetByName("treasure_1")->isTouchEnabled());
    EXPECT_FALSE(m->findWidgetByName("treasure_2")->isTouchEnabled());
    EXPECT_FALSE(visible(m, "treasure_1_opened"));
    EXPECT_TRUE(m->findElementByIName("treasure_1_effect_u")->isVisible());
    EXPECT_FALSE(m->findElementByIName("treasure_2_effect_d")->isVisible());
    answer(20103, "status: true");
    click(m, "treasure_1");
    ASSERT_TRUE(until([&] { return visible(m, "treasure_1_opened"); }));
    // The boxes are numbered from one in the layout but from zero in the request, so treasure_1
    // goes out as index 0.
    EXPECT_EQ(lastRequest(20103), "sectionId: 1 type: 1 index: 0");
    EXPECT_FALSE(enabled(m, "treasure_1"));
}

TEST_F(ChapterMapTest, TheGuildMapWaitsForItsStagesBeforeBuildingAndResetting)
{
    StageSelectElement::m_type[1] = 8;
    StageSelectElement::m_chapter_idx[1] = 0;
    // No guild stage is passed yet, so the selection stays "8/0", but the flag goes up and holds
    // until the stage reply is in.
    StageSelectElement::resetChapter();
    answer(30022, "bossStages { stageId: 'g1_1' surplusBlood: 0 totalBlood: 100 }");
    StageSelectElement* m = map("scenes/gildStageSelect");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getSystem(), StageSelectElement::SYSTEM_GILD);
    EXPECT_EQ(stages_model.getCurrStageMode(), StagesModel::STAGE_MODE_GILD);
    // Read straight after opening, before the reply: the panel is hidden and no slot exists, as
    // the stages could still change the chapter.
    EXPECT_FALSE(visible(m, "Panel_stage"));
    EXPECT_EQ(slot(m, "common_1_1"), nullptr);
    ASSERT_TRUE(until([&] { return visible(m, "Panel_stage"); }));
    EXPECT_FALSE(StageSelectElement::m_reset_chapter);
    // The reply killed the common boss, so the reset moved on to the elite chapter.
    EXPECT_EQ(selection(1), "9/0");
    EXPECT_NE(slot(m, "elite_1_1"), nullptr);
    click(m, "Button_purgatory");
    EXPECT_EQ(lastTip(), "请完成精英难度");
    // gh1_1 is the guild's elite stage. With its star the first refusal gives way to the second,
    // as on the ordinary map.
    stars("gh1_1", 3);
    click(m, "Button_purgatory");
    EXPECT_EQ(lastTip(), "暂未开放") << "no purgatory chapters yet";
    click(m, "Button_score_rank");
    EXPECT_EQ(sceneStack(), "gild_ui/gildHurtRank");
}

} // namespace
