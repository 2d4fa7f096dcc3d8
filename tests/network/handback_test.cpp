// The hand-back of a successful reply: item counts, red dots and notices are
// applied on the game thread, in reply order, before the completion runs.

#include "support/NetTestSupport.h"

#include <climits>

#include "Base/Data/Tables/GameData.h"
#include "System/GameSetup.h"
#include "engine/platform/FileUtils.h"

#include "System/Model/ItemModel.h"
#include "System/Model/ItemsVarData.h"
#include "System/Network/protobuf/Player.pb.h"
#include "System/Model/RedDotModel.h"

namespace {

using nettest::NetFixture;
using nettest::pumpFor;
using nettest::pumpUntil;
using peers::Answer;

// Serves the bundled content pack's static data, with the item table replaced
// by a fixture that holds only "wing".
class HandBackTest : public NetFixture {
protected:
    // The old asset root and search paths are saved before they are replaced, as TearDown puts
    // them back. The new paths must be in place before the static data is loaded below.
    void SetUp() override
    {
        NetFixture::SetUp();
        GameSetup::installSeams(); // the side lists reach the models
        engine::FileUtils* files = engine::FileUtils::getInstance();
        m_oldRoot = files->getAssetRoot();
        m_oldPaths = files->getSearchPaths();
        files->setSearchPaths({std::string(VIRETH_TEST_DATA_DIR) + "/fixtures/handback"});
        files->setAssetRoot(std::string(VIRETH_SOURCE_DIR) + "/assets");
        // Tables loaded by an earlier test would otherwise stay in the shared instance. The reset
        // drops them, so that preloadData reads through the fixture path just set.
        GameData::getInstance()->reset();
        GameData::getInstance()->preloadData();
        // The red dots live in a shared model that outlasts a test. Starting from off makes the
        // later switch to on a real change.
        RedDotModel::setRedDot("mail", false);
        RedDotModel::setRedDot("task", false);
    }
    void TearDown() override
    {
        // The callback registered for "mail" captures this. Passing a null callback for the same
        // owner and slot takes it back before the fixture is destroyed.
        RedDotModel::showRedDot(this, "mail", nullptr);
        // The static data goes while the fixture paths are still set, so a later user does not
        // keep the small item table.
        GameData::getInstance()->reset();
        engine::FileUtils::getInstance()->setAssetRoot(m_oldRoot);
        engine::FileUtils::getInstance()->setSearchPaths(m_oldPaths);
        NetFixture::TearDown();
    }

private:
    std::string m_oldRoot;
    std::vector<std::string> m_oldPaths;
};

// Listeners on the models, the push backend and the waiting tip all write to one event log.
// Comparing the whole log therefore proves the order between the different kinds of side list, and
// not just each result by itself.
TEST_F(HandBackTest, SideListsAreAppliedInOrderBeforeTheCompletion)
{
    ItemsVarData* items = ItemsVarData::getInstance();
    // The starting count is set before the listener is added, so this assignment does not show up
    // in the log.
    items->getItem("gold") = 100;
    items->getItem("gold").addListener(
        [this](int old) {
            // The listener receives the old count and reads the new one from the model, which
            // shows that the model is already updated when listeners run.
            log("gold:" + std::to_string(old) + "->" +
                std::to_string(ItemsVarData::getInstance()->getItemCount("gold")));
        },
        1);
    items->itemsChanged.addListener([this](bool old) { log(std::string("changed:") + (old ? "1" : "0")); }, 1);
    RedDotModel::showRedDot(this, "mail", [this](bool on) { log(std::string("mail:") + (on ? "1" : "0")); });
    // Anything logged while the listeners were being set up is dropped, so the log starts with the
    // connection.
    events.clear();

    peers::SideLists sides;
    // Gold comes twice on purpose. It goes from 100 to 150 and then to 170, and the recorded
    // change is that of the last step, 170 - 150 = 20, not the total of 70.
    sides.items = {{"gold", 150}, {"diamond", 5}, {"gold", 170}};
    sides.redDots = {{"mail", true}, {"no_such_slot", true}};
    // A time of -1 turns the entry into a cancel. The unknown push and the unknown red dot above
    // leave no event and do not stop the entries around them.
    sides.pushes = {{"hour24_push", 1800000000}, {"day7_push", -1}, {"unknown_push", 5}};
    server.script(1, Answer::successNoData(sides));
    initNet();

    net->postRequst(1, [this] {
        ItemsVarData* items = ItemsVarData::getInstance();
        log("done gold=" + std::to_string(items->getItemCount("gold")) + " change=" +
            std::to_string(items->itemChanges["gold"]) + " diamond=" + std::to_string(items->itemChanges["diamond"]) +
            " mail=" + (RedDotModel::getInstance()->getSlot(RedDotModel::getInstance()->getType("mail")) ? "1" : "0"));
    });
    // rfind with position 0 can match only at the start, so this asks whether the last event
    // begins with "done". The completion writes that event, and waiting for it ensures that the
    // side lists have been handled.
    ASSERT_TRUE(pumpUntil([&] { return !events.empty() && events.back().rfind("done", 0) == 0; }));

    // Drop the waiting-tip bookkeeping, keep the order of everything else.
    std::vector<std::string> order;
    for (const auto& e : events) {
        if (e.rfind("schedule:", 0) != 0) order.push_back(e);
    }
    const std::vector<std::string> expected = {
        "remove", // after the first connection
        "gold:100->150",
        "gold:150->170",
        "mail:1",
        "push:hour24_push@1800000000",
        "cancel:day7_push",
        "remove",    // the success task removes the waiting tip...
        "changed:0", // ...then raises the changed flag
        "done gold=170 change=20 diamond=5 mail=1",
    };
    EXPECT_EQ(expected, order);
    EXPECT_TRUE(floatingTips.empty());
}

// An item whose new count equals the held one counts as full and gives a tip, except for "tili".
// An item without a row in the fixture table still gives a tip, under the fallback name.
TEST_F(HandBackTest, UnchangedItemNamesTheFullDepotOnceButNeverStamina)
{
    ItemsVarData* items = ItemsVarData::getInstance();
    items->getItem("tili") = 30;
    items->getItem("wing") = 4;
    items->getItem("engine") = 9;

    struct Case {
        const char* name;
        peers::SideLists sides;
        std::vector<std::string> tips;
    };
    // The cases share the model, so their order matters. Wing must still be 4 and engine still 9
    // when their unchanged cases run, hence the case that raises them to 5 and 10 comes after
    // those.
    const Case cases[] = {
        {"stamina unchanged", {{{"tili", 30}}, {}, {}}, {}},
        {"known item unchanged", {{{"tili", 30}, {"wing", 4}}, {}, {}}, {"机翼已满，请及时清理仓库！"}},
        {"item without data row", {{{"engine", 9}}, {}, {}}, {"Unknown Props已满，请及时清理仓库！"}},
        {"changed items", {{{"wing", 5}, {"engine", 10}}, {}, {}}, {}},
        {"no side lists", {}, {}},
    };
    initNet();
    for (const auto& c : cases) {
        floatingTips.clear();
        server.script(2, Answer::successNoData(c.sides));
        bool done = false;
        net->postRequst(2, [&] { done = true; });
        ASSERT_TRUE(pumpUntil([&] { return done; })) << c.name;
        EXPECT_EQ(c.tips, floatingTips) << c.name;
        // The flag follows the presence of an item list, not a difference in counts: the unchanged
        // cases raise it too, and a reply without side lists leaves it down.
        EXPECT_EQ(!c.sides.items.empty(), items->itemsChanged.value) << c.name;
    }
}

TEST_F(HandBackTest, FailedRepliesApplyNoSideListsAndPostingClearsTheRecord)
{
    ItemsVarData* items = ItemsVarData::getInstance();
    Answer failed = Answer::error(1001, "no");
    // The failed answer carries an item count as well. If it were applied, gold would read 999 at
    // the end instead of 10.
    failed.sides.items = {{"gold", 999}};
    server.script(1, Answer::successNoData({{{"gold", 10}}, {}, {}}));
    server.script(2, failed);
    initNet();
    bool done = false;
    net->postRequst(1, [&] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(1u, items->itemChanges.size());
    EXPECT_TRUE(items->itemsChanged.value);

    // The callback would set done back to false, so done still being true at the end shows that it
    // never ran.
    net->postRequst(2, [&] { done = false; });
    // Posting clears the record at once, before any reply.
    EXPECT_TRUE(items->itemChanges.empty());
    EXPECT_FALSE(items->itemsChanged.value);
    ASSERT_TRUE(pumpUntil([&] { return !floatingTips.empty(); }));
    // The tip may appear before other work of the same reply. Pumping a little longer gives a
    // wrongly queued completion the chance to run and be noticed.
    pumpFor(20);
    EXPECT_TRUE(done);
    EXPECT_EQ(10, items->getItemCount("gold"));
    EXPECT_TRUE(items->itemChanges.empty());
}

// The two halves of a reply part ways here. Gold becomes 42 because side lists are applied even
// when the typed body cannot be parsed, while the changed flag stays down because the success task
// is what raises it.
TEST_F(HandBackTest, BadResponseKeepsItsSideListsButRunsNoSuccessTask)
{
    Answer bad = Answer::malformed(-5);
    bad.sides.items = {{"gold", 42}};
    server.script(1, bad);
    initNet();
    bool called = false;
    net->postRequst<tutorial::PlayerInfo>(1, [&](const tutorial::PlayerInfo&) { called = true; });
    ASSERT_TRUE(pumpUntil([&] { return !floatingTips.empty(); }));
    pumpFor(20);
    EXPECT_FALSE(called);
    EXPECT_EQ(std::vector<std::string>{"err:-5"}, floatingTips);
    EXPECT_EQ(42, ItemsVarData::getInstance()->getItemCount("gold"));
    EXPECT_FALSE(ItemsVarData::getInstance()->itemsChanged.value);
}

// Both requests are posted before either reply arrives, so the record is cleared twice up front
// and not between the replies. The second completion therefore sees gold from the first reply next
// to its own diamond.
TEST_F(HandBackTest, TwoRequestsInFlightShareTheRecordSinceTheLastPosting)
{
    server.script(1, Answer::successNoData({{{"gold", 10}}, {}, {}}).after(50));
    server.script(2, Answer::successNoData({{{"diamond", 3}}, {}, {}}));
    initNet();
    std::vector<std::string> seen;
    auto record = [&seen] {
        std::string names;
        for (const char* name : {"gold", "diamond"}) {
            // count is used instead of operator[], which would insert the missing name and falsify
            // what the second completion sees.
            if (ItemsVarData::getInstance()->itemChanges.count(name)) names += std::string(name) + " ";
        }
        seen.push_back(names);
    };
    net->postRequst(1, record);
    net->postRequst(2, record);
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ((std::vector<std::string>{"gold ", "gold diamond "}), seen);
}

TEST_F(HandBackTest, ServerNoticesUseThePushTableOfTheStaticData)
{
    // This backend also logs the title and the message. The reply carries just a name and a time,
    // so the texts seen below must have been looked up by name.
    PushModel::Backend backend;
    backend.showPush = [this](const std::string& name, const std::string& title, const std::string& message, int time) {
        log("push:" + name + "|" + title + "|" + message + "@" + std::to_string(time));
    };
    backend.cancelPush = [this](const std::string& name) { log("cancel:" + name); };
    PushModel::setBackend(backend);

    peers::SideLists sides;
    // The middle entry has no row in the push table and is passed over, while the entry after it
    // is still carried out. The time of -1 again means cancel.
    sides.pushes = {{"tili_full", 1800000000}, {"no_such_notice", 5}, {"lunch", -1}};
    server.script(1, Answer::successNoData(sides));
    initNet();
    bool done = false;
    net->postRequst(1, [&] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    std::vector<std::string> notices;
    for (const auto& e : events) {
        if (e.rfind("push:", 0) == 0 || e.rfind("cancel:", 0) == 0) notices.push_back(e);
    }
    EXPECT_EQ((std::vector<std::string>{"push:tili_full|体力已满|指挥官，您的体力已经回满，快回来战斗吧！@1800000000",
                                        "cancel:lunch"}),
              notices);
}

// No server is involved: updateItemsChange is called directly. The first call of each case sets
// the held count, and the second produces the change under test, replacing the change recorded by
// the first.
TEST_F(HandBackTest, ItemChangesFromExtremeCountsSaturate)
{
    // The change is the new count less the held one, kept in the int range.
    struct Case {
        // For -5 to INT_MAX - 3 the difference is INT_MAX + 2, which is kept at INT_MAX. For
        // INT_MAX to -2 it is INT_MIN - 1, which is kept at INT_MIN. A plain int subtraction would
        // overflow in both cases.
        int held, count, change;
    } cases[] = {
        {0, 7, 7},
        {10, 4, -6},
        {INT_MIN, INT_MAX, INT_MAX},
        {INT_MAX, INT_MIN, INT_MIN},
        {-5, INT_MAX - 3, INT_MAX},
        {INT_MAX, -2, INT_MIN},
    };
    ItemsVarData* items = ItemsVarData::getInstance();
    for (const Case& c : cases) {
        NetworkManager::updateItemsChange("gold", c.held);
        NetworkManager::updateItemsChange("gold", c.count);
        EXPECT_EQ(c.change, items->itemChanges["gold"]) << c.held << " -> " << c.count;
        // The limit applies to the change alone; the count itself is stored exactly, even at
        // INT_MIN or INT_MAX.
        EXPECT_EQ(c.count, items->getItemCount("gold"));
    }
}

} // namespace
