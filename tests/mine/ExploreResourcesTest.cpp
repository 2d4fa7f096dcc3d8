// The resource icons, state labels and the speed-up dialog of an explored
// planet: outputs and prices as tables, the icon's look by state and its
// one-time effects, its clicks, and the dialog's cards and its closing once
// the time has ended.
#include <gtest/gtest.h>

#include "MineFixture.h"
#include "System/Screens/ResourceIcon.h"
#include "System/Screens/ResourceState.h"
#include "System/Screens/SpeedDialog.h"
#include "engine/armature/ArmatureAnimation.h"

namespace {

// The pack's "res_crystal": cost 10, prod_time 300 minutes, total_time 7200.
const char* const kCrystal = "res_crystal";

// Puts resources straight into the shared ExploreModel, builds an icon, label or dialog for them,
// and moves the clock or the status to see the element follow. A resource has to be in the model
// before setall() binds an element to its planet and site. The elements read the model again on
// their ticks, so a test changes the entry and then advances. Clicks that need the server go the
// other way: the reply is scripted first, the question is answered with yes, and the test waits
// for the model to change.
class ExploreResourcesTest : public MineTest {
protected:
    ExploreModel::StarResource& put(int star, int site, int status, int mineTime, int collectTime,
                                    int destroyTime = kNow + 100 * 3600)
    {
        // The result is a reference into the stars table, so a test can change the resource while
        // an element shows it. It is valid as long as the table is not rebuilt.
        ExploreModel::StarInfo& info = ExploreModel::getInstance()->stars[static_cast<size_t>(star)];
        info.explored = true;
        info.destroyTime = destroyTime;
        // The count is raised to at least 2 and never lowered, so a planet that already has more
        // keeps its number.
        info.resourceCount = std::max(info.resourceCount, 2);
        ExploreModel::StarResource& res = info.resources[static_cast<size_t>(site)];
        res.present = true;
        res.resID = kCrystal;
        res.status = status;
        res.mineTime = mineTime;
        res.collectTime = collectTime;
        return res;
    }
    UIElement* holder()
    {
        UIElement* h = screen<UIElement>("uic/ResourceState");
        if (h) h->setPosition(engine::Vec2::ZERO);
        return h;
    }
    ResourceIcon* icon(int star, int site)
    {
        auto* e = dynamic_cast<ResourceIcon*>(world->createElement("uic/ResourceIcon", "this"));
        EXPECT_NE(e, nullptr);
        // The created icon knows no resource until setall() names the planet and site, so put()
        // has to come first.
        if (e) e->setall(star, site);
        return e;
    }
    // The index of the movement playing (-1 before any).
    static int movement(engine::Armature* a)
    {
        // -2 means there is no armature or no animation to ask, which keeps that case apart from
        // the -1 of an armature whose current movement is not in its list.
        if (!a || !a->getAnimation()) return -2;
        const std::vector<std::string> names = a->getAnimation()->getMovementNames();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == a->getAnimation()->getCurrentMovementID()) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(ExploreResourcesTest, OutputsAndPricesFollowTheirIntegerRules)
{
    const Explore_ResourceData* row = explore::findResource(kCrystal, "test");
    ASSERT_NE(row, nullptr);
    // One unit takes 300 minutes, or 18000 seconds, and a full run of 7200 minutes gives 24. Not
    // mined: 360000 / 18000 = 20. Mining with 200 hours left would give 40 and is held at 24. With
    // 10 hours left and one already mined, 39600 / 18000 gives 2, the fraction dropped.
    // Collectable and collected runs give 24 although the planet ends in an hour, since its end no
    // longer matters to them.
    struct Case {
        const char* name;
        int status, destroyIn, minedAgo, output;
    } cases[] = {
        {"not mined: the planet's whole remaining time", 0, 100 * 3600, 0, 20},
        {"mining: capped at a full run", 1, 200 * 3600, 0, 24},
        {"mining: capped by the planet's end", 1, 10 * 3600, 3600, 11 * 3600 / 18000},
        {"collectable", 2, 3600, 0, 24},
        {"collected", 3, 3600, 0, 24},
        {"unknown status", 7, 3600, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResourceState::expectedOutput(c.status, row, kNow + c.destroyIn, kNow - c.minedAgo, kNow), c.output)
            << c.name;
    EXPECT_EQ(ResourceState::expectedOutput(0, nullptr, kNow + 3600, kNow, kNow), 0) << "no row";

    // Started minutes are rounded up, then started blocks of perMin minutes. 600 seconds are 10
    // minutes, one block, price 5; 601 seconds are 11 minutes, two blocks, price 10. No time left,
    // a negative time or a block size of 0 costs nothing.
    struct Price {
        int left, perMin, perMinDiamond, price;
    } prices[] = {{600, 10, 5, 5}, {601, 10, 5, 10}, {0, 10, 5, 0}, {-3, 10, 5, 0}, {600, 0, 5, 0}, {1, 1, 2, 2}};
    for (const Price& p : prices)
        EXPECT_EQ(SpeedDialog::timePrice(p.left, p.perMin, p.perMinDiamond), p.price)
            << p.left << " s at " << p.perMin << "/" << p.perMinDiamond;
    // Hours are not wrapped at 24: 360061 seconds are 100 hours, 1 minute and 1 second.
    EXPECT_EQ(SpeedDialog::timeintostr(100 * 3600 + 61), "100:01:01");
    EXPECT_EQ(ResourceIcon::timeintostr(59), "00:00:59");
}

TEST_F(ExploreResourcesTest, TheStateLabelShowsItsStateInItsColour)
{
    struct Case {
        int status;
        const char* text;
        engine::Color3B colour;
    } cases[] = {{0, "未开采", engine::Color3B(255, 0, 0)},
                 {1, "开采中", engine::Color3B(20, 138, 255)},
                 {2, "可收集", engine::Color3B(20, 255, 90)},
                 {3, "已收取", engine::Color3B(255, 255, 255)}};
    put(1, 2, 0, 0, 0);
    auto* state = dynamic_cast<ResourceState*>(world->createElement("uic/ResourceState", "this"));
    ASSERT_NE(state, nullptr);
    state->setall(1, 2);
    // The label counts sites from 1, so site 2 reads "3".
    EXPECT_EQ(text(state, "label_num"), "3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Just the model is changed; the label has to notice the new status on its own tick,
        // without another setall().
        ExploreModel::getInstance()->stars[1].resources[2].status = c.status;
        advance(1.0f);
        EXPECT_EQ(text(state, "label_state"), c.text);
        const engine::Color3B colour = widget(state, "label_state")->getColor();
        EXPECT_EQ(colour.r, c.colour.r);
        EXPECT_EQ(colour.g, c.colour.g);
        EXPECT_EQ(colour.b, c.colour.b);
    }
}

TEST_F(ExploreResourcesTest, TheIconsLookFollowsItsStateAndEachEffectStartsOnce)
{
    ExploreModel::StarResource& res = put(0, 0, 0, 0, 0);
    ResourceIcon* i = icon(0, 0);
    ASSERT_NE(i, nullptr);
    EXPECT_TRUE(shown(widget(i, "image_lock")));
    EXPECT_EQ(text(i, "label_diamondNum"), "10");
    EXPECT_FALSE(shown(widget(i, "panel_mining")));
    EXPECT_EQ(movement(i->getDiamondArmature()), 4);

    // Mining, counted down to its last second, then collectable.
    res.status = 1;
    // The run has 3 seconds left, and the first tick after the half second already shows 2.
    res.mineTime = kNow;
    res.collectTime = kNow + 3;
    // The flag belongs to the model's entry, not to the icon. The icon plays the start effect and
    // clears it, so the effect is not owed again for this run.
    res.fresh = true;
    advance(0.5f);
    EXPECT_EQ(text(i, "label_time"), "00:00:02");
    EXPECT_EQ(i->getDiamondArmature(), nullptr) << "the price effect left its panel and went";
    EXPECT_EQ(movement(i->getMiningArmature()), 0) << "the start effect of a fresh run";
    advance(1.0f);
    // This flag decides what comes at status 2: with it the finish effect (2) plays before the
    // loop (3). An icon that never saw the last second goes straight to 3, as the next test shows.
    EXPECT_TRUE(i->isFinishEffectPending()) << "the last second was seen";
    EXPECT_EQ(movement(i->getMiningArmature()), 1);
    EXPECT_FALSE(res.fresh) << "the start effect is played once";
    res.status = 2;
    advance(0.5f);
    EXPECT_EQ(text(i, "label_time"), "点击收取");
    EXPECT_EQ(movement(i->getMiningArmature()), 2) << "the finish effect first";
    advance(1.0f);
    EXPECT_EQ(movement(i->getMiningArmature()), 3);
    res.status = 3;
    advance(0.5f);
    EXPECT_EQ(movement(i->getMiningArmature()), 5);
    EXPECT_EQ(dynamic_cast<engine::ui::ImageView*>(widget(i, "image_res"))->getTextureName(), "ruins.png");
    EXPECT_FALSE(shown(widget(i, "label_time")));
    // The click is followed by settle() so that a question or request it caused would have time to
    // appear before the checks find none.
    i->onClicked("image_res");
    settle();
    EXPECT_TRUE(commands().empty()) << "a collected resource takes no click";
    EXPECT_EQ(sent(20300), 0);
}

TEST_F(ExploreResourcesTest, AnIconMadeForADoneResourceLeavesThePriceEffectAlone)
{
    // Both finished states are tried on the same site; put() overwrites the entry on the second
    // pass.
    for (int status : {2, 3}) {
        SCOPED_TRACE(status);
        put(0, 1, status, kNow - 100, kNow - 10);
        ResourceIcon* i = icon(0, 1);
        ASSERT_NE(i, nullptr);
        ASSERT_NE(i->getDiamondArmature(), nullptr);
        // The armature is still attached and idle, unlike the mining case above, where the icon
        // lets go of it and returns null.
        EXPECT_NE(i->getDiamondArmature()->getParent(), nullptr);
        EXPECT_FALSE(i->getDiamondArmature()->getAnimation()->isPlaying());
        if (status == 2) {
            EXPECT_EQ(movement(i->getMiningArmature()), 3) << "straight to the loop";
        }
        // The first pass's icon is gone before the next status is put in, so no old icon ticks on
        // the changed entry.
        i->RemoveSelf();
        settle();
    }
}

TEST_F(ExploreResourcesTest, ClicksStartMiningOpenTheSpeedUpOrCollect)
{
    ItemsVarData::getInstance()->getItem("diamond") = 100;
    ExploreModel::StarResource& res = put(2, 1, 0, 0, 0);
    ResourceIcon* i = icon(2, 1);
    ASSERT_NE(i, nullptr);
    int changes = 0;
    // The callback counts changes reported by the icon. The last wait needs exactly 1, so it also
    // proves that the mining reply did not report one.
    i->changeCallback = [&changes] { ++changes; };

    i->onClicked("image_res");
    EXPECT_EQ(question(), "是否花费10钻石开采水晶?");
    // The reply is scripted before the question is answered, because saying yes sends the request
    // at once. Its mineTime equals kNow and its collectTime is 100 seconds later.
    answer(20303, "resIndex: 1 resID: \"res_crystal\" status: 1 mineTime: 1767225600 collectTime: 1767225700");
    answerYes();
    ASSERT_TRUE(until([&] { return res.status == 1; }));
    EXPECT_EQ(lastRequest(20303), "starIndex: 2 resIndex: 1");
    EXPECT_TRUE(res.fresh);

    // The same widget now has another effect: status 0 asked for the price, status 1 opens the
    // speed-up dialog, and status 2 below collects without a question.
    i->onClicked("image_res");
    std::vector<BaseElement*> open = inWorld("uic/SpeedDialog");
    ASSERT_EQ(open.size(), 1u);
    auto* dialog = static_cast<SpeedDialog*>(open[0]);
    // The icon has set this callback on the dialog it opened. It is called by hand here, in place
    // of a card that ends the run.
    ASSERT_TRUE(dialog->finishCallback);
    dialog->finishCallback();
    EXPECT_TRUE(i->isFinishEffectPending());
    dialog->RemoveSelf();

    // The status is set by hand to skip the rest of the run; the collect reply then moves it to 3.
    res.status = 2;
    answer(20302, "status: 3");
    i->onClicked("image_res");
    ASSERT_TRUE(until([&] { return changes == 1; }));
    EXPECT_EQ(res.status, 3);
    EXPECT_EQ(lastRequest(20302), "starIndex: 2 resIndex: 1");
}

TEST_F(ExploreResourcesTest, TheSpeedUpDialogUsesOnlyHeldCardsAndGoesWhenTheTimeHasEnded)
{
    ItemsVarData::getInstance()->getItem("speed_03") = 2;
    ItemsVarData::getInstance()->getItem("diamond") = 1000;
    ExploreModel::StarResource& res = put(0, 0, 1, kNow - 600, kNow + 121);
    auto* dialog = dynamic_cast<SpeedDialog*>(world->createElement("uic/SpeedDialog", "this"));
    ASSERT_NE(dialog, nullptr);
    dialog->setall(0, 0);
    int finished = 0;
    dialog->finishCallback = [&finished] { ++finished; };
    // The dialog removes itself at the end of the test, so a weak reference is kept to see it go
    // without keeping it alive.
    engine::WeakRef<BaseElement> held(dialog);
    EXPECT_EQ(text(dialog, "label_resName"), "水晶");
    EXPECT_EQ(text(dialog, "label_curTime"), "00:02:01");
    // This is a full run's output, as for a collectable resource. The rule for a run still being
    // mined would give (360000 + 600) / 18000, which is 20.
    EXPECT_EQ(text(dialog, "label_speedupOutput"), "24");
    // cd_per_min 1 and cd_per_min_diamond 2 of the pack: three started minutes.
    EXPECT_EQ(dialog->getPrice(), 6);
    // Card buttons count from 1. Just speed_03 is held, so the third button takes touches and the
    // other two do not.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(widget(dialog, "button_use" + std::to_string(c + 1))->isTouchEnabled(), c == 2);

    // A card that leaves time keeps the dialog open and closes its question.
    dialog->onClicked("button_use3");
    EXPECT_EQ(question(), "是否使用该加速卡?");
    // The card's effect is wholly in the reply: collectTime falls from kNow + 121 to kNow + 60,
    // and the dialog reads it from the model.
    answer(20305, "resIndex: 0 resID: \"res_crystal\" status: 1 mineTime: 1767225000 collectTime: 1767225660");
    answerYes();
    ASSERT_TRUE(until([&] { return res.collectTime == kNow + 60; }));
    settle();
    EXPECT_EQ(lastRequest(20305), "starIndex: 0 resIndex: 0 speedId: \"speed_03\"");
    EXPECT_EQ(finished, 0);
    advance(0.5f);
    EXPECT_EQ(text(dialog, "label_curTime"), "00:00:59");
    // 59 seconds are one started minute, so the price falls from 6 to 2.
    EXPECT_EQ(dialog->getPrice(), 2);

    // One that ends the mining calls back once; the dialog goes on its next tick.
    dialog->onClicked("button_use3");
    // The new collectTime is kNow itself and the status is 2, so no time is left on the run.
    answer(20305, "resIndex: 0 resID: \"res_crystal\" status: 2 mineTime: 1767225000 collectTime: 1767225600");
    answerYes();
    ASSERT_TRUE(until([&] { return res.status == 2; }));
    settle();
    // The callback comes with the reply, before the dialog closes; the check after the tick makes
    // sure that closing does not call it again.
    EXPECT_EQ(finished, 1);
    advance(0.5f);
    // From this point the raw dialog pointer is dead, so just the weak reference and the counter
    // are read.
    EXPECT_EQ(held.get(), nullptr);
    EXPECT_EQ(finished, 1);
}

} // namespace
