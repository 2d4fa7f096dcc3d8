// The refining screen's steps and refusals, the level-up view's requests, the
// break-up view's old and new values and the source-stone view.
#include <gtest/gtest.h>

#include "support/HangarFixture.h"
#include "System/Model/PlaneSkillModels.h"
#include "System/Model/SourceStoneModel.h"
#include "System/UI/MaterialIcon.h"
#include "System/UI/PlaneRefineElement.h"
#include "System/UI/PlaneViews.h"

namespace {

// Plays the growth screens of a plane against prepared server replies. A test sets the level,
// points and item counts, puts the reply in place before the click that needs it, then compares
// the request text and the tips or labels that follow. The refine screen takes its plane from
// planes_model, so setRefinePlane comes before the screen is opened, while the other views are
// given theirs with setModel and then drawn with updateUi.
class RefineViewsTest : public HangarTest {
protected:
    // Owns the plane at a level with `points` free refine points left.
    PlaneModel* withPoints(const std::string& name, int level, int points)
    {
        own(name, "level: " + std::to_string(level));
        PlaneModel* plane = planes_model.getPlane(name);
        // The level alone decides how many points there are, so the plane is first owned with
        // nothing spent and the surplus is then booked as refineAttack. If the level gave 10 and 4
        // were wanted, 6 would be spent. Asking for more than the level gives would make this
        // negative.
        const int spent = plane->getRefinePoint() - points;
        own(name, "level: " + std::to_string(level) + " refineAttack: " + std::to_string(spent));
        // Reads through the pointer taken before the second own, so it also shows that the model
        // was updated in place. A fatal assertion cannot stand in a function that returns a value.
        EXPECT_EQ(points, plane->getRefinePoint());
        return plane;
    }
};

TEST_F(RefineViewsTest, ABatchRefineTakesTenStepsOrTheFreePoints)
{
    // The result is the smaller of the free points and ten: 9 stays 9, while 25 is cut to 10.
    const struct {
        int points;
        int steps;
    } cases[] = {{0, 0}, {1, 1}, {4, 4}, {9, 9}, {10, 10}, {25, 10}};
    for (const auto& c : cases) EXPECT_EQ(c.steps, PlaneRefineElement::batchSteps(c.points)) << c.points;
}

TEST_F(RefineViewsTest, RefineSendsItsStepsOrLeadsToWhatIsMissing)
{
    PlaneModel* plane = withPoints("plane1", 2, 4);
    planes_model.setRefinePlane(plane);
    auto* refine = screen<PlaneRefineElement>("scenes/planeRefine");
    ASSERT_NE(refine, nullptr);
    EXPECT_EQ(plane, refine->getPlaneModel());

    // No refine items: their sources, with the count one refine needs.
    setCount("gold", 1000000);
    // Gold is plentiful, so the refine item is the only thing lacking and the source scene can
    // only be about that.
    setCount("refine", 0);
    click(refine, "btn_refine");
    EXPECT_EQ(0, sent(20004));
    EXPECT_EQ(1u, inWorld("scenes/planeFragmentSource").size());

    setCount("refine", 1000);
    // The screen is already open, so it is told to read the new stock before the next click.
    refine->updateRefineCount();
    // The reply carries the plane's refined totals: four more attack points.
    const int attack = PlanesVarData::getInstance()->getPlane("plane1").refineAttack.value + 4;
    reply(20004, "refineAttack: " + std::to_string(attack));
    click(refine, "btn_refine1");
    // Waits for the tip and not for the request, because success is reported only once the reply
    // is in. The earlier click left no tip that could end this wait too soon.
    ASSERT_TRUE(until([&] { return !tips().empty(); }));
    // Four free points are below the batch limit of ten, so the batch button spends them all in
    // one request.
    EXPECT_EQ(lastRequest(20004), "planeid: \"plane1\" times: 4");
    EXPECT_EQ(std::vector<std::string>{"精炼成功！"}, tips());

    // No free points left: both buttons end in the test's tip.
    clearTips();
    withPoints("plane1", 2, 0);
    click(refine, "btn_refine");
    click(refine, "btn_refine1");
    EXPECT_EQ((std::vector<std::string>{"天赋点不足", "天赋点不足"}), tips());
    // Still the one batch request: neither refused click reached the server.
    EXPECT_EQ(1, sent(20004));
}

TEST_F(RefineViewsTest, LevelUpAsksForOneLevelOrAllThePoolCovers)
{
    own("plane1", "level: 1 exp: 0");
    PlaneModel* plane = planes_model.getPlane("plane1");
    auto* view = screen<PlaneLevelUp>("scenes/planeLevelUp");
    ASSERT_NE(view, nullptr);
    view->setModel(plane);
    view->updateUi();

    // An empty pool: the test's tip.
    click(view, "Button_up");
    EXPECT_EQ(std::vector<std::string>{"战机经验不足"}, tips());

    // A pool for three levels and some.
    setCount("exp", plane->getExpNeed() + PlaneModel::getExpTotal(2) + PlaneModel::getExpTotal(3) + 1);
    // The pool pays for level 1 to 2, 2 to 3 and 3 to 4. The 1 left over does not cover a fourth
    // step, so the answer is 3, the number the request below carries.
    ASSERT_EQ(3, plane->getGradeCouldUp());
    reply(20011, "level: 4 exp: 0");
    click(view, "Button_up_more");
    ASSERT_TRUE(until([&] { return sent(20011) == 1 && !NetworkManager::getInstance()->isBusy(); }));
    EXPECT_EQ(lastRequest(20011), "planeid: \"plane1\" levelType: 3");
    reply(20011, "level: 5 exp: 0");
    click(view, "Button_up");
    // Waiting for the new grade means the reply has been applied, not just that the request went
    // out.
    ASSERT_TRUE(until([&] { return plane->getGrade() == 5; }));
    EXPECT_EQ(lastRequest(20011), "planeid: \"plane1\" levelType: 1");
    frames(2);
    // No updateUi is called after the reply, so the view has to refresh its label itself.
    EXPECT_EQ("5", text(view, "Label_grade"));
}

TEST_F(RefineViewsTest, TheBreakUpViewShowsOldAgainstNewAndTheSkillItBrought)
{
    for (int breaks = 1; breaks <= 3; ++breaks) {
        own("plane1", "level: 30 break: " + std::to_string(breaks));
        PlaneModel* plane = planes_model.getPlane("plane1");
        PlanePassiveSkillModel* skill = plane->getBreakSkill();
        // The layout depends on the model: a break that brought a skill has its own scene with the
        // skill's widgets.
        auto* view = screen<PlaneBreakUp>(skill ? "scenes/planeBreakUpSkill" : "scenes/planeBreakUp");
        ASSERT_NE(view, nullptr);
        view->setModel(plane);
        view->updateUi();
        EXPECT_EQ(Util::createString("%d", plane->attack.get()), text(view, "Label_attack")) << breaks;
        EXPECT_EQ(Util::createString("%d", plane->attack_before_break.get()), text(view, "Label_attack_old"));
        // Without a skill its widgets stay as the layout has them.
        EXPECT_EQ(skill ? skill->getDisplayName() : std::string(), text(view, "Label_skill_name")) << breaks;
        auto* old = dynamic_cast<MaterialIcon*>(view->findElementByIName("planeIcon_old"));
        ASSERT_NE(old, nullptr);
        auto* frame = dynamic_cast<engine::ui::ImageView*>(old->findWidgetByName("image_grade_frame"));
        ASSERT_NE(frame, nullptr);
        // The old icon keeps the frame of one break earlier: after break 1 it shows grade 0, after
        // break 3 grade 2.
        EXPECT_EQ(ItemsModel::getIconGradePath(breaks - 1), frame->getTextureName()) << breaks;
        // Removed so that the next pass opens its view without this one still in place.
        view->RemoveSelf();
    }
}

TEST_F(RefineViewsTest, TheSourceStoneViewShowsItsStone)
{
    SourceStoneModel* stone = planes_model.getPlane("plane1")->getSourceStone();
    ASSERT_NE(stone, nullptr);
    auto* view = screen<SourceStoneElement>("scenes/sourceStone");
    ASSERT_NE(view, nullptr);
    view->setModel(stone);
    view->updateUi();
    EXPECT_EQ(stone->getDisplayName(), text(view, "Label_stone_name"));
    EXPECT_EQ(stone->getRestrainDesc(), text(view, "Label_restrain"));
    EXPECT_EQ(stone->getRestrainedDesc(), text(view, "Label_restrained"));
    engine::ui::Widget* panel = view->findWidgetByName("Panel_stone");
    ASSERT_NE(panel, nullptr);
    // Exactly one child: the stone was put into its panel, and drawing did not add it twice.
    EXPECT_EQ(1u, panel->getChildren().size());
}

} // namespace
