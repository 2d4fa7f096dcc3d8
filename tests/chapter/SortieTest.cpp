// The sortie plane choice: rows of the owned planes, the single-plane choice
// and its force colour, the three endless slots, the dead planes of the
// guild-boss and ghost modes, and each mode's start request before the push
// of the battle screen behind its loading transition.
#include <gtest/gtest.h>

#include "ChapterFixture.h"
#include "Base/Element/LuaCallerElement.h"
#include "System/Model/PlaneModel.h"
#include "System/UI/MaterialIcon.h"
#include "System/UI/PlaneSelectForAttackElement.h"
#include "engine/lua/LuaEngine.h"
#include "engine/ui/ScrollView.h"

namespace {

// Opens the sortie screen for a mode and a stage, chooses planes through their rows, and checks
// the choice in planes_model, the widgets, the request sent and the battle pushed. open() writes
// mode and stage to stages_model before it makes the screen. The single choice and the slots for
// three planes are separate in planes_model and outlast a screen, so tests that open several clear
// or set them first. A reply is given to answer() before the click that sends its request, and the
// push is awaited with until() where a reply decides it.
class SortieTest : public ChapterTest {
protected:
    PlaneSelectForAttackElement* open(int mode, const char* stageName)
    {
        // Both values go in before the screen is made. Endless and ghost runs have no stage, so
        // their null name becomes a null model, which also drops the stage of an earlier test.
        stages_model.setCurrStageMode(mode);
        stages_model.setCurrStageModel(stageName ? stage(stageName) : nullptr);
        return screen<PlaneSelectForAttackElement>("scenes/planeSelectForAttack");
    }
    // The row of a plane in "plane_list".
    static PlaneListItemForAttack* row(BaseElement* sortie, const std::string& plane)
    {
        // A row sits one level below its list item, hence the two loops. A missing list and a
        // missing plane both give null.
        auto* list = dynamic_cast<engine::ui::ListView*>(sortie->findWidgetByName("plane_list"));
        if (!list) return nullptr;
        for (engine::ui::Widget* item : list->getItems())
            for (engine::Node* child : item->getChildren())
                if (auto* r = dynamic_cast<PlaneListItemForAttack*>(child))
                    if (r->getIName() == plane) return r;
        return nullptr;
    }
    static void pick(BaseElement* sortie, const std::string& plane)
    {
        PlaneListItemForAttack* r = row(sortie, plane);
        // A fatal check in a helper leaves only the helper, so the calling test runs on after a
        // missing row and may fail again further down.
        ASSERT_NE(r, nullptr) << plane;
        click(r, "Button_attack");
    }
    // The top of the scene stack is the battle screen behind its loading transition.
    static bool battlePushed()
    {
        // A push counts only with exactly one parameter, the loading transition. A bare push of
        // the battle screen, or one with further parameters, gives false.
        const BaseElement::SceneInfo top = BaseElement::getTopScene();
        if (top.name != "scenes2/stage" || top.initParams.size() != 1) return false;
        const InitParam& p = top.initParams[0];
        return p.name == "transition" && p.op == InitParam::SET && p.value.strValue == "uic2/loading";
    }
    static engine::Color3B forceColor(BaseElement* sortie)
    {
        return sortie->findWidgetByName("Label_stage_force")->getColor();
    }
    // executeString() returns 0 on success, and the code itself is printed when it fails.
    void lua(const std::string& code) { ASSERT_EQ(0, engine::LuaEngine::getInstance()->executeString(code)) << code; }
};

TEST_F(SortieTest, ListsTheOwnedPlanesAndShowsTheStagePower)
{
    // A count of zero makes the plane unowned. It is set before open(), as the rows are read right
    // after the screen is made.
    ItemsVarData::getInstance()->getItem("plane3") = 0;
    auto* sortie = open(StagesModel::STAGE_MODE_NORMAL, "c1_2");
    ASSERT_NE(sortie, nullptr);
    EXPECT_NE(row(sortie, "plane1"), nullptr);
    EXPECT_NE(row(sortie, "plane2"), nullptr);
    EXPECT_EQ(row(sortie, "plane3"), nullptr) << "a plane not owned has no row";
    EXPECT_EQ(text(sortie, "Label_stage_force"), "999999");
    // The two panels exclude each other: a single stage shows Panel_level, endless mode shows
    // Panel_endless instead.
    EXPECT_TRUE(visible(sortie, "Panel_level"));
    EXPECT_FALSE(visible(sortie, "Panel_endless"));
    EXPECT_FALSE(visible(sortie, "Label_txt_2"));
    EXPECT_FALSE(text(row(sortie, "plane1"), "Label_battle_number").empty());
}

TEST_F(SortieTest, ChoosingAPlaneShowsItAndColoursTheForce)
{
    struct Case {
        const char* stage;
        engine::Color3B colour;
        bool asks;
    } cases[] = {
        {"c1_1", engine::Color3B(0, 255, 0), false}, // power 0: any plane is enough
        {"c1_2", engine::Color3B(255, 0, 0), true},  // power 999999: too weak
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        // The empty name clears the choice. Without it plane2 from the first row would still be
        // chosen in the second, and icon_2 would be visible before the tap.
        planes_model.selectPlaneForStages("");
        auto* sortie = open(StagesModel::STAGE_MODE_NORMAL, c.stage);
        ASSERT_NE(sortie, nullptr);
        EXPECT_FALSE(sortie->findElementByIName("icon_2")->isVisible());
        pick(sortie, "plane2");
        EXPECT_EQ(planes_model.getSelectedPlaneForStages(), "plane2");
        EXPECT_TRUE(sortie->findElementByIName("icon_2")->isVisible());
        // The chosen row trades its attack button for the selected mark, so it can't be chosen
        // twice.
        EXPECT_TRUE(enabled(row(sortie, "plane2"), "Image_selected"));
        EXPECT_FALSE(enabled(row(sortie, "plane2"), "Button_attack"));
        EXPECT_EQ(forceColor(sortie), c.colour);
        click(sortie, "Btn_attack");
        // The question appears just for the plane that is too weak. It is cancelled next, so that
        // row must add no start request.
        EXPECT_EQ(questionDialog() != nullptr, c.asks);
        if (questionDialog()) questionDialog()->cancel();
        sortie->RemoveSelf();
        settle();
    }
    // The count runs over both rows: one start from c1_1, none from the cancelled c1_2. The wait
    // sees the first request arrive, and settle() then gives a wrong second one time to show up.
    EXPECT_TRUE(until([&] { return sent(20101) == 1; }));
    settle();
    EXPECT_EQ(sent(20101), 1) << "only the strong enough plane started at once";
}

TEST_F(SortieTest, WithoutAPlaneTheStartIsRefused)
{
    auto* sortie = open(StagesModel::STAGE_MODE_NORMAL, "c1_1");
    ASSERT_NE(sortie, nullptr);
    // Both start buttons go through the same refusal, so two clicks leave two equal tips.
    click(sortie, "Btn_attack");
    click(sortie, "btn_next");
    EXPECT_EQ(tips(), (std::vector<std::string>{"请选择出战战机", "请选择出战战机"}));
    // A chosen plane is dropped again through the middle slot.
    pick(sortie, "plane1");
    click(sortie, "Panel_2");
    // An empty name stands for no plane, the same value that clears the choice in other tests.
    EXPECT_EQ(planes_model.getSelectedPlaneForStages(), "");
    // A request would arrive with some delay, so the zero count is read after things have come to
    // rest.
    settle();
    EXPECT_EQ(sent(20101), 0);
}

TEST_F(SortieTest, TheLowForceQuestionStartsOnOk)
{
    auto* sortie = open(StagesModel::STAGE_MODE_NORMAL, "c1_2");
    ASSERT_NE(sortie, nullptr);
    pick(sortie, "plane1");
    // The reply is ready before the question is answered, because the request goes out on OK and
    // not on the attack click.
    answer(20101, "times: 1 checkCode: 77 cdEndTime: 0 nextDiamond: 0");
    click(sortie, "Btn_attack");
    EXPECT_EQ(question(), "您当前选择的战机战斗力过低，是否出战？");
    questionDialog()->trigger();
    ASSERT_TRUE(until([] { return battlePushed(); }));
    EXPECT_EQ(lastRequest(20101), "stageId: \"c1_2\" planeGroup: \"plane1\" extra: \"\"");
    // The check code of the reply is kept in the stage data, so 77 here shows that the reply was
    // applied and not merely awaited.
    EXPECT_EQ(StagesVarData::getInstance()->stageCheckCode, 77);
}

TEST_F(SortieTest, EachModeSendsItsStartBeforeTheBattle)
{
    struct Case {
        int mode;
        const char* stage;
        int command; // 0: none
        const char* reply;
        bool pushed;
        const char* tip;
    } cases[] = {
        {StagesModel::STAGE_MODE_NORMAL, "c1_1", 20101, "times: 1 checkCode: 1 cdEndTime: 0 nextDiamond: 0", true,
         nullptr},
        {StagesModel::STAGE_MODE_GILD, "g1_1", 30024,
         "bossStage { stageId: 'g1_1' surplusBlood: 40 totalBlood: 100 } checkCode: 2", true, nullptr},
        {StagesModel::STAGE_MODE_GILD, "g1_1", 30024,
         "bossStage { stageId: 'g1_1' surplusBlood: 0 totalBlood: 100 } checkCode: 3", false, "BOSS已被击杀"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Each row needs a fresh scene: a battle or a tip left by the row before would end the
        // wait below at once.
        restartScene();
        auto* sortie = open(c.mode, c.stage);
        ASSERT_NE(sortie, nullptr);
        // The plane is put straight into the model, after the screen has opened, so the row tap is
        // not part of this test.
        planes_model.selectPlaneForStages("plane1");
        if (c.command) answer(c.command, c.reply);
        // Two rows send 30024, so the check is for one more request than before and not for a
        // total.
        const int before = sent(c.command);
        click(sortie, "Btn_attack");
        // (the tips fade within seconds: look as soon as the reply is applied)
        ASSERT_TRUE(until([&] { return battlePushed() || lastTip() != "<none>"; }));
        EXPECT_EQ(sent(c.command), before + 1);
        // A good reply is not enough in the guild mode. With surplusBlood 40 the battle opens,
        // with 0 the boss is already dead, so the request was sent but a tip takes the battle's
        // place.
        EXPECT_EQ(battlePushed(), c.pushed);
        if (c.tip) {
            EXPECT_EQ(lastTip(), c.tip);
        }
        sortie->RemoveSelf();
        settle();
    }
}

TEST_F(SortieTest, EndlessSlotsTakeThreePlanesAndStartWithTheirNames)
{
    // The fourth plane is owned before the model is reset and initialised, and both come before
    // the screen makes its rows.
    ItemsVarData::getInstance()->getItem("plane4") = 1;
    planes_model.reset();
    planes_model.init();
    auto* sortie = open(StagesModel::STAGE_MODE_ENDLESS, nullptr);
    ASSERT_NE(sortie, nullptr);
    EXPECT_TRUE(visible(sortie, "Panel_endless"));
    EXPECT_FALSE(visible(sortie, "Panel_level"));
    EXPECT_TRUE(visible(sortie, "Label_txt_2"));
    click(sortie, "Btn_attack");
    EXPECT_EQ(lastTip(), "请选择出战战机") << "the single-plane start never flies in endless mode";
    // The slots fill in the order of the taps. The fourth tap finds all three taken, so it gives a
    // tip and replaces nothing.
    for (const char* plane : {"plane1", "plane3", "plane2", "plane4"}) pick(sortie, plane);
    EXPECT_EQ(lastTip(), "只允许选择3架战机出战");
    EXPECT_EQ(planes_model.getSelectedPlanesForEndless(), (std::vector<std::string>{"plane1", "plane3", "plane2"}));
    EXPECT_TRUE(sortie->findElementByIName("icon_3")->isVisible());
    EXPECT_TRUE(visible(sortie, "zhanji_jiantou_01"));
    // Tapping a slot empties it.
    click(sortie, "Panel_2");
    // The model counts slots from zero and the panels from one, so Panel_2 is slot 1. The plane in
    // the third slot stays where it is.
    EXPECT_EQ(planes_model.getSelectedPlanesForEndless(1), "");
    EXPECT_FALSE(sortie->findElementByIName("icon_2")->isVisible());
    answer(20107, "checkCode: 9 cdEndTime: 0");
    click(sortie, "btn_next");
    ASSERT_TRUE(until([] { return battlePushed(); }));
    // Empty slots are left out of the request: plane1, nothing, plane2 goes out as two planeGroup
    // entries in slot order.
    EXPECT_EQ(lastRequest(20107), "planeGroup: \"plane1\" planeGroup: \"plane2\"");
}

TEST_F(SortieTest, TheStagePowerIsHiddenOnlyForExploration)
{
    // Both stages open in the normal mode, so it is the kind of the stage, and not the mode, that
    // hides the power of x1_1.
    for (const auto& c : {std::make_pair("c1_1", true), std::make_pair("x1_1", false)}) {
        SCOPED_TRACE(c.first);
        auto* sortie = open(StagesModel::STAGE_MODE_NORMAL, c.first);
        ASSERT_NE(sortie, nullptr);
        EXPECT_EQ(visible(sortie, "Label_stage_force"), c.second);
        sortie->RemoveSelf();
        frames(1);
    }
}

TEST_F(SortieTest, HoldingAnEndlessSlotsDeadSkillPanelShowsItsPlanesTip)
{
    auto* sortie = open(StagesModel::STAGE_MODE_ENDLESS, nullptr);
    ASSERT_NE(sortie, nullptr);
    // The first pick goes to slot 1, so the panel named after plane1 now stands for plane2. The
    // panel names count slots, not planes.
    pick(sortie, "plane2");
    EXPECT_TRUE(enabled(sortie, "Panel_plane1_dead_skill"));
    EXPECT_FALSE(enabled(sortie, "Panel_plane2_dead_skill")) << "slot 2 is empty";
    engine::ui::Widget* panel = sortie->findWidgetByName("Panel_plane1_dead_skill");
    // The touch is sent in its two halves so the tip can be examined while the finger is down.
    sortie->onWidgetTouchEvent(panel, engine::ui::TouchEventType::Began);
    // This check is fatal because the next line takes element 0, which an empty list would not
    // have.
    ASSERT_EQ(inWorld("uic/info_tip_plane_dead_skill").size(), 1u);
    auto* tip = dynamic_cast<UIElement*>(inWorld("uic/info_tip_plane_dead_skill")[0]);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getModel(), planes_model.getPlane("plane2"));
    sortie->onWidgetTouchEvent(panel, engine::ui::TouchEventType::Ended);
    // The tip does not have to vanish at once on release, so it gets thirty frames to go.
    frames(30);
    EXPECT_TRUE(inWorld("uic/info_tip_plane_dead_skill").empty());
}

TEST_F(SortieTest, PrewarPropsSetTheEndlessModifiersFromTheirTypeParameter)
{
    struct Case {
        const char* item;
        int p;
        bool applied;
        int sprint, death;
        float blessing, score, money;
    } cases[] = {
        {"prewar_sprint01", 3, true, 3, 0, 0, 0, 0},
        {"prewar_death02", 2, true, 0, 2, 0, 0, 0},
        {"prewar_blessing01", 50, true, 0, 0, 50 / 100.0f, 0, 0},
        {"prewar_score01", 30, true, 0, 0, 0, 30 / 100.0f, 0},
        {"prewar_money03", 25, true, 0, 0, 0, 0, 25 / 100.0f},
        {"prewar_score", 30, false, 0, 0, 0, 0, 0}, // the suffix is missing: another prop
        {"other_item01", 5, false, 0, 0, 0, 0, 0},
        {"p", 5, false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // A reference to the run kept in stages_model, which is where applyPrewarProp() writes. It
        // is reset for each row, so a value from the last prop cannot pass for this one's.
        EndlessStageModel& run = stages_model.endlessStage;
        run.reset();
        // The function is static and needs no screen. It returns whether the name was recognised,
        // and a refused name such as "p" must leave all five values at zero.
        EXPECT_EQ(PlaneSelectForAttackElement::applyPrewarProp(c.item, c.p), c.applied);
        EXPECT_EQ(run.sprintParam, c.sprint);
        EXPECT_EQ(run.deathSprints, c.death);
        // The rates are fractions of a percentage, 50 giving 0.5. The table writes 50 / 100.0f so
        // that this exact float comparison meets the same division.
        EXPECT_EQ(run.blessingRate, c.blessing);
        EXPECT_EQ(run.scoreRate, c.score);
        EXPECT_EQ(run.moneyRate, c.money);
    }
}

TEST_F(SortieTest, DeadPlanesAreGreyAndRefused)
{
    struct Case {
        int mode;
        const char* dead;
    } cases[] = {{StagesModel::STAGE_MODE_GILD, "plane2"}, {StagesModel::STAGE_MODE_GHOST, "plane3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each mode has its own record of dead planes: this list for guild bosses, a table in the
        // Lua model for ghosts.
        StagesVarData::getInstance()->gildUsedPlanes = {"plane2"};
        LuaCaller::callLuaModuleFunc<bool>("ghost.ghostModel", "is_plane_dead", std::string()); // loads it
        lua("lua.ghost.ghostModel.dead = { plane3 = true }");
        // The single choice is cleared, so the check after the refused tap cannot see an older
        // plane.
        planes_model.selectPlaneForStages("");
        stages_model.setCurrStageMode(StagesModel::STAGE_MODE_GHOST);
        // A dead plane left in a ghost slot goes when the screen opens.
        planes_model.selectPlaneForEndless("plane3");
        auto* sortie = open(c.mode, c.mode == StagesModel::STAGE_MODE_GILD ? "g1_1" : nullptr);
        ASSERT_NE(sortie, nullptr);
        if (c.mode == StagesModel::STAGE_MODE_GHOST) {
            EXPECT_FALSE(planes_model.getHasSelectPlaneForEndless());
        }
        PlaneListItemForAttack* deadRow = row(sortie, c.dead);
        ASSERT_NE(deadRow, nullptr);
        EXPECT_TRUE(deadRow->isDead());
        EXPECT_FALSE(row(sortie, "plane1")->isDead());
        frames(1);
        // The row of a dead plane keeps its button, and the tap is answered with a tip without any
        // choice being made.
        click(deadRow, "Button_attack");
        EXPECT_EQ(lastTip(), "战机已阵亡");
        EXPECT_FALSE(planes_model.getHasSelectPlaneForStages());
        EXPECT_FALSE(planes_model.getHasSelectPlaneForEndless());
        sortie->RemoveSelf();
        frames(1);
    }
}

TEST_F(SortieTest, GhostModeStartsWithoutARequest)
{
    auto* sortie = open(StagesModel::STAGE_MODE_GHOST, nullptr);
    ASSERT_NE(sortie, nullptr);
    // Ghost mode takes its planes through btn_next as endless does, but shows neither the arrow
    // nor the dead skill panels.
    EXPECT_FALSE(visible(sortie, "zhanji_jiantou_01"));
    EXPECT_FALSE(enabled(sortie, "Panel_plane1_dead_skill"));
    pick(sortie, "plane1");
    click(sortie, "btn_next");
    // No until() is needed: without a request the battle is pushed within the click itself.
    EXPECT_TRUE(battlePushed());
    // The wait gives a start request of the endless kind time to appear before it is counted as
    // absent.
    settle();
    EXPECT_EQ(sent(20107), 0);
}

} // namespace
