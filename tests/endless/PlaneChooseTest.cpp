// The explorer plane choice: rows of free and cooling planes, the 0.5 s
// count-down with its single refresh, and the choice that begins an
// exploration and closes the dialog.
#include <gtest/gtest.h>

#include "Base/App/FileCache.h"
#include "EndlessFixture.h"
#include "System/Model/ExploreModel.h"
#include "System/Model/PlaneModel.h"
#include "System/Model/PlanesModel.h"
#include "System/Screens/PlaneChooseDialog.h"
#include "System/UI/MaterialIcon.h"

// Puts plane lists straight into the ExploreModel singleton, opens the dialog on them and checks
// its rows, timers and requests as time advances. The list is shared state, so it is emptied
// before and after each test. open() fills it before the dialog is created and sets the begin
// callback before show(), whose argument comes back as the star index of the choice. Cooldowns are
// absolute end times based on kNow, with 0 for a free plane.
class PlaneChooseTest : public EndlessTest {
protected:
    void SetUp() override
    {
        // Before the live Refs are counted: the shaders and the model singleton.
        FileCache::cacheShader();
        // Created here because an object first made during a test and kept afterwards would raise
        // the live count.
        ExploreModel::getInstance();
        EndlessTest::SetUp();
        ExploreModel::getInstance()->planes.clear();
    }
    void TearDown() override
    {
        ExploreModel::getInstance()->planes.clear();
        EndlessTest::TearDown();
    }
    // The dialog shown for planet 2 over these planes (name, cooldown end).
    PlaneChooseDialog* open(const std::vector<ExploreModel::Plane>& planes)
    {
        // The list must be in place before show(), since open() passes the planes in no other way.
        ExploreModel::getInstance()->planes = planes;
        auto* dialog = screen<PlaneChooseDialog>("uic/PlaneChooseDialog");
        if (!dialog) return nullptr;
        dialog->beginCallback = [this] { ++begun; };
        dialog->show(2);
        return dialog;
    }
    static engine::ui::Widget* rowWidget(PlaneChooseDialog* dialog, int i, const char* name)
    {
        return engine::ui::Widget::seekWidgetByName(listOf(dialog, "listView_plane")->getItem(i), name);
    }
    // Counts the callbacks, so a test can tell one begin from none or from several.
    int begun = 0;
};

TEST_F(PlaneChooseTest, TimeTexts)
{
    // 3725 is 1 * 3600 + 2 * 60 + 5, hence 01:02:05. Hours neither wrap at 24 nor stop at two
    // digits, and a negative time is shown as zero.
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"}, {59, "00:00:59"}, {3725, "01:02:05"}, {360000, "100:00:00"}, {-5, "00:00:00"}};
    for (const Case& c : cases) EXPECT_EQ(PlaneChooseDialog::timeintostr(c.seconds), c.text) << c.seconds;
}

TEST_F(PlaneChooseTest, FreePlanesCanBeChosenCoolingOnesShowTheirCountDown)
{
    const int now = static_cast<int>(kNow);
    PlaneChooseDialog* dialog = open({{0, "plane1"}, {now + 3725, "plane2"}, {now - 5, "plane3"}});
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(rowCount(dialog, "listView_plane"), 3);
    ASSERT_EQ(dialog->getRowTimers().size(), 3u);
    // A cooldown that ended five seconds ago still shows its labels at zero and cannot be touched.
    // Just an end time of 0 makes a plane free, so an ended one stays blocked until a new list
    // says otherwise.
    struct Case {
        const char* plane;
        bool labels;
        const char* time;
        bool touchable;
    } cases[] = {
        {"plane1", false, nullptr, true}, {"plane2", true, "01:02:05", false}, {"plane3", true, "00:00:00", false}};
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.plane);
        EXPECT_EQ(rowWidget(dialog, i, "label_time1")->isVisible(), c.labels);
        EXPECT_EQ(rowWidget(dialog, i, "label_time2")->isVisible(), c.labels);
        if (c.time) {
            EXPECT_EQ(textOf(rowWidget(dialog, i, "label_time1")), c.time);
        }
        // The choose button is named after its plane.
        engine::ui::Widget* button = rowWidget(dialog, i, c.plane);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isTouchEnabled(), c.touchable);
        // Comparing the two conditions checks both directions: grey when blocked, and not grey
        // when free.
        EXPECT_EQ(button->getShaderKey() == "grey_scale", !c.touchable);
        auto* icon = elementIn<MaterialIcon>(rowWidget(dialog, i, "panel_planeIcon"));
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(icon->getItem(), nullptr);
        EXPECT_EQ(icon->getItem()->name, c.plane);
        // The name is compared just for planes that planes_model knows.
        if (PlaneModel* model = planes_model.getPlane(c.plane)) {
            EXPECT_EQ(textOf(rowWidget(dialog, i, "label_planeName")), model->getDisplayName());
        }
    }
}

TEST_F(PlaneChooseTest, TheCountDownTicksAndAnEndedOneAsksOnceForTheList)
{
    const int now = static_cast<int>(kNow);
    // The reply is held back, so the refresh stays pending and no new list replaces the rows while
    // the ticks are checked.
    server.setSticky(20308, peers::Answer::stall());
    PlaneChooseDialog* dialog = open({{now + 3725, "plane2"}, {now + 2, "plane3"}, {now + 2, "plane4"}});
    ASSERT_NE(dialog, nullptr);
    seconds(1);
    EXPECT_EQ(textOf(rowWidget(dialog, 0, "label_time1")), "01:02:04");
    EXPECT_EQ(textOf(rowWidget(dialog, 1, "label_time1")), "00:00:01");
    EXPECT_EQ(sent(20308), 0);
    seconds(1); // both short cooldowns end in the same tick
    until([&] { return sent(20308) > 0; });
    // Two more seconds are four ticks with two ended rows, yet the pending refresh must hold back
    // a second request.
    seconds(2);
    EXPECT_EQ(sent(20308), 1);
    EXPECT_TRUE(dialog->isRefreshPending());
    // The other plane's count-down goes on meanwhile.
    EXPECT_EQ(textOf(rowWidget(dialog, 0, "label_time1")), "01:02:01");
}

TEST_F(PlaneChooseTest, TheRefreshReplyRebuildsEveryRow)
{
    const int now = static_cast<int>(kNow);
    // The reply names plane3 before plane1, and row 0 is expected to be plane3, so rows follow the
    // order of the reply.
    answer(20308, "planes { planeid: 'plane3' cdTime: 0 } planes { planeid: 'plane1' cdTime: 0 }");
    // Already ended, so the dialog asks for the list without a wait for a count-down.
    PlaneChooseDialog* dialog = open({{now - 1, "plane3"}});
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(until([&] { return rowCount(dialog, "listView_plane") == 2; }));
    EXPECT_FALSE(dialog->isRefreshPending());
    EXPECT_TRUE(rowWidget(dialog, 0, "plane3")->isTouchEnabled());
    EXPECT_FALSE(rowWidget(dialog, 0, "label_time1")->isVisible());
    // The star index must survive the rebuild because the choice request carries it.
    EXPECT_EQ(dialog->getStarIndex(), 2);
}

TEST_F(PlaneChooseTest, AnEmptyListHasNoRowsAndAsksNothing)
{
    PlaneChooseDialog* dialog = open({});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(rowCount(dialog, "listView_plane"), 0);
    seconds(2);
    // Looks at all traffic, so a request of another kind would fail the test too.
    EXPECT_TRUE(server.frames().empty());
}

TEST_F(PlaneChooseTest, OnlyAnEndedTouchChoosesAndTheReplyClosesTheDialog)
{
    // The second plane is touched, so a request that simply took the first one would be noticed.
    PlaneChooseDialog* dialog = open({{0, "plane1"}, {0, "plane2"}});
    ASSERT_NE(dialog, nullptr);
    touchButton(rowWidget(dialog, 1, "plane2"), false);
    frames(5);
    EXPECT_EQ(sent(20301), 0);

    answer(20301, "");
    touchButton(rowWidget(dialog, 1, "plane2"), true);
    ASSERT_TRUE(until([&] { return begun == 1; }));
    EXPECT_EQ(lastRequest(20301), "starIndex: 2 planeid: \"plane2\"");
    // The dialog must already be gone when the callback has been counted; no further frames are
    // requested.
    EXPECT_TRUE(inWorld("uic/PlaneChooseDialog").empty());
}

TEST_F(PlaneChooseTest, ARefusedBeginKeepsTheDialogOpen)
{
    PlaneChooseDialog* dialog = open({{0, "plane1"}});
    ASSERT_NE(dialog, nullptr);
    server.script(20301, peers::Answer::error(5003, "失败"));
    touchButton(rowWidget(dialog, 0, "plane1"), true);
    ASSERT_TRUE(until([&] { return !serverTips.empty(); }));
    // The tip proves that the refusal arrived; these frames would reveal a late close or callback.
    frames(5);
    EXPECT_EQ(begun, 0);
    EXPECT_EQ(inWorld("uic/PlaneChooseDialog").size(), 1u);
}
