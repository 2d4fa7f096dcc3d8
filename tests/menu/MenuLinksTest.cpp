// Where the menu's buttons and the item sources' taps lead, by the name of
// the screen asked for. These change the running scene, so they come last.
#include <gtest/gtest.h>

#include "System/UI/ItemSourceElement.h"
#include "System/UI/MainMenuElement.h"
#include "menu/MenuFixture.h"

namespace {

using MenuLinksTest = MenuTest;

TEST_F(MenuLinksTest, AButtonLeadsToItsScreenByName)
{
    auto* m = screen<MainMenuElement>("scenes/mainMenu");
    frames(2); // the buttons' watchers listen from the second frame
    ASSERT_NE(m, nullptr);
    click(m, "Button_hangar");
    frames(2);
    EXPECT_EQ(BaseElement::getTopScene().name, "scenes/planeSelect");
}

TEST_F(MenuLinksTest, ATapOnAStageOpensItInTheNormalMode)
{
    stages_model.setCurrStageMode(StagesModel::STAGE_MODE_ENDLESS);
    ItemSourceElement* e = sourceList({"stage1_1", "src_charge"});
    ASSERT_NE(e, nullptr);
    e->onClicked("stage1_1");
    frames(2);
    EXPECT_EQ(stages_model.getCurrStageMode(), StagesModel::STAGE_MODE_NORMAL);
    EXPECT_EQ(stages_model.getCurrStageModel(), stages_model.getStage("stage1_1"));
    EXPECT_EQ(BaseElement::getTopScene().name, "uic/stageInfo");
}

TEST_F(MenuLinksTest, ASystemSourceTapRunsItsJumpCall)
{
    ItemSourceElement* e = sourceList({"src_charge"});
    ASSERT_NE(e, nullptr);
    e->onClicked("src_charge");
    frames(2);
    EXPECT_EQ(BaseElement::getTopScene().name, "scenes2/chargeScene");
}

} // namespace
