// Red-dot slots as the server's side lists and the markers see them: the menu
// slot derived from slots 0 to 2, moved and removed markers, unknown names,
// and the "charge" slot, which queues a top-up result query behind the reply's
// completion instead of being stored.

#include "support/ServiceTestSupport.h"
#include "System/Model/DepotModel.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/RedDotModel.h"

namespace {

using servicetest::Outcome;
using servicetest::ServiceTest;

class RedDotSlots : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        clearSlots();
    }
    void TearDown() override
    {
        for (int& owner : owners) RedDotModel::showRedDot(&owner, 0, nullptr);
        clearSlots();
        ServiceTest::TearDown();
    }
    static void clearSlots()
    {
        for (int slot = 0; slot < RedDotModel::kSlotCount; ++slot) RedDotModel::setRedDot(slot, false);
    }
    // A marker that logs "<tag>:<0|1>".
    std::function<void(bool)> marker(const std::string& tag)
    {
        return [this, tag](bool on) { seen.push_back(tag + (on ? ":1" : ":0")); };
    }
    int owners[4] = {};
    std::vector<std::string> seen;
};

TEST_F(RedDotSlots, ATaskDotReachesItsMarkersThenTheMenuOnce)
{
    RedDotModel::showRedDot(&owners[0], "task", marker("task"));
    RedDotModel::showRedDot(&owners[1], "menu", marker("menu"));
    seen.clear();
    RedDotModel::setRedDot("task", true);
    EXPECT_EQ((std::vector<std::string>{"task:1", "menu:1"}), seen);
    seen.clear();
    RedDotModel::setRedDot("task", true);
    EXPECT_TRUE(seen.empty());
}

TEST_F(RedDotSlots, TheMenuIsOffOnlyWhenPlanesDailyAndTasksAllAre)
{
    RedDotModel* model = RedDotModel::getInstance();
    RedDotModel::setRedDot(1, true);
    RedDotModel::setRedDot(2, true);
    EXPECT_TRUE(model->getSlot(RedDotModel::kMenuSlot));
    RedDotModel::setRedDot(1, false);
    EXPECT_TRUE(model->getSlot(RedDotModel::kMenuSlot));
    RedDotModel::setRedDot("mail", true); // not one of the three
    RedDotModel::setRedDot(2, false);
    EXPECT_FALSE(model->getSlot(RedDotModel::kMenuSlot));
}

TEST_F(RedDotSlots, MarkersMoveAndLeave)
{
    RedDotModel::showRedDot(&owners[0], "mail", marker("m"));
    RedDotModel::showRedDot(&owners[0], "endless", marker("e")); // moves the registration
    seen.clear();
    RedDotModel::setRedDot("mail", true);
    RedDotModel::setRedDot("endless", true);
    EXPECT_EQ((std::vector<std::string>{"e:1"}), seen);
    RedDotModel::showRedDot(&owners[0], "endless", nullptr);
    seen.clear();
    RedDotModel::setRedDot("endless", false);
    EXPECT_TRUE(seen.empty());
}

TEST_F(RedDotSlots, UnknownNamesChangeNothingAndShowFalseOnce)
{
    RedDotModel::setRedDot("no_such_slot", true);
    for (int slot = 0; slot < RedDotModel::kSlotCount; ++slot) {
        EXPECT_FALSE(RedDotModel::getInstance()->getSlot(slot)) << slot;
    }
    RedDotModel::showRedDot(&owners[2], "no_such_slot", marker("x"));
    EXPECT_EQ((std::vector<std::string>{"x:0"}), seen);
    RedDotModel::setRedDot("mail", true);
    EXPECT_EQ(1u, seen.size()); // nothing was registered
    EXPECT_EQ(-1, RedDotModel::getInstance()->getType("Mail"));
}

TEST_F(RedDotSlots, AChargeDotQueriesTheResultAfterTheReplysCompletion)
{
    RedDotModel::showRedDot(&owners[3], "charge", marker("charge"));
    seen.clear();
    peers::SideLists sides;
    sides.items = {{"gold", 500}};
    sides.redDots = {{"charge", true}};
    answer(10009, "", nullptr, sides);
    answer(10101, "result: 'success'");
    ItemsVarData* items = ItemsVarData::getInstance();
    Outcome o;
    DepotModel::getInstance()->openBox("box_1", [&] {
        // The reply's changes are still there, and the query has not gone out.
        o.set(std::to_string(items->itemChanges["gold"]) + " " + (items->itemsChanged.value ? "changed" : "unchanged") +
              " " + std::to_string(server.frameCount()));
    });
    ASSERT_TRUE(waitFor(o));
    EXPECT_EQ("500 changed 1", o.text);
    ASSERT_TRUE(nettest::pumpUntil([this] { return logged("ChargeModel::queryChargeResult done"); }));
    EXPECT_EQ(10101, command(1));
    EXPECT_EQ("orderid: \"\" thirdOrderid: \"\"", request(1));
    // The slot was not stored and its marker not called.
    EXPECT_FALSE(RedDotModel::getInstance()->getSlot(RedDotModel::kChargeSlot));
    EXPECT_TRUE(seen.empty());

    // Switching it off is an ordinary change.
    RedDotModel::getInstance()->addListener(&owners[3], RedDotModel::kChargeSlot, marker("charge"));
    RedDotModel::setRedDot(RedDotModel::kChargeSlot, false);
    EXPECT_TRUE(seen.empty()); // it already was off
    EXPECT_EQ(2u, server.frameCount());
}

} // namespace
