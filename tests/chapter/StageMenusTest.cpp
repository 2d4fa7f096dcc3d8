// The boss and underground menus: the chapters' locks and opening texts from
// the refreshed records, the taps that store the chosen chapter and push its
// picker, and the pickers' stage locks, titles, panels and taps.
#include <gtest/gtest.h>

#include "ChapterFixture.h"
#include "System/UI/StageMenus.h"
#include "engine/renderer/ShaderCache.h"

namespace {

// Chapter records of the boss or underground reply: open flags and challenges left.
std::string chapters(std::initializer_list<std::pair<bool, int>> list)
{
    // A record carries no chapter number, so its place in the list decides it: {{false, 0}, {true,
    // 2}} makes chapter 1 closed with no challenges and chapter 2 open with two left.
    std::string text;
    for (const auto& c : list)
        text += std::string("allBBossDNFSectionInfo { open: ") + (c.first ? "true" : "false") +
                " challengeTimes: " + std::to_string(c.second) + " } ";
    return text;
}

// Opens one of the two menus against a canned reply. The pickers need no reply, so their tests set
// the chosen chapter directly and open the screen themselves.
class StageMenusTest : public ChapterTest {
protected:
    // Returns null when the screen could not be made as a T, so callers assert on the result
    // before they use it. The reply has to open chapter 2, or the wait below fails.
    template <class T>
    T* menu(const char* name, int command, const std::string& reply)
    {
        // The reply is set up before the menu exists, so it is ready when the menu refreshes its
        // records.
        answer(command, reply);
        // Starting from another mode makes the menu's switch to the normal mode visible to the
        // test that checks it.
        stages_model.setCurrStageMode(StagesModel::STAGE_MODE_GILD);
        T* m = screen<T>(name);
        // Every reply of these tests opens chapter 2: it is there once the reply is applied.
        StagesVarData* cache = StagesVarData::getInstance();
        // Command 20109 selects the boss records; any other command is taken as the underground
        // one.
        auto& records = command == 20109 ? cache->bossChapters : cache->undergroundChapters;
        if (m) {
            // count(2) comes first because at(2) throws while the record is absent. This is EXPECT
            // and not ASSERT because fatal assertions only compile in functions that return void.
            EXPECT_TRUE(until([&] { return records.count(2) && records.at(2).open.value; }));
        }
        return m;
    }
    static bool grey(BaseElement* screen, const std::string& name)
    {
        // The widget is used without a null check, so the name must exist on the screen.
        return screen->findWidgetByName(name)->getShaderKey() == "grey_scale";
    }
};

TEST_F(StageMenusTest, TheBossMenuShowsTheRefreshedLocks)
{
    // Chapter 1 is closed, chapters 2 and 3 are open; the checks below follow that order.
    auto* m = menu<BossModeMenu>("scenes/bossModeMenu", 20109, chapters({{false, 0}, {true, 2}, {true, 1}}));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(stages_model.getCurrStageMode(), StagesModel::STAGE_MODE_NORMAL);
    EXPECT_TRUE(visible(m, "Image_lock_1"));
    EXPECT_TRUE(visible(m, "Label_desc_date_1"));
    EXPECT_EQ(text(m, "Label_desc_date_1"), stages_model.getChapter(6, 1)->getOpenDescription());
    // Comparing with the model alone would also pass if both texts were empty or lacked the time,
    // so the opening time is looked for as well.
    EXPECT_NE(text(m, "Label_desc_date_1").find("04:00开启"), std::string::npos);
    EXPECT_FALSE(visible(m, "Image_lock_2"));
    EXPECT_FALSE(visible(m, "Label_desc_date_3"));
}

TEST_F(StageMenusTest, TapsOnTheMenusOpenOnlyOpenChapters)
{
    // Image_1 is the closed chapter and Image_2 an open one. The others must do nothing: no fourth
    // chapter was sent, -1 and 2x are not chapter numbers, and a lenient parse of "2x" would
    // wrongly open chapter 2. Image_lock_2 ends in an open chapter's number but is not its button.
    struct Case {
        const char* widget;
        const char* tip;    // nullptr: none
        const char* pushed; // "" : nothing
    } cases[] = {
        {"Image_1", "未到开启时间", ""}, {"Image_2", nullptr, "scenes/bossSelectElement"},
        {"Image_4", nullptr, ""},        {"Image_-1", nullptr, ""},
        {"Image_lock_2", nullptr, ""},   {"Image_2x", nullptr, ""},
    };
    auto* m = menu<BossModeMenu>("scenes/bossModeMenu", 20109, chapters({{false, 0}, {true, 2}, {true, 1}}));
    ASSERT_NE(m, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget);
        // The second case pushes a scene and stores a chapter; without this reset both would still
        // be there for the four cases after it.
        BaseElement::clearSceneStack();
        stages_model.currBossChapter = nullptr;
        // Tips are counted as a difference, so those left by earlier cases do not matter.
        const size_t before = tips().size();
        m->onClicked(c.widget);
        EXPECT_EQ(tips().size(), before + (c.tip ? 1 : 0));
        EXPECT_EQ(sceneStack(), c.pushed);
        // *c.pushed is the first character of the string, which is zero for "", so a case that
        // pushes nothing also expects no stored chapter.
        EXPECT_EQ(stages_model.currBossChapter, *c.pushed ? stages_model.getChapter(6, 2) : nullptr);
    }
}

TEST_F(StageMenusTest, TheUndergroundMenuStoresItsChapter)
{
    auto* m = menu<UnderGroundMenu>("scenes/underGroundMenu", 20110, chapters({{true, 3}, {true, 3}}));
    ASSERT_NE(m, nullptr);
    m->onClicked("Image_2");
    // Each menu has its own field for the chosen chapter, so the boss field must stay null after
    // this tap.
    EXPECT_EQ(stages_model.currUnderGroundChapter, stages_model.getChapter(5, 2));
    EXPECT_EQ(sceneStack(), "scenes/underGroundSelect");
    EXPECT_EQ(stages_model.currBossChapter, nullptr);
}

TEST_F(StageMenusTest, TheBossPickerShowsItsStagesAndOpensAnOpenOne)
{
    // Level 20 is below 40, which keeps the second stage locked while the first is open.
    PlayerVarData::getInstance()->roleLevel = 20; // b1_2 opens at level 40
    StagesVarData::getInstance()->bossChapters[1].remainTimes = 2;
    // The chapter is set before the picker is opened because the picker takes its title and stages
    // from it.
    stages_model.currBossChapter = stages_model.getChapter(6, 1);
    auto* picker = screen<BossSelectElement>("scenes/bossSelectElement");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(text(picker, "remain_times"), "2");
    EXPECT_TRUE(visible(picker, "title_1"));
    EXPECT_FALSE(visible(picker, "title_2"));
    EXPECT_FALSE(visible(picker, "Image_lock_1"));
    EXPECT_FALSE(visible(picker, "txt_1"));
    EXPECT_TRUE(visible(picker, "Image_lock_2"));
    EXPECT_TRUE(visible(picker, "txt_2"));
    EXPECT_EQ(text(picker, "txt_2"), stage("b1_2")->getLockDescription());
    EXPECT_FALSE(text(picker, "txt_2").empty());
    // When the shader cache has no grey program the panel cannot turn grey, so that case is
    // accepted too.
    EXPECT_TRUE(grey(picker, "Panel_2") || !engine::ShaderCache::getInstance()->getProgram("grey_scale"));
    // Button_2 is the locked stage. These taps come before the good one because the scene stack is
    // not cleared in between, and a pushed stage screen would spoil the empty check.
    for (const char* ignored : {"Button_2", "Button_7", "Button_0"}) {
        picker->onClicked(ignored);
        EXPECT_EQ(sceneStack(), "") << ignored;
    }
    picker->onClicked("Button_1");
    EXPECT_EQ(stages_model.getCurrStageModel(), stage("b1_1"));
    EXPECT_EQ(sceneStack(), "uic/stageInfo");
}

TEST_F(StageMenusTest, TheUndergroundPickerKeepsThePanelOfItsChapter)
{
    struct Case {
        int chapter;
        bool gold;
    } cases[] = {{1, true}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapter);
        stages_model.currUnderGroundChapter = stages_model.getChapter(5, c.chapter);
        auto* picker = screen<UnderGroundSelect>("scenes/underGroundSelect");
        ASSERT_NE(picker, nullptr);
        // The panel of the other kind has to be gone from the tree, not just hidden: chapter 1
        // keeps Panel_gold and loses Panel_exp, chapter 2 the reverse.
        EXPECT_EQ(picker->findWidgetByName("Panel_gold") != nullptr, c.gold);
        EXPECT_EQ(picker->findWidgetByName("Panel_exp") != nullptr, !c.gold);
        picker->onClicked("Button_5");
        EXPECT_EQ(sceneStack(), "");
        // The picker is removed and one frame run before the next case opens its own, so the two
        // do not overlap.
        picker->RemoveSelf();
        frames(1);
    }
}

} // namespace
