// Enemy planes: stone counts and drops on death, the wave drop, the
// short-circuit freeze, the special bullets' reactions, the HP bar and the
// hurt effects by the kind of hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/EnemyFixture.h"

namespace {

// An enemy plane record of that maximum HP; `more` is a JSON tail.
std::string planeRecord(const std::string& cname, int hp, const std::string& more = "")
{
    // The comma goes in only when there is a tail, since a trailing comma would make the record
    // invalid JSON. Each plane gets contact group 2.
    return R"({"c_name": ")" + cname + R"(", "class_type": "EnemyPlane", "contact_group": 2, "hp": )" +
           std::to_string(hp) + (more.empty() ? "" : ", " + more) + "}";
}

// The "m_dead" watcher the pack gives every plane: it takes the removal over,
// leaving the plane (hidden) in the world while its stones come out.
const char* const kDeadWatcher =
    R"j("watchers": [{"name": "dead", "val_name": "m_dead", "actions": [{"val": 1, "scripts": ["hide()", "delay(1)", "removeSelf()"]}]}])j";

class EnemyPlaneTest : public EnemyFixture {};

TEST_F(EnemyPlaneTest, StoneCountsFollowTheMaximumHp)
{
    // The expected counts work out as v = HP / 5 rounded down, paid in reds of 2000, then greens
    // of 200, then blues of 20. For 123456: 24691 gives 12 reds with 691 left, 3 greens with 91
    // left, and 4 blues, the last 11 being lost. For 10999: 2199 gives 1 red, and the remaining
    // 199 is too little for a green but makes 9 blues.
    struct Case {
        int hp, red, green, blue;
    } cases[] = {
        {123456, 12, 3, 4},                     // v = 24691
        {99, 0, 0, 0},                          // v = 19
        {100, 0, 0, 1},                         // v = 20
        {1000000, 100, 0, 0}, {10999, 1, 0, 9}, // v = 2199: the blue count drops the remainder
        {0, 0, 0, 0},
    };
    // The list starts as "[", so a length above 1 means a record is already there and a comma is
    // due.
    std::string records = "[";
    for (const Case& c : cases)
        records += (records.size() > 1 ? "," : "") + planeRecord("enemies/hp" + std::to_string(c.hp), c.hp);
    group("enemies", records + "]");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        auto* plane = spawn<EnemyPlane>("enemies/hp" + std::to_string(c.hp));
        ASSERT_NE(plane, nullptr);
        // The counts are computed directly here, without a death, so no stones appear in the
        // world.
        plane->calcStonesCount();
        EXPECT_EQ(plane->getRedStones(), c.red);
        EXPECT_EQ(plane->getGreenStones(), c.green);
        EXPECT_EQ(plane->getBlueStones(), c.blue);
        EXPECT_EQ(plane->getDummyStones(), 0);
    }
}

TEST_F(EnemyPlaneTest, DeathScattersStonesByColourSideAndCountAndAsksForTheWaveDrop)
{
    // The two records differ only in the dead watcher, which makes it the sole cause of the
    // different outcomes below.
    group("enemies",
          "[" + planeRecord("enemies/big", 123456, kDeadWatcher) + "," + planeRecord("enemies/bare", 123456) + "]");
    TestStage* stage = addStage();
    // The stage reports this wave number, and the drop handler must receive the same 4.
    stage->waves = 4;
    std::vector<int> drops;
    world->setWaveDropHandler([&](int wave, BaseElement*) { drops.push_back(wave); });

    struct Case {
        float x, rotationY;
    } sides[] = {{400.0f, 180.0f}, {100.0f, 0.0f}};
    // One plane dies on each side of the world: at x = 400 its stones must be turned by 180
    // degrees about y, at x = 100 not at all.
    for (const Case& side : sides) {
        SCOPED_TRACE(side.x);
        auto* plane = spawn<EnemyPlane>("enemies/big", {side.x, 500.0f});
        stage->created.insert(plane);
        frames(1);
        plane->die();
        // The drop request is made inside die() itself, before another frame runs.
        EXPECT_EQ(drops.back(), 4);
        frames(1);
        // 12 red stones come out over 0.2 s; 3 green and 4 blue at once.
        EXPECT_LT(named("loot/stone_red").size(), 12u);
        EXPECT_EQ(named("loot/stone_green").size(), 3u);
        EXPECT_EQ(named("loot/stone_blue").size(), 4u);
        // Together with the frame before, this is 16 frames at 60 per second, about 0.27 s, which
        // is past the 0.2 s the red stones need.
        frames(15);
        ASSERT_EQ(named("loot/stone_red").size(), 12u);
        EXPECT_TRUE(named("loot/stone_blue_dummy").empty());
        for (BaseElement* stone : named("loot/stone_green")) {
            EXPECT_FLOAT_EQ(stone->getRotationY(), side.rotationY);
            EXPECT_FLOAT_EQ(stone->getDirection(), 90.0f); // the "explodeD" scatter
            ASSERT_NE(stone->getWatchers(), nullptr);
            // The drop watcher is looked for at the back of the list, as the last one the stone
            // received.
            EXPECT_EQ(stone->getWatchers()->back()->getData()->getCName(), "lootdrop/stone_for_enemy_plane");
        }
        // The stones of this side go away so that the next side counts from zero. named() returns
        // its own vector, so removing elements does not disturb the loop.
        for (const char* stone : {"loot/stone_red", "loot/stone_green", "loot/stone_blue"})
            for (BaseElement* e : named(stone)) e->RemoveSelf();
    }
    // One request for each of the two deaths; the stones coming out later ask for nothing more.
    EXPECT_EQ(drops.size(), 2u);

    // Without an "m_dead" watcher the plane leaves before its drop runs.
    auto* bare = spawn<EnemyPlane>("enemies/bare", {100.0f, 500.0f});
    frames(1);
    bare->die();
    // Twenty frames are longer than the 0.2 s scatter, so missing stones are not just late ones.
    frames(20);
    EXPECT_TRUE(named("loot/stone_red").empty());
    EXPECT_TRUE(named("loot/stone_blue").empty());
    EXPECT_TRUE(named("enemies/bare").empty());
}

TEST_F(EnemyPlaneTest, StonesRunTheSprintWatcherOnlyDuringAnEndlessSprint)
{
    group("enemies", "[" + planeRecord("enemies/p", 1000) + "]");
    // One plane serves all cases, so the watcher name has to be worked out from the current mode
    // on each call and not stored when the plane is made.
    auto* plane = spawn<EnemyPlane>("enemies/p");
    struct Case {
        int mode;
        bool sprinting;
        const char* watcher;
    } cases[] = {
        {StagesModel::STAGE_MODE_NORMAL, true, "lootdrop/stone_for_enemy_plane"},
        {StagesModel::STAGE_MODE_ENDLESS, false, "lootdrop/stone_for_enemy_plane"},
        {StagesModel::STAGE_MODE_ENDLESS, true, "lootdrop/stone_for_enemy_plane_sprint"},
    };
    for (const Case& c : cases) {
        // Both settings are global; the fixture puts the mode and the endless stage back after the
        // test.
        stages_model.setCurrStageMode(c.mode);
        stages_model.endlessStage.sprinting = c.sprinting;
        EXPECT_EQ(plane->getStoneDropWatcher(), c.watcher) << c.mode << " " << c.sprinting;
    }
    EXPECT_EQ(plane->getStoneDropAlgo(), "explodeD");
}

TEST_F(EnemyPlaneTest, AShortCircuitFreezesThePlaneAndASecondHitRestartsTheDelay)
{
    // The two watchers watch the same value and run the same script, so only their names can
    // explain why the freeze pauses "frame_yidong" and leaves "dead_blast" running.
    group("enemies", "[" + planeRecord("enemies/p", 1000, R"j("watchers": [
        {"name": "frame_yidong", "val_name": "m_frames", "loop_cnt": -1, "actions": [{"val": 1, "scripts": ["moveBy(0, 0, 1)"]}]},
        {"name": "dead_blast", "val_name": "m_frames", "loop_cnt": -1, "actions": [{"val": 1, "scripts": ["moveBy(0, 0, 1)"]}]}])j") +
                         R"(, {"c_name": "enemies/sc", "class_type": "ShortCircuit", "debuff_duration": 0.5,
                               "debuff_hurt_rate": 2}])");
    auto* plane = spawn<EnemyPlane>("enemies/p", {240, 400});
    BaseElement* sc = spawn<ShortCircuit>("enemies/sc");
    frames(1);

    hit(plane, sc);
    EXPECT_TRUE(plane->isFrozen());
    // The rate comes from debuff_hurt_rate in the bullet's record and holds as long as the freeze
    // does.
    EXPECT_FLOAT_EQ(plane->getHurtRate(), 2.0f);
    EXPECT_TRUE(plane->getWatcher("frame_yidong", false)->isPaused());
    EXPECT_FALSE(plane->getWatcher("dead_blast", false)->isPaused());
    BaseElement* effect = plane->getFreezeEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getParent(), plane);

    frames(18); // 0.3 s: hit again, the freeze now ends 0.5 s from here
    hit(plane, sc);
    EXPECT_EQ(plane->getFreezeEffect(), effect) << "one freeze effect";
    // 18 + 24 = 42 frames, or 0.7 s. The first freeze would have ended at frame 30, so the plane
    // is still frozen only because the second hit started the 0.5 s anew.
    frames(24);
    EXPECT_TRUE(plane->isFrozen()) << "0.7 s after the first hit";
    // Now 32 frames have passed since the second hit, just over the 30 that make 0.5 s.
    frames(8);
    EXPECT_FALSE(plane->isFrozen());
    EXPECT_FLOAT_EQ(plane->getHurtRate(), 1.0f);
    EXPECT_FALSE(plane->getWatcher("frame_yidong", false)->isPaused());
    // The plane forgets the effect as soon as the freeze ends, though the effect itself stays a
    // little longer to run its own watcher.
    EXPECT_EQ(plane->getFreezeEffect(), nullptr);
    EXPECT_EQ(plane->getUnfreezeAction(), nullptr);
    // The effect's watcher begins paused and removes it at its second frame, so four frames are
    // enough once it is running.
    frames(4);
    EXPECT_TRUE(named("effects/freeze", plane).empty()) << "the effect ran its frame_disappear watcher";

    // Another element of that class: 1 s, the hurt rate left; the script
    // command ends the freeze at once.
    BaseElement* plain = make<BaseElement>("plain", {0, 0}, R"({"class_type": "ShortCircuit"})");
    // An unusual rate is set first, so that a freeze that overwrote it with 1 or 2 would be
    // noticed.
    plane->setHurtRate(1.5f);
    hit(plane, plain);
    EXPECT_TRUE(plane->isFrozen());
    EXPECT_FLOAT_EQ(plane->getHurtRate(), 1.5f);
    // 59 frames are one short of the 1 s this freeze lasts.
    frames(59);
    EXPECT_TRUE(plane->isFrozen());
    // createAction only builds the action. The freeze ends when the plane runs it, which takes a
    // frame.
    engine::Action* stop = command(plane, "stopShortCircuitEffect", {});
    ASSERT_NE(stop, nullptr);
    plane->runAction(stop);
    frames(1);
    EXPECT_FALSE(plane->isFrozen());
}

TEST_F(EnemyPlaneTest, AFrozenPlaneStillDiesThroughItsDeadBlastWatcher)
{
    // Here "dead_blast" watches m_dead, so it carries out the removal: hide at once, wait 1 s,
    // then leave. The 5 s freeze outlasts the whole test, so the plane cannot die merely because
    // it thawed.
    group("enemies", "[" + planeRecord("enemies/p", 1200, R"j("watchers": [{"name": "dead_blast", "val_name": "m_dead",
        "actions": [{"val": 1, "scripts": ["hide()", "delay(1)", "removeSelf()"]}]}])j") +
                         R"(, {"c_name": "enemies/sc",
        "class_type": "ShortCircuit", "debuff_duration": 5}])");
    auto* plane = spawn<EnemyPlane>("enemies/p", {100, 400});
    BaseElement* sc = spawn<ShortCircuit>("enemies/sc");
    frames(1);
    hit(plane, sc);
    ASSERT_TRUE(plane->isFrozen());
    plane->die();
    frames(2);
    // 240 pays for one green of 200, and the remaining 40 for two blues of 20.
    EXPECT_EQ(named("loot/stone_green").size(), 1u); // v = 240
    EXPECT_EQ(named("loot/stone_blue").size(), 2u);
    EXPECT_FALSE(plane->isVisible());
    frames(62); // the watcher's delay, then the removal it queues
    // The child list is searched by address because the plane may already be destroyed and must
    // not be read. named() would not do, as it also passes over elements that are dead but still
    // in the world.
    EXPECT_EQ(std::count(world->getChildren().begin(), world->getChildren().end(), static_cast<engine::Node*>(plane)),
              0)
        << "removed by its watcher";
}

TEST_F(EnemyPlaneTest, BlackHoleCuringCoverAndFireBulletReactions)
{
    group("enemies", "[" + planeRecord("enemies/p", 1000, R"j("watchers": [
        {"name": "frame_yidong", "val_name": "m_frames", "loop_cnt": -1, "actions": [{"val": 1, "scripts": ["moveBy(0, 0, 1)"]}]}])j") +
                         "]");
    auto* plane = spawn<EnemyPlane>("enemies/p", {240, 400});
    // These are plain BaseElement objects that carry only a class_type text, so the plane's
    // reactions follow the record and not the C++ type.
    BaseElement* hole = make<BaseElement>("hole", {0, 0}, R"({"class_type": "BlackHole"})");
    BaseElement* cover = make<BaseElement>("cover", {0, 0}, R"({"class_type": "CuringCover"})");
    BaseElement* fire = make<BaseElement>("fire", {0, 0}, R"({"class_type": "FireBullet"})");
    frames(1);

    hit(plane, hole);
    // The black hole stops the movement watcher, a different state from the pause that a freeze
    // sets.
    EXPECT_TRUE(plane->getWatcher("frame_yidong", false)->isStopped());

    // The second contact must find the curing effect already there and not add another.
    hit(plane, cover);
    hit(plane, cover);
    ASSERT_NE(plane->getCuringEffect(), nullptr);
    EXPECT_EQ(named("effects/curing", plane).size(), 1u);
    // Ending the contact removes the effect and clears the pointer in the same call, with no frame
    // in between.
    plane->onContactEnd(0.5f);
    EXPECT_EQ(plane->getCuringEffect(), nullptr);
    EXPECT_TRUE(named("effects/curing", plane).empty());

    hit(plane, fire);
    hit(plane, fire);
    // The search uses the default parent, so these effects are children of the world, unlike the
    // curing effect, and they add up with each hit.
    EXPECT_EQ(named("effects/firing").size(), 2u) << "one in the world on every contact";
}

TEST_F(EnemyPlaneTest, HitsShowTheHpBarAndAFlashOrTheResistEffectByTheirKind)
{
    // An attacker without a mask is neutral to mask 1; mask 2 is strong against 1, mask 4 weak against it.
    BaseElement::setPropMaskAttackRateMap({{(0 << 8) | 1, 1.0f}, {(2 << 8) | 1, 2.0f}, {(4 << 8) | 1, 0.5f}});
    group("enemies", "[" + planeRecord("enemies/p", 1000, R"("prop_mask": 1, "restrain_effect_x": 5,
        "restrain_effect_y": -7, "restrain_effect_scale_x": 2, "restrain_effect_scale_y": 3)") +
                         "]");
    auto* plane = spawn<EnemyPlane>("enemies/p", {240, 400});
    // The height of 60 matters for the bar, which is expected half of it, 30, below the anchor.
    plane->setContentSize(engine::Size(40, 60));
    BaseElement* neutral = make<BaseElement>("neutral", {0, 0}, R"({"attack": 10})");
    // The rate is looked up by attacker mask << 8 | target mask. Mask 2 against the plane's 1
    // gives key 513 and rate 2; mask 4 gives key 1025 and rate 0.5.
    BaseElement* strong = make<BaseElement>("strong", {0, 0}, R"({"attack": 10, "prop_mask": 2})");
    BaseElement* weak = make<BaseElement>("weak", {0, 0}, R"({"attack": 10, "prop_mask": 4})");
    BaseElement* harmless = make<BaseElement>("harmless", {0, 0}, R"({"attack": 0})");
    frames(1);

    hit(plane, harmless);
    EXPECT_EQ(plane->getHpBar(), nullptr) << "no attack, no bar";

    hit(plane, neutral);
    BaseElement* bar = plane->getHpBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), plane);
    EXPECT_FLOAT_EQ(bar->getPositionY(), plane->getAnchorInPoints().y - 30.0f);
    // The bar's record says 1 HP, so the plane must have given the bar its own maximum and then
    // its current HP.
    EXPECT_FLOAT_EQ(bar->getMaxHp(), 1000.0f);
    EXPECT_FLOAT_EQ(bar->getHp(), plane->getHp());
    EXPECT_TRUE(plane->isBlinkingWhite());
    EXPECT_FALSE(plane->isBlinkingRed());

    hit(plane, strong);
    // A rate above 1 blinks red where the neutral hit blinked white.
    EXPECT_TRUE(plane->isBlinkingRed());
    EXPECT_EQ(plane->getHpBar(), bar) << "one bar";
    EXPECT_FLOAT_EQ(bar->getHp(), plane->getHp());

    hit(plane, weak);
    BaseElement* resist = plane->getHurtEffect();
    ASSERT_NE(resist, nullptr);
    EXPECT_EQ(resist->getCName(), "effects/enemy_hurt_a");
    // The offset and the scale come from the restrain_effect values in the plane's record,
    // measured from its anchor.
    EXPECT_EQ(resist->getPosition(), plane->getAnchorInPoints() + engine::Vec2(5, -7));
    EXPECT_FLOAT_EQ(resist->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(resist->getScaleY(), 3.0f);
    // Hiding the effect imitates one that has finished. The next weak hit must reuse it, showing
    // it again and letting its watcher run, so there is still one effect.
    resist->setVisible(false);
    hit(plane, weak);
    EXPECT_EQ(plane->getHurtEffect(), resist);
    EXPECT_TRUE(resist->isVisible());
    EXPECT_FALSE(resist->getWatcher("frame_default", false)->isPaused());
    EXPECT_EQ(named("effects/enemy_hurt_a", plane).size(), 1u);

    // A transform takes the children made at "this" away; the next hit makes a new bar.
    plane->transformTo(plane->getData());
    EXPECT_EQ(plane->getHpBar(), nullptr);
    EXPECT_EQ(plane->getHurtEffect(), nullptr);
    hit(plane, neutral);
    ASSERT_NE(plane->getHpBar(), nullptr);
    EXPECT_EQ(plane->getHpBar()->getParent(), plane);
}

TEST_F(EnemyPlaneTest, OnlyWavePlanesAndPlanesOfTheWorldShowHurtEffects)
{
    group("enemies", "[" + planeRecord("enemies/p", 1000) + "]");
    TestStage* stage = addStage();
    auto* stranger = spawn<EnemyPlane>("enemies/p");
    auto* ofWave = spawn<EnemyPlane>("enemies/p");
    // Only this plane enters the stage's set of created planes; the other has the same record and
    // takes the same hit.
    stage->created.insert(ofWave);
    BaseElement* shooter = make<BaseElement>("shooter", {0, 0}, R"({"attack": 10})");
    frames(1);

    hit(stranger, shooter);
    hit(ofWave, shooter);
    EXPECT_EQ(stranger->getHpBar(), nullptr);
    EXPECT_NE(ofWave->getHpBar(), nullptr);
    // Being owned by the world is the second way to qualify, without being in the stage's set.
    stranger->setOwner(world);
    hit(stranger, shooter);
    EXPECT_NE(stranger->getHpBar(), nullptr);

    // An invincible plane shows nothing.
    auto* shielded = spawn<EnemyPlane>("enemies/p");
    // The plane is put in the set first, so that invincibility is the only reason left for the
    // missing bar.
    stage->created.insert(shielded);
    shielded->setInvincible(true);
    hit(shielded, shooter);
    EXPECT_EQ(shielded->getHpBar(), nullptr);
}

} // namespace
