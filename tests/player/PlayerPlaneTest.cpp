// The player's plane: shooting and the wingmen, upgrades, invincibility,
// loot and hits, HP events, the hurt indicator, death and revival, and its
// script commands and conditions.
#include <algorithm>

#include "Base/Data/Param.h"
#include "Base/Element/WatcherInterface.h"
#include "System/Model/PlanesVarData.h"
#include "player/PlayerPlaneFixture.h"

namespace {

// Turns literal texts into the parameter list that commands and conditions take, parsing each text
// as script data would be.
std::vector<Param> params(std::initializer_list<const char*> texts)
{
    std::vector<Param> out;
    for (const char* t : texts) {
        Param p;
        p.parse(t);
        out.push_back(p);
    }
    return out;
}

// Runs the plane's command once (it builds a one-shot call).
void run(PlayerPlane* plane, const std::string& command, std::initializer_list<const char*> args = {})
{
    engine::Action* action = plane->createAction(command, params(args), {});
    // A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_NE(action, nullptr) << command;
    // The command acts when the action is stepped, so callers run a frame before they check its
    // result.
    plane->runAction(action);
}

size_t countOf(const std::deque<std::string>& queue, const std::string& name)
{
    // std::count returns a signed number; the cast lets it be compared with the unsigned literals
    // in the tests.
    return static_cast<size_t>(std::count(queue.begin(), queue.end(), name));
}

} // namespace

// ---- shooting ------------------------------------------------------------------------

TEST_F(PlayerPlaneTest, ShootingStartsAndStopsTheWatchersPicturesWeaponsAndWingmen)
{
    PlayerPlane* plane = makePlane();
    BaseElement* up = plane->findElementByIName("wing_up");
    BaseElement* down = plane->findElementByIName("wing_down");
    ASSERT_TRUE(up && down);
    // Wingmen are told to start and stop by events, so recording these is how the test sees that
    // they were reached.
    record(up, {"start_shoot", "stop_shoot"});
    record(down, {"start_shoot", "stop_shoot"});
    BaseElement* weapon = make<BaseElement>("gun", {0, 0}, R"({"class_type": "Weapon"})", plane);
    EXPECT_TRUE(plane->isShooting()); // made shooting: a first startShoot does nothing
    plane->startShoot();
    // The data leaves this watcher paused, and it stays so because startShoot returns early on a
    // plane that already counts as shooting.
    EXPECT_FALSE(watcherRunning(plane, "frame_attack"));
    EXPECT_TRUE(events.empty());

    plane->stopShoot();
    EXPECT_FALSE(plane->isShooting());
    // Stopping kills the weapon itself rather than pausing it.
    EXPECT_TRUE(weapon->isDead());
    EXPECT_FALSE(plane->findElementByIName("shootAm")->isVisible());
    EXPECT_FALSE(plane->findElementByIName("shootAm1")->isVisible());
    EXPECT_EQ(events, (std::vector<std::string>{"wing_up:stop_shoot", "wing_down:stop_shoot"}));

    events.clear();
    plane->startShoot();
    EXPECT_TRUE(watcherRunning(plane, "frame_attack"));
    EXPECT_TRUE(watcherRunning(plane, "frame_Passive_skill"));
    // The second attack belongs to the berserk state, so an ordinary start leaves it alone.
    EXPECT_FALSE(watcherRunning(plane, "frame_attack_2"));
    EXPECT_TRUE(plane->findElementByIName("shootAm")->isVisible());
    EXPECT_EQ(events, (std::vector<std::string>{"wing_up:start_shoot", "wing_down:start_shoot"}));

    plane->stopShoot();
    // The attack watchers are stopped, not paused, so a later start begins them afresh.
    EXPECT_TRUE(plane->getWatcher("frame_attack", false)->isStopped());
    EXPECT_TRUE(plane->getWatcher("frame_Passive_skill", false)->isStopped());
    frames(2);
}

TEST_F(PlayerPlaneTest, BerserkShootsWithTheSecondAttackAndPausesTheDegradeWhenStopped)
{
    PlayerPlane* plane = makePlane();
    // The plane is stopped first, because startShoot picks the attack watcher only when it really
    // starts.
    plane->stopShoot();
    run(plane, "goBalistic");
    frames(1);
    EXPECT_TRUE(plane->isBerserk());
    // The record leaves the degrade watcher paused, so it is started by hand to have something to
    // pause.
    plane->startWatch("frame_degrade");
    plane->startShoot();
    EXPECT_TRUE(watcherRunning(plane, "frame_attack_2"));
    EXPECT_FALSE(watcherRunning(plane, "frame_attack"));
    plane->stopShoot();
    // Pausing, unlike stopping, keeps the watcher's progress, so the degrade goes on from where it
    // was at the next start.
    EXPECT_TRUE(plane->getWatcher("frame_degrade", false)->isPaused());
    plane->startShoot();
    EXPECT_TRUE(watcherRunning(plane, "frame_degrade"));
}

TEST_F(PlayerPlaneTest, AnUpgradeWhileNotShootingWaitsForTheNextStart)
{
    PlayerPlane* plane = makePlane();
    // upgradeMax sends the same event as touching an upgrade loot, which makes this event the
    // visible sign of an upgrade.
    record(plane, {"contact_with_cls_UpgradeLoot"});
    plane->upgradeMax();
    EXPECT_EQ(events.size(), 1u); // shooting: at once
    plane->stopShoot();
    events.clear();
    plane->upgradeMax();
    EXPECT_TRUE(plane->isUpgradePending());
    EXPECT_TRUE(events.empty());
    // The waiting upgrade is delivered by the start and its mark cleared, so the single event
    // below proves it is neither lost nor repeated.
    plane->startShoot();
    EXPECT_FALSE(plane->isUpgradePending());
    EXPECT_EQ(events, (std::vector<std::string>{"player:contact_with_cls_UpgradeLoot"}));
}

TEST_F(PlayerPlaneTest, AnEndlessSprintRefusesToShoot)
{
    PlayerPlane* plane = makePlane();
    // Without this stop the plane would already be shooting and the refusal could not be seen.
    plane->stopShoot();
    stages_model.setCurrStageMode(StagesModel::STAGE_MODE_ENDLESS);
    stages_model.endlessStage.sprinting = true;
    plane->startShoot();
    EXPECT_FALSE(plane->isShooting());
    stages_model.endlessStage.sprinting = false;
    plane->startShoot();
    EXPECT_TRUE(plane->isShooting());
}

// ---- invincibility --------------------------------------------------------------------

TEST_F(PlayerPlaneTest, InvincibilityBlinksAndEndsAfterTheConfiguredTime)
{
    PlayerPlane* plane = makePlane();
    BaseElement* bullet = other("Bullet", "shot", R"("attack": 50)");
    BaseElement* stone = other("JinbiLoot", "loot/stone_red");
    plane->invincibilityStart();
    EXPECT_TRUE(plane->isInvincible());
    EXPECT_NE(plane->getActionByTag(PlayerPlane::kBlinkTag), nullptr);
    // Invincibility filters by what is touched: the bullet is turned away before any contact,
    // while loot is let through.
    EXPECT_FALSE(plane->canContactWith(bullet));
    EXPECT_TRUE(plane->canContactWith(stone)); // still collects loot
    // The fixture sets the time to 1 s; 55 frames fall short of it and 65 go past it.
    frames(55);
    EXPECT_TRUE(plane->isInvincible());
    frames(10); // 1 s at 60 frames a second
    EXPECT_FALSE(plane->isInvincible());
    EXPECT_EQ(plane->getActionByTag(PlayerPlane::kBlinkTag), nullptr);
    // A blink can be cut off while the plane is half faded, so its end has to restore full
    // opacity.
    EXPECT_EQ(plane->getOpacity(), 255);
}

TEST_F(PlayerPlaneTest, EnableInvincibilityHasNoTimeLimitAndNoBlink)
{
    PlayerPlane* plane = makePlane();
    // A timed invincibility is started first so that there is both a blink and a pending end for
    // the command to cancel.
    plane->invincibilityStart();
    run(plane, "enableInvincibility");
    frames(1);
    EXPECT_TRUE(plane->isInvincible());
    EXPECT_EQ(plane->getActionByTag(PlayerPlane::kBlinkTag), nullptr);
    // Two seconds are twice the configured time, so an end that was still pending would have come
    // by now.
    frames(120); // the earlier end was cancelled
    EXPECT_TRUE(plane->isInvincible());
    run(plane, "invincibilityOver");
    frames(1);
    EXPECT_FALSE(plane->isInvincible());
}

// ---- hits and loot --------------------------------------------------------------------

TEST_F(PlayerPlaneTest, AHitHurtsOnceThenTheInvinciblePlaneTakesNoDamageButCollects)
{
    PlayerPlane* plane = makePlane();
    // No HP value is negative, so -1 would show that the callback was not called.
    float hurtFrom = -1.0f;
    plane->setHurtCallback([&](float before) { hurtFrom = before; });
    record(plane, {"hurted", "hp_changed"});
    BaseElement* bullet = other("Bullet", "shot", R"("attack": 100)");
    plane->onContactWith(bullet, nullptr, nullptr);
    EXPECT_FLOAT_EQ(plane->getHp(), 900.0f);
    // The callback receives the HP from before the hit, not what is left of it.
    EXPECT_FLOAT_EQ(hurtFrom, 1000.0f);
    // The order is part of the check: the hurt is announced before the HP change.
    EXPECT_EQ(events, (std::vector<std::string>{"player:hurted", "player:hp_changed"}));
    EXPECT_TRUE(plane->isInvincible());
    EXPECT_GT(world->getNumberOfRunningActions(), 0u) << "the shake of a hit";

    // Calling onContactWith directly skips canContactWith, which would refuse the bullet, so this
    // shows that the contact handler guards the HP as well.
    plane->onContactWith(bullet, nullptr, nullptr);
    EXPECT_FLOAT_EQ(plane->getHp(), 900.0f);
    plane->onContactWith(other("JinbiLoot", "loot/stone_red"), nullptr, nullptr);
    EXPECT_EQ(world->getRedStones(), 1);
    frames(2);
}

TEST_F(PlayerPlaneTest, AShieldPartMakesTheHitHarmless)
{
    PlayerPlane* plane = makePlane("", R"({"i_name": "D1"})");
    plane->onContactWith(other("Bullet", "shot", R"("attack": 100)"), nullptr, nullptr);
    // The part named D1 takes away the damage but not the reaction: the hit still starts the
    // invincibility.
    EXPECT_FLOAT_EQ(plane->getHp(), 1000.0f);
    EXPECT_TRUE(plane->isInvincible());
}

TEST_F(PlayerPlaneTest, LootByClassAndName)
{
    struct Case {
        const char* cls;
        const char* name;
        int red, green, blue;
        const char* counted; // the drop count it adds, or none
        float rage;
    };
    // Class and name both matter: a JinbiLoot adds a stone or rage by its name and gold adds
    // neither, while the plain Loot adds only to the drop counts.
    const Case cases[] = {
        {"JinbiLoot", "loot/stone_red", 1, 0, 0, nullptr, 0.0f},
        {"JinbiLoot", "loot/stone_green", 0, 1, 0, nullptr, 0.0f},
        {"JinbiLoot", "loot/stone_blue", 0, 0, 1, nullptr, 0.0f},
        {"JinbiLoot", "loot/rage", 0, 0, 0, nullptr, ConfigData::rage_recover_value},
        {"JinbiLoot", "loot/gold", 0, 0, 0, nullptr, 0.0f},
        {"Loot", "loot/chest", 0, 0, 0, "loot/chest", 0.0f},
    };
    PlayerPlane* plane = makePlane();
    for (const Case& c : cases) {
        // One plane and one world serve all the cases and their totals pile up, so each case
        // compares differences with the values read just before its contact.
        const int red = world->getRedStones(), green = world->getGreenStones(), blue = world->getBlueStones();
        const size_t kinds = world->getDropCounts().size();
        const float rage = plane->getPendingRage();
        plane->onContactWith(other(c.cls, c.name), nullptr, nullptr);
        EXPECT_EQ(world->getRedStones() - red, c.red) << c.name;
        EXPECT_EQ(world->getGreenStones() - green, c.green) << c.name;
        EXPECT_EQ(world->getBlueStones() - blue, c.blue) << c.name;
        // The number of kinds grows only for a name not counted before, which holds because the
        // table has just one counted name.
        EXPECT_EQ(world->getDropCounts().size() - kinds, c.counted ? 1u : 0u) << c.name;
        if (c.counted) {
            EXPECT_EQ(world->getDropCounts().at(c.counted), 1) << c.name;
        }
        EXPECT_FLOAT_EQ(plane->getPendingRage() - rage, c.rage) << c.name;
    }
    frames(2);
}

TEST_F(PlayerPlaneTest, AnHpBottleHealsByTheHealingFactorUnlessThePlaneIsDown)
{
    PlayerPlane* plane = makePlane(R"("healing": 50)");
    BaseElement* bottle = other("HpbottleLoot", "loot/hp_bottle");
    plane->setHp(500.0f);
    plane->onContactWith(bottle, nullptr, nullptr);
    // The factor is read from the plane rather than worked out here, and it enters twice. For
    // example, a factor of 0.1 with a recover rate of 10 would heal 1000 * 1.1 * 1.1 * 10 / 100 =
    // 121 HP.
    const float grow = 1.0f + plane->getHealingFactor();
    EXPECT_FLOAT_EQ(plane->getHp(), 500.0f + 1000.0f * grow * grow * ConfigData::hp_recover_rate / 100.0f);

    // Automatic death is switched off so that the plane stays at 0 HP without dying, which
    // isolates the rule that a bottle does not raise a plane from zero.
    plane->setAutoDie(false);
    plane->setHp(0.0f);
    plane->onContactWith(bottle, nullptr, nullptr);
    EXPECT_FLOAT_EQ(plane->getHp(), 0.0f);
}

TEST_F(PlayerPlaneTest, ARestrainedHitShowsTheRestrainEffectOnceAndAgain)
{
    // The key packs both masks into one number, the attacker's times 256 plus the target's: a
    // bullet of mask 2 against a plane of mask 1 gives 513.
    std::map<unsigned short, float> rates{{static_cast<unsigned short>(2 * 256 + 1), 0.5f}};
    BaseElement::setPropMaskAttackRateMap(rates);
    PlayerPlane* plane = makePlane(R"("restrain_effect_x": 5, "restrain_effect_y": -3)");
    plane->setPropMask(1);
    BaseElement* bullet = other("Bullet", "shot", R"("attack": 100)");
    bullet->setPropMask(2);
    plane->onContactWith(bullet, nullptr, nullptr);
    EXPECT_EQ(plane->getRestrainResult(), 2);
    BaseElement* effect = nullptr;
    for (engine::Node* child : plane->getChildren())
        if (auto* e = dynamic_cast<BaseElement*>(child); e && e->getCName() == "effects/player_hurt_a") effect = e;
    ASSERT_NE(effect, nullptr);
    // The effect's place comes from the two offsets in the plane's record.
    EXPECT_FLOAT_EQ(effect->getPositionX(), 5.0f);
    EXPECT_FLOAT_EQ(effect->getPositionY(), -3.0f);
    // Hiding the effect by hand makes the second hit prove that it shows the existing one again.
    effect->setVisible(false);
    // The first hit made the plane invincible; unless that is ended, the second would be ignored.
    plane->invincibilityOver(0.0f);
    plane->onContactWith(bullet, nullptr, nullptr);
    EXPECT_TRUE(effect->isVisible());
    size_t restrainEffects = 0;
    for (engine::Node* child : plane->getChildren())
        if (auto* e = dynamic_cast<BaseElement*>(child); e && e->getCName() == "effects/player_hurt_a")
            ++restrainEffects;
    // Still one: the effect is kept as a child and reused, so repeated hits do not pile up copies.
    EXPECT_EQ(restrainEffects, 1u);
    // The rate table is static and shared by every element, so it is emptied to keep it out of
    // later tests.
    BaseElement::setPropMaskAttackRateMap({});
    frames(2);
}

// ---- HP events ------------------------------------------------------------------------

TEST_F(PlayerPlaneTest, HpLinesPostOneEventPerLineCrossed)
{
    PlayerPlane* plane = makePlane();
    plane->setHp(950.0f);
    run(plane, "watchHpLinePercent", {"10"});
    frames(1);
    EXPECT_EQ(plane->getHpLine(), 9);
    plane->setHp(620.0f);
    EXPECT_EQ(plane->getHpLine(), 6);
    EXPECT_EQ(countOf(plane->getEventQueue(), "hp_line_down"), 3u);
    plane->setHp(1000.0f); // 100 % counts as 99
    EXPECT_EQ(plane->getHpLine(), 9);
    EXPECT_EQ(countOf(plane->getEventQueue(), "hp_line_up"), 3u);
}

TEST_F(PlayerPlaneTest, LossesThatAddUpToTheThresholdFireOnce)
{
    PlayerPlane* plane = makePlane();
    record(plane, {"hp_lost_percent_to"});
    // The threshold is a percentage of the maximum: 30 % of 1000 HP is 300.
    run(plane, "watchHpLostPercent", {"30"});
    frames(1);
    plane->setHp(900.0f);
    // The losses so far are 100 and 150. Together they make 250, still below 300.
    plane->setHp(750.0f);
    EXPECT_TRUE(events.empty());
    // Reaching the threshold exactly is enough, and the sum then goes back to zero.
    plane->setHp(700.0f); // 300 of 1000 lost
    EXPECT_EQ(events.size(), 1u);
    EXPECT_FLOAT_EQ(plane->getHpLost(), 0.0f);
    // Another 200 are lost, 500 in all, but the first 300 no longer count, so nothing fires.
    plane->setHp(500.0f);
    EXPECT_EQ(events.size(), 1u);
}

// ---- death, revival and the demo ---------------------------------------------------------

TEST_F(PlayerPlaneTest, ReviveGoesBackToTheOwnDataAtAPercentOfTheMaximum)
{
    PlayerPlane* plane = makePlane();
    int called = 0;
    plane->setReviveCallback([&] { ++called; });
    plane->setHp(100.0f);
    EXPECT_FALSE(plane->checkCondition("Revived", {}));
    run(plane, "revive", {"50"});
    frames(1);
    // Half of the maximum of 1000, whatever the HP was before; the 100 left are not added.
    EXPECT_FLOAT_EQ(plane->getHp(), 500.0f);
    EXPECT_TRUE(plane->isRevived());
    EXPECT_TRUE(plane->isInvincible());
    EXPECT_EQ(called, 1);
    // The wingman is looked up only now, because the revival goes back to the plane's own data and
    // an earlier pointer might not outlive that.
    BaseElement* up = plane->findElementByIName("wing_up");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(countOf(up->getEventQueue(), "start_shoot"), 1u); // queued for the next frame
    EXPECT_TRUE(plane->checkCondition("Revived", {}));
}

TEST_F(PlayerPlaneTest, ARevivedPlaneFollowsTheFingerAgain)
{
    PlayerPlane* plane = makePlane(); // its wreck stays 0.5 s, time for a revival
    plane->startTouch();
    EXPECT_TRUE(plane->isTouchFollowing());
    plane->setHp(0.0f);
    // Two frames let the death take effect while leaving most of the wreck's 30, so the same
    // object can be revived.
    frames(2);
    ASSERT_TRUE(plane->isDead());
    EXPECT_FALSE(plane->isTouchFollowing());
    plane->revive(100);
    // The death ended the following, and a new touch is what starts it again; a dead mark left by
    // the revival would block it here.
    plane->startTouch();
    EXPECT_TRUE(plane->isTouchFollowing());
    EXPECT_NE(plane->getNumberOfRunningActions(), 0u);
}

TEST_F(PlayerPlaneTest, ConditionsReadTheShootingSprintAndBreakState)
{
    PlayerPlane* plane = makePlane();
    EXPECT_TRUE(plane->checkCondition("Shooting", {}));
    plane->stopShoot();
    EXPECT_FALSE(plane->checkCondition("Shooting", {}));

    stages_model.endlessStage.sprinting = true;
    // The flag alone is not enough; the condition also asks for the endless mode.
    EXPECT_FALSE(plane->checkCondition("SprintOn", {})); // not endless
    stages_model.setCurrStageMode(StagesModel::STAGE_MODE_ENDLESS);
    EXPECT_TRUE(plane->checkCondition("SprintOn", {}));

    // A plane absent from the data counts as break 0, so 0 is met and 1 is not.
    EXPECT_TRUE(plane->checkCondition("BreakTo", params({"0"})));
    EXPECT_FALSE(plane->checkCondition("BreakTo", params({"1"}))); // the data does not hold plane1
    PlanesVarData::getInstance()->getPlane("plane1").break_ = 2;
    // The stored break of 2 satisfies a request for 2 but not for 3.
    EXPECT_TRUE(plane->checkCondition("BreakTo", params({"2"})));
    EXPECT_FALSE(plane->checkCondition("BreakTo", params({"3"})));
    // PlanesVarData is a singleton, so the entry made here is removed before other tests read it.
    PlanesVarData::getInstance()->reset();
}

TEST_F(PlayerPlaneTest, EveryCommandOfTheTableBuilds)
{
    PlayerPlane* plane = makePlane();
    for (const auto& row : playerPlaneCommands().rows()) {
        // No parameters are passed, so each command must build even from an empty list. The
        // actions are not run; only their creation is checked.
        engine::Action* action = plane->createAction(row.name, {}, {});
        EXPECT_NE(action, nullptr) << row.name;
    }
    for (const auto& row : playerPlaneConditions().rows())
        EXPECT_TRUE(static_cast<bool>(plane->createConditionFunc(row.name, params({"0"})))) << row.name;
    // The element's own commands still build through the plane.
    EXPECT_NE(plane->createAction("delay", params({"1"}), {}), nullptr);
}

TEST_F(PlayerPlaneTest, TheDemoUpgradesAfterTwoAndAHalfSeconds)
{
    PlayerPlane* plane = makePlane();
    record(plane, {"contact_with_cls_UpgradeLoot"});
    plane->startDemo();
    // 2.5 s are 150 frames; 140 fall short of that and the next 20 go past it.
    frames(140);
    EXPECT_TRUE(events.empty());
    frames(20);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(PlayerPlaneTest, TheBombGoesToTheCentreOfTheWorld)
{
    // The size is set before the bomb is made, because its place is worked out from it: half of
    // 480 by 800 is (240, 400).
    world->setContentSize(engine::Size(480, 800));
    PlayerPlane* plane = makePlane();
    plane->useBomb();
    BaseElement* bomb = nullptr;
    for (engine::Node* child : world->getChildren())
        if (auto* e = dynamic_cast<BaseElement*>(child); e && e->getCName() == "bomb/bomb_0") bomb = e;
    ASSERT_NE(bomb, nullptr);
    // The plane stands at (240, 200), so the height tells the centre of the world from the plane's
    // own position.
    EXPECT_EQ(bomb->getPosition(), engine::Vec2(240, 400));
}
