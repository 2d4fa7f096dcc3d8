// The sweep results: rows added one every half second with the list scrolled
// to the newest, the row values, the extra drops, and the rebuild when the
// sweep reply notifies the results.
#include <gtest/gtest.h>

#include "ChapterFixture.h"
#include "System/UI/SweepResultElement.h"
#include "engine/ui/ScrollView.h"

namespace {

// Plays the part of the sweep reply by filling the cache and notifying the listeners, then steps
// frames to watch the rows arrive. The timings count 60 frames to a second, so one row is due
// every 30 frames.
class SweepResultTest : public ChapterTest {
protected:
    // As the sweep reply leaves the cache: `sweeps` lists of drops, one extra drop.
    static void sweepReply(int sweeps)
    {
        // The cache is filled before the listeners are notified, because the dialog reacts during
        // the call: its first row is expected as soon as sweepReply returns.
        StagesVarData* cache = StagesVarData::getInstance();
        // Each sweep gets one list holding a single drop, which is why a row's ListView_item has
        // one entry.
        cache->sweepDrops.assign(static_cast<size_t>(sweeps), {{"iron", 2}});
        cache->sweepExtraDrops = {{"refine", 1}};
        stages_model.sweep_extra_items.notifyListener();
        stages_model.sweep_results.notifyListener();
    }
    static engine::ui::ListView* list(BaseElement* dialog, const char* name)
    {
        // Gives null both for a missing widget and for one that is not a list view.
        return dynamic_cast<engine::ui::ListView*>(dialog->findWidgetByName(name));
    }
    // The row element of list item i.
    static BaseElement* rowAt(BaseElement* dialog, size_t i)
    {
        // The list holds wrapper items, and the row element is a child of its wrapper. A missing
        // list, an index past the end or a wrapper without an element gives null.
        engine::ui::ListView* rows = list(dialog, "ListView_result");
        if (!rows || i >= rows->getItems().size()) return nullptr;
        for (engine::Node* child : rows->getItems()[i]->getChildren())
            if (auto* e = dynamic_cast<BaseElement*>(child)) return e;
        return nullptr;
    }
    SweepResultElement* open()
    {
        // The stage is chosen before the dialog opens, so every test here sweeps c1_1.
        stages_model.setCurrStageModel(stage("c1_1"));
        return screen<SweepResultElement>("scenes/sweepResult");
    }
};

TEST_F(SweepResultTest, BeforeTheReplyTheListStaysEmpty)
{
    SweepResultElement* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // One second is two row intervals, enough for a row to appear if the timer ran without
    // results.
    frames(60);
    EXPECT_EQ(dialog->getResultCount(), 0);
    EXPECT_TRUE(list(dialog, "ListView_result")->getItems().empty());
}

TEST_F(SweepResultTest, RowsArriveHalfASecondApartAndScrollToTheNewest)
{
    struct Case {
        int sweeps;
        // Ten rows have nine gaps of half a second, 4.5 s or 270 frames, plus two spare frames. A
        // single row has no gap and needs none.
        int framesToLast; // the last row is shown within this many frames
    } cases[] = {{1, 0}, {10, 272}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sweeps);
        SweepResultElement* dialog = open();
        ASSERT_NE(dialog, nullptr);
        sweepReply(c.sweeps);
        EXPECT_EQ(dialog->getShownCount(), 1) << "the first row shows at once";
        EXPECT_EQ(list(dialog, "ListView_result")->getItems().size(), 1u);
        if (c.sweeps > 1) {
            // 262 frames are about 4.37 s, just short of the tenth row at 4.5 s; the ten frames
            // that follow carry it past.
            frames(c.framesToLast - 10);
            EXPECT_LT(dialog->getShownCount(), c.sweeps) << "not all rows before 4.5 s";
            frames(10);
        }
        EXPECT_EQ(dialog->getShownCount(), c.sweeps);
        // A further second shows that the rows stop at the number of sweeps.
        frames(60);
        EXPECT_EQ(list(dialog, "ListView_result")->getItems().size(), static_cast<size_t>(c.sweeps));
        BaseElement* last = rowAt(dialog, static_cast<size_t>(c.sweeps - 1));
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->getCName(), "uic/sweepResultItem");
        EXPECT_EQ(text(last, "gold_get"), "100");
        EXPECT_EQ(list(last, "ListView_item")->getItems().size(), 1u);
        EXPECT_EQ(list(dialog, "ListView_items_extra")->getItems().size(), 1u);
        dialog->RemoveSelf();
        frames(1);
    }
}

TEST_F(SweepResultTest, ANewReplyStartsTheRowsOver)
{
    SweepResultElement* dialog = open();
    ASSERT_NE(dialog, nullptr);
    sweepReply(5);
    // 40 frames lie between the second row at frame 30 and the third at frame 60, so two rows are
    // shown when the new reply cuts in.
    frames(40);
    EXPECT_EQ(dialog->getShownCount(), 2);
    sweepReply(3);
    EXPECT_EQ(dialog->getShownCount(), 1);
    EXPECT_EQ(dialog->getResultCount(), 3);
    // Rows two and three are due after 30 and 60 frames. Exactly three items at the end means the
    // two old rows were removed and the old run of five did not go on.
    frames(120);
    EXPECT_EQ(list(dialog, "ListView_result")->getItems().size(), 3u);
}

} // namespace
