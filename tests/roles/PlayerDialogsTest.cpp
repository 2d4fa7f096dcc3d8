// The player info, help and level-up screens over the pack's tables (the
// help rows from tests/roles/fixtures).
#include <gtest/gtest.h>

#include "Base/Element/Kinds/RichTextElement.h"
#include "RolesFixture.h"
#include "System/Model/PlayerModel.h"
#include "System/UI/ConfirmDialog.h"
#include "System/UI/GuideCenter.h"
#include "System/UI/HelpDialog.h"
#include "System/UI/PlayerInfoDialog.h"
#include "System/UI/PlayerLevelUp.h"
#include "System/UI/RoleIcon.h"
#include "engine/ui/Text.h"

namespace {

// Sets the player's values in shared singletons, creates a screen over them and reads its labels
// back by widget name. The values must be in place before the screen is created, since a screen
// fills its labels from them. Set-up and tear-down both reset this shared state, so one test's
// level, uid or pushed scenes do not reach the next. Time-dependent parts are driven by stepping a
// known number of frames.
class PlayerDialogsTest : public RoleScreenTest {
protected:
    static void SetUpTestSuite()
    {
        UITest::SetUpTestSuite();
        // The help rows of tests/roles/fixtures shadow the pack's.
        engine::FileUtils::getInstance()->setSearchPaths({std::string(VIRETH_SOURCE_DIR) + "/tests/roles/fixtures/"});
        // Must follow the change of search path: the tables are read through it, and the fixture's
        // help rows have to be found first.
        GameData::getInstance()->preloadData();
    }
    void SetUp() override
    {
        // The screens' groups are read before the live Refs are counted.
        for (const char* cname : {"scenes/playerLevelUp", "uic/guideDialogGoHome", "uic/playerInfo"})
            GameData::getInstance()->getElementDataByCName(cname);
        // The stamina item's record is made on first read.
        player_model.tili.get();
        player_model.tili_last.get();
        RoleScreenTest::SetUp();
        PlayerVarData::getInstance()->reset();
        // The uid is kept in the player model, not with the values reset above, so it is cleared
        // separately.
        player_model.setUid("");
    }
    void TearDown() override
    {
        // The help test pushes scenes and does not pop them; they are dropped before the base
        // fixture takes its own scene down.
        BaseElement::clearSceneStack();
        PlayerVarData::getInstance()->reset();
        player_model.setUid("");
        RoleScreenTest::TearDown();
    }
    static std::string text(BaseElement* e, const char* name)
    {
        auto* label = dynamic_cast<engine::ui::Text*>(e->findWidgetByName(name));
        return label ? label->getStringValue() : "<none>";
    }
    static void player(int level, int exp)
    {
        // Writes straight into the shared player data. Name and head are the same for all tests;
        // level and experience are what they vary.
        PlayerVarData* data = PlayerVarData::getInstance();
        data->roleLevel = level;
        data->currentExp = exp;
        data->nickName = std::string("ace");
        data->headerIcon = 2;
    }
};

TEST_F(PlayerDialogsTest, InfoShowsHeadNameLevelAndExperience)
{
    player(5, 40);
    player_model.setUid("10086");
    auto* info = screen<PlayerInfoDialog>("uic/playerInfo");
    ASSERT_NE(info, nullptr);
    // The uid follows the nickname in brackets. The experience label pairs the current 40 with the
    // 1100 that the table gives for level 5, and the highest plane level equals the player's
    // level.
    EXPECT_EQ(text(info, "text_player_name"), "ace(10086)");
    EXPECT_EQ(text(info, "text_player_level"), "5");
    EXPECT_EQ(text(info, "text_player_experience"), "40/1100");
    EXPECT_EQ(text(info, "text_max_plane_level"), "5");
    // One head, without a level badge, also after another refresh.
    info->updateUi();
    engine::ui::Widget* panel = info->findWidgetByName("panel_head_icon");
    std::vector<RoleIcon*> icons;
    for (engine::Node* child : panel->getChildren())
        if (auto* icon = dynamic_cast<RoleIcon*>(child)) icons.push_back(icon);
    ASSERT_EQ(icons.size(), 1u);
    // The panel is large enough for the bigger of the two icon layouts.
    EXPECT_EQ(icons[0]->getCName(), "uic/RoleIcon128");
    EXPECT_FALSE(icons[0]->isGradeEnabled());
}

TEST_F(PlayerDialogsTest, HelpShowsTheTopScenesFirstRowOrANotice)
{
    // The dialog finds its text by the name of the scene on top of the stack, so the scene is
    // pushed before the dialog is created.
    BaseElement::pushScene("scenes/helpSample");
    frames(2);
    // The dialog goes into the pushed scene's world; the fixture's own world belongs to the scene
    // beneath it.
    World* top = World::getFromRunningScene();
    ASSERT_NE(top, nullptr);
    auto* help = dynamic_cast<HelpDialog*>(top->createElement("uic/helpDialog", "this"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getMessage(), "主菜单：<color=#FFD700FF>出击<>进入关卡。");
    // "scene" and "id" change nothing.
    const engine::Vec2 at = help->getPosition();
    Param p;
    // "7" parses as a number, so the parameters are ignored because of their names and not because
    // the value is bad.
    p.valid = p.parse("7");
    help->onApplyInitParam("scene", InitParam::SET, p);
    help->onApplyInitParam("id", InitParam::SET, p);
    EXPECT_EQ(help->getPosition(), at);
    EXPECT_EQ(help->getMessage(), "主菜单：<color=#FFD700FF>出击<>进入关卡。");

    BaseElement::pushScene("scenes/nowhere");
    frames(2);
    auto* none = dynamic_cast<HelpDialog*>(World::getFromRunningScene()->createElement("uic/helpDialog", "this"));
    ASSERT_NE(none, nullptr);
    // The notice begins with the scene's name, which tells which scene has no help row.
    EXPECT_EQ(none->getMessage(), "scenes/nowhere100:没有配置帮助文档!");
}

TEST_F(PlayerDialogsTest, LevelUpComparesAndAnnouncesTheUnlock)
{
    player(10, 0);
    PlayerLevelUp* screen = PlayerLevelUp::create();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getLocalZOrder(), 70);
    EXPECT_EQ(screen->getPosition(), engine::Vec2(240, 400));
    // Levels are compared with the one before: 10 against 9 for player and planes, and from the
    // table 80 against 78 for the stamina limit.
    for (const char* name : {"player_level", "plane_max_level"}) EXPECT_EQ(text(screen, name), "10") << name;
    for (const char* name : {"player_level_last", "plane_max_level_last"}) EXPECT_EQ(text(screen, name), "9") << name;
    EXPECT_EQ(text(screen, "tili_max"), "80");
    EXPECT_EQ(text(screen, "tili_max_last"), "78");
    EXPECT_EQ(text(screen, "text_player_name"), "ace");
    // The touch filter is off while this screen is up and has to be switched on again when it
    // leaves.
    EXPECT_FALSE(GuideCenter::getInstance()->isTouchFilterOn());

    // The comparison shows half a second after the screen (30 frames of 1/60 s).
    engine::ui::Widget* panel = screen->findWidgetByName("panel_info");
    // 29 frames are about 0.483 s, just short of the half second; two more make 31 frames, about
    // 0.517 s. The margin of one frame on either side keeps rounding in the summed frame times
    // from deciding the result.
    frames(29);
    EXPECT_FALSE(panel->isEnabled());
    frames(2);
    EXPECT_TRUE(panel->isEnabled());

    // Leaving: the filter is on again and the unlock text is offered in the go-home dialog.
    screen->RemoveSelf();
    frames(1);
    EXPECT_TRUE(GuideCenter::getInstance()->isTouchFilterOn());
    std::vector<BaseElement*> dialogs = inWorld("uic/guideDialogGoHome");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(static_cast<ConfirmDialog*>(dialogs[0])->getMessage(), "解锁精英关卡");
}

TEST_F(PlayerDialogsTest, LevelUpLeavesQuietlyWithoutTextOrDuringAGuide)
{
    struct Row {
        int level;
        bool guide;
    };
    // Each row has one reason for silence: level 9 has no unlock text, while level 10 has one but
    // a guide is running.
    for (const Row& row : {Row{9, false}, Row{10, true}}) {
        player(row.level, 0);
        GuideCenter::getInstance()->setGuideOn(row.guide);
        PlayerLevelUp* screen = PlayerLevelUp::create();
        ASSERT_NE(screen, nullptr);
        screen->RemoveSelf();
        frames(1);
        EXPECT_TRUE(inWorld("uic/guideDialogGoHome").empty()) << row.level;
        // The filter comes back on even when no dialog is offered.
        EXPECT_TRUE(GuideCenter::getInstance()->isTouchFilterOn());
        // The guide state sits in a singleton, so it is switched off before the next row or test.
        GuideCenter::getInstance()->setGuideOn(false);
    }
    // No world: nothing.
    world->removeFromParent();
    frames(1);
    // Without a world there is nothing to attach the screen to, and create() reports this with
    // null.
    EXPECT_EQ(PlayerLevelUp::create(), nullptr);
}

} // namespace
