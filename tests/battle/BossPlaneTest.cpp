// Bosses and the boss warning: forms and their bars, stones of the last
// form, hits and the overlay, the special boss with its timer, the endless
// chest, the sprint, and the warning's special-boss choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/App/FileCache.h"
#include "Base/Element/Kinds/CountDownElement.h"
#include "battle/EnemyFixture.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/LayoutAction.h"
#include "engine/ui/Text.h"
#include "support/ScratchAssets.h"

namespace {

// A boss record; `dead` is the script list of its "m_dead" watcher.
std::string bossRecord(const std::string& cname, int hp, const std::string& dead)
{
    // The pieces are pasted in unescaped, so `dead` must already be a comma-separated list of
    // quoted JSON strings. An empty one gives a watcher with no scripts.
    return R"({"c_name": ")" + cname +
           R"(", "class_type": "BossPlane", "display_name": "B", "contact_group": 2, "hp": )" + std::to_string(hp) +
           R"(, "watchers": [{"name": "dead", "val_name": "m_dead", "actions": [{"val": 1, "scripts": [)" + dead +
           "]}]}]}";
}

// The j delimiter is needed because the text itself contains a closing parenthesis followed by a
// quote, which would end a plain raw string early.
const char* const kLeave = R"j("hide()", "delay(1)", "removeSelf()")j";

// Loads the boss records before each test, so a test can spawn any of them by name and need only
// set up its own mode and rolls.
class BossPlaneTest : public EnemyFixture {
protected:
    void SetUp() override
    {
        EnemyFixture::SetUp();
        // boss_a, boss_b and boss_c are linked solely by the transformTo scripts of their death
        // watchers. solo and ertu have no successor, so each is its own last form.
        group("enemies", "[" + bossRecord("enemies/boss_a", 1000, R"j("transformTo(enemies/boss_b)")j") + "," +
                             bossRecord("enemies/boss_b", 2000, R"j("transformTo(enemies/boss_c)")j") + "," +
                             bossRecord("enemies/boss_c", 123456, kLeave) + "," +
                             bossRecord("enemies/solo", 500, kLeave) + "," + bossRecord("enemies/ertu", 20000, kLeave) +
                             "," +
                             R"({"c_name": "enemies/warn", "class_type": "BossWarning"},
                                {"c_name": "enemies/sc", "class_type": "ShortCircuit", "debuff_duration": 2}])");
        // Names the record a boss takes when the special boss is due, whatever name was asked for
        // in the spawn.
        ConfigData::endless_ertu_cname = "enemies/ertu";
    }

    size_t count(const char* cname) const { return named(cname).size(); }
};

// Follows one boss element through three forms. It is the same pointer throughout; what changes is
// its c_name, its form index and its pair of bars.
TEST_F(BossPlaneTest, FormsChangeBarsKeepRatesAndOnlyTheLastFormDropsStones)
{
    auto* boss = spawn<BossPlane>("enemies/boss_a", {100, 600});
    BaseElement* bullet = make<BaseElement>("bullet", {100, 100}, grouped(1, bit(3)));
    frames(1);
    // The list holds the whole chain from the start, though the boss is still in its first form.
    EXPECT_EQ(boss->getForms(), (std::vector<std::string>{"enemies/boss_a", "enemies/boss_b", "enemies/boss_c"}));
    EXPECT_EQ(boss->getFormIndex(), 0);
    BaseElement* bar = boss->getBossHpBar();
    BaseElement* overlay = boss->getHitOverlay();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(bar->getCName(), "stageUI/bosshp0");
    EXPECT_EQ(overlay->getCName(), "stageUI/bosshp0_h");
    // The bar and the overlay lie on top of each other, so place, direction and HP must agree, or
    // the blink would not cover the bar.
    for (BaseElement* b : {bar, overlay}) {
        EXPECT_EQ(b->getParent(), world) << "the interface, the world without one";
        EXPECT_EQ(b->getPosition(), engine::Vec2(280, 730));
        EXPECT_FLOAT_EQ(b->getDirection(), 90.0f);
        EXPECT_FALSE(b->isAutoDie());
        EXPECT_FLOAT_EQ(b->getHp(), 1000.0f);
    }
    EXPECT_FALSE(overlay->isVisible());

    // Both rates are set on the first form and must outlive the change: boss_b has 2000 HP, and
    // 2000 x 3 gives the 6000 expected below.
    boss->setAttackRate(2.0f);
    boss->setHpRate(3.0f);
    boss->die();
    // Checked before another frame runs, so the bullets must be cleared inside die() itself.
    EXPECT_TRUE(bullet->isDead()) << "a boss's death clears the enemy bullets";
    frames(2);
    EXPECT_EQ(boss->getCName(), "enemies/boss_b");
    EXPECT_EQ(boss->getFormIndex(), 1);
    EXPECT_FLOAT_EQ(boss->getAttackRate(), 2.0f);
    EXPECT_FLOAT_EQ(boss->getHp(), 6000.0f);
    ASSERT_NE(boss->getBossHpBar(), nullptr);
    EXPECT_EQ(boss->getBossHpBar()->getCName(), "stageUI/bosshp1");
    // The old pair must have left the world, not merely been replaced in the getters; otherwise
    // two bars would be drawn at the same spot.
    EXPECT_EQ(count("stageUI/bosshp0"), 0u);
    EXPECT_EQ(count("stageUI/bosshp0_h"), 0u);

    // Killed in its second form: no stones, the bars stay.
    boss->die();
    // Waits as long as for the last form below, so that stones dropped by mistake would have had
    // time to appear.
    frames(20);
    EXPECT_EQ(count("loot/stone_blue_dummy"), 0u);
    EXPECT_EQ(count("loot/stone_blue"), 0u);
    EXPECT_EQ(boss->getCName(), "enemies/boss_c");
    EXPECT_EQ(boss->getBossHpBar()->getCName(), "stageUI/bosshp2");

    // The last form: about 150 pieces, the bars go.
    const float maxHp = boss->getMaxHp(); // 123456 x 3
    boss->die();
    frames(20);
    // 123456 x 3 is 370368, and a fifth of it, cut to a whole number, is 74073. That gives 37 red
    // (74000), then 73 is left: 0 green and 3 blue.
    const int v = static_cast<int>(maxHp) / 5;
    const int red = v / 2000, green = (v - red * 2000) / 200, blue = (v % 200) / 20;
    EXPECT_EQ(count("loot/stone_red"), static_cast<size_t>(red));
    EXPECT_EQ(count("loot/stone_green"), static_cast<size_t>(green));
    EXPECT_EQ(count("loot/stone_blue"), static_cast<size_t>(blue));
    // These five come on top of the 150. The plain dummies fill up what the real stones leave: 150
    // - 37 - 0 - 3 = 110.
    EXPECT_EQ(count("loot/stone_blue_dummy_s"), 5u);
    EXPECT_EQ(count("loot/stone_blue_dummy"), static_cast<size_t>(150 - red - green - blue));
    // The drop's watcher is expected last in the list, after whatever the stone's own record
    // brings.
    for (BaseElement* stone : named("loot/stone_blue_dummy"))
        EXPECT_EQ(stone->getWatchers()->back()->getData()->getCName(), "lootdrop/stone_for_boss_plane");
    EXPECT_EQ(count("stageUI/bosshp2"), 0u);
    EXPECT_EQ(count("stageUI/bosshp2_h"), 0u);
}

// A boss without a successor skips index 0, so it shows the bosshp1 bar from the beginning.
TEST_F(BossPlaneTest, ASingleFormBossStartsAtFormOneAndScattersAboutOneHundredFiftyPieces)
{
    auto* boss = spawn<BossPlane>("enemies/solo", {300, 600});
    frames(1);
    EXPECT_EQ(boss->getFormIndex(), 1);
    ASSERT_NE(boss->getBossHpBar(), nullptr);
    EXPECT_EQ(boss->getBossHpBar()->getCName(), "stageUI/bosshp1");
    EXPECT_EQ(boss->getStoneDropAlgo(), "explodeC");
    // Calls the calculation directly, without a death: 500 / 5 = 100, too little for red or green,
    // and 100 / 20 = 5 blue. The dummies fill up to 150, hence 145.
    boss->calcStonesCount();
    EXPECT_EQ(boss->getBlueStones(), 5); // v = 100
    EXPECT_EQ(boss->getDummyStones(), 145);
    boss->die();
    // No frame has run since die(), so the bars cannot be left to the death scripts, which wait
    // before removing the boss.
    EXPECT_EQ(count("stageUI/bosshp1"), 0u) << "bars removed at once";
    // Guards the check below: a missing chest proves nothing about the mode unless the run is
    // really outside endless mode.
    EXPECT_FALSE(stages_model.getIsCurrStageMode(StagesModel::STAGE_MODE_ENDLESS));
    frames(20);
    EXPECT_EQ(count("loot/box_ertu") + count("loot/box_boss"), 0u) << "no chest outside endless mode";
}

// Gives the bar a child built from a real layout file, since the boss writes its display_name into
// the label called "name" within the child called "boss_name".
TEST_F(BossPlaneTest, TheBarShowsTheBossName)
{
    testsupport::ScratchAssets assets;
    // The label's text is empty in the file, so the "B" found later can come only from the boss
    // record.
    assets.write("ui/name.ExportJson", R"({"designWidth": 100, "designHeight": 20, "widgetTree": {"type": "Panel",
        "name": "panel", "width": 100, "height": 20, "children": [{"type": "Label", "name": "name", "text": ""}]}})");
    group("stageUI", R"([{"c_name": "stageUI/bosshp1", "elements": [{"c_name": "stageUI/n", "i_name": "boss_name",
        "am_file": "ui/name.ExportJson"}]}, {"c_name": "stageUI/bosshp1_h"}])");
    // No frame runs in this test, so the bar and its text must be complete when the spawn returns.
    auto* boss = spawn<BossPlane>("enemies/solo");
    ASSERT_NE(boss->getBossHpBar(), nullptr);
    BaseElement* name = boss->getBossHpBar()->findElementByIName("boss_name");
    ASSERT_NE(name, nullptr);
    auto* label = dynamic_cast<engine::ui::Text*>(name->findWidgetByName("name"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getStringValue(), "B");
    // What the layout reader keeps for the process goes with the test.
    engine::ui::LayoutActionManager::getInstance()->releaseActions();
    engine::TextureCache::getInstance()->removeAllTextures();
    FileCache::clear();
}

// Covers the three outcomes of a contact: no attack means no flash, an attack flashes and lowers
// the HP, and a short circuit does not freeze.
TEST_F(BossPlaneTest, HitsFlashTheBossBlinkTheOverlayOnceAndMirrorTheHp)
{
    auto* boss = spawn<BossPlane>("enemies/solo", {300, 600});
    BaseElement* shooter = make<BaseElement>("shooter", {0, 0}, R"({"attack": 10})");
    BaseElement* harmless = make<BaseElement>("harmless", {0, 0}, R"({"attack": 0})");
    BaseElement* sc = spawn<ShortCircuit>("enemies/sc");
    frames(1);
    BaseElement* overlay = boss->getHitOverlay();
    ASSERT_NE(overlay, nullptr);

    hit(boss, harmless);
    EXPECT_FALSE(boss->isBlinkingWhite());
    EXPECT_EQ(overlay->getActionByTag(BossPlane::kHitBlinkTag), nullptr);

    // Two hits without a frame between them: the second finds the blink still running and must not
    // add another, hence one running action on the overlay.
    hit(boss, shooter);
    hit(boss, shooter);
    EXPECT_TRUE(boss->isBlinkingWhite());
    EXPECT_NE(overlay->getActionByTag(BossPlane::kHitBlinkTag), nullptr);
    EXPECT_EQ(overlay->getNumberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(boss->getBossHpBar()->getHp(), boss->getHp());
    EXPECT_FLOAT_EQ(overlay->getHp(), boss->getHp());
    // Just the current HP follows the boss. The maximum stays at 500, so the bar's proportion
    // remains right.
    EXPECT_FLOAT_EQ(overlay->getMaxHp(), 500.0f);
    frames(10);
    EXPECT_FALSE(overlay->isVisible()) << "hidden again after its blink";

    hit(boss, sc);
    EXPECT_FALSE(boss->isFrozen()) << "a boss takes no freeze";
}

// The special boss's HP lives in the run, not in the element, so it survives from one appearance
// to the next. The timer is tested on the second appearance.
TEST_F(BossPlaneTest, TheSpecialBossCarriesItsHpAndItsTimerEndsInTimeout)
{
    // Both chest rolls are set to zero, so no chest comes into this test.
    endless(R"({"chests_prob": 0, "Special_chests_prob": 0})");
    EndlessStageModel& run = stages_model.endlessStage;
    // Must be set before the spawn, which then yields enemies/ertu although boss_a is asked for.
    run.ertuBossComing = true;
    auto* first = spawn<BossPlane>("enemies/boss_a");
    frames(1);
    EXPECT_TRUE(first->isSpecial());
    EXPECT_EQ(first->getCName(), "enemies/ertu");
    // On the first coming the run takes over the record's full HP. After that each hit must be
    // written back, as the next checks show.
    EXPECT_FLOAT_EQ(run.ertuBossHp, 20000.0f);
    BaseElement* shooter = make<BaseElement>("shooter", {0, 0}, R"({"attack": 100})");
    hit(first, shooter);
    EXPECT_LT(run.ertuBossHp, 20000.0f);
    EXPECT_FLOAT_EQ(run.ertuBossHp, first->getHp());
    first->RemoveSelf();
    frames(1);

    // Stands for what an earlier fight left. The flag is still set, so this spawn is special again
    // and starts at 5000, not at the record's 20000.
    run.ertuBossHp = 5000.0f;
    auto* boss = spawn<BossPlane>("enemies/boss_a");
    std::vector<std::string> events;
    boss->setEventListener(
        "timeout", [&](BaseElement*, const std::string& e) { events.push_back(e); }, 1);
    frames(1);
    EXPECT_FLOAT_EQ(boss->getHp(), 5000.0f);
    EXPECT_FLOAT_EQ(boss->getBossHpBar()->getHp(), 5000.0f);
    BaseElement* timer = boss->getSpecialTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isVisible());
    auto* countDown = dynamic_cast<CountDownElement*>(timer);
    ASSERT_NE(countDown, nullptr);
    // Lets time pass first: a timer that merely started late would show some elapsed time here.
    frames(30);
    EXPECT_TRUE(countDown->isCountPaused()) << "held until startTimeout";
    EXPECT_FLOAT_EQ(countDown->getElapsed(), 0.0f);
    boss->runAction(command(boss, "startTimeout", {}));
    frames(3);
    EXPECT_FALSE(countDown->isCountPaused());
    EXPECT_GT(countDown->getElapsed(), 0.0f);

    // Killing the timer replaces waiting for it to run out. The boss must pass the event on at
    // once, and once only, since no frame follows.
    timer->die();
    EXPECT_EQ(events, (std::vector<std::string>{"timeout"}));
}

// Probabilities of 100 make the rolls certain, so the outcome depends only on the kind of boss and
// on the chests already held.
TEST_F(BossPlaneTest, EndlessChestsFollowTheRollsAndStopAtTheRunMaximum)
{
    endless(R"({"chests_prob": 100, "gather": "g1", "Special_chests_prob": 100, "Special_gather": "sg"})");
    ConfigData::endless_box_max = 2;
    spawn<BossPlane>("enemies/solo")->die();
    frames(3);
    EXPECT_EQ(count("loot/box_ertu"), 1u);
    // The run stores the gather name from the stage data, not the chest's c_name; the chest in the
    // world is a separate element.
    EXPECT_EQ(stages_model.endlessStage.boxes, (std::vector<std::string>{"g1"}));

    // A special boss uses the Special_ pair of settings and drops a different chest, but it counts
    // toward the same maximum.
    stages_model.endlessStage.ertuBossComing = true;
    auto* special = spawn<BossPlane>("enemies/solo");
    ASSERT_TRUE(special->isSpecial());
    special->die();
    frames(3);
    EXPECT_EQ(count("loot/box_boss"), 1u);
    EXPECT_EQ(stages_model.endlessStage.boxes, (std::vector<std::string>{"g1", "sg"}));

    // Back to an ordinary boss, whose roll would succeed. With g1 and sg the run already holds
    // two, so neither a chest nor an entry is added.
    stages_model.endlessStage.ertuBossComing = false;
    spawn<BossPlane>("enemies/solo")->die();
    frames(3);
    EXPECT_EQ(count("loot/box_ertu"), 1u) << "the run holds its maximum";
    EXPECT_EQ(stages_model.endlessStage.boxes.size(), 2u);
}

// Sprinting blocks the warning at creation, so the factory returns null. A boss already there is
// treated as if its first form were its last.
TEST_F(BossPlaneTest, DuringAnEndlessSprintNoWarningComesAndABossLeavesWithItsChestInsteadOfTransforming)
{
    endless(R"({"chests_prob": 100, "gather": "g1"})");
    stages_model.endlessStage.sprinting = true;
    EXPECT_EQ(ElementFactory::createByCName("enemies/warn", world), nullptr);

    auto* boss = spawn<BossPlane>("enemies/boss_a");
    frames(1);
    boss->die();
    frames(3);
    EXPECT_EQ(count("enemies/boss_a"), 0u);
    EXPECT_EQ(count("enemies/boss_b"), 0u);
    EXPECT_EQ(count("stageUI/bosshp0"), 0u);
    EXPECT_EQ(count("loot/box_ertu"), 1u);
    EXPECT_EQ(stages_model.endlessStage.boxes, (std::vector<std::string>{"g1"}));
}

// The choice depends on the run's warning count, the count at which the special boss first came,
// and its remaining HP, so the steps must run in this order.
TEST_F(BossPlaneTest, TheWarningChoosesTheSpecialBossOnItsFirstRollThenEverySecondWarningWhileItsHpLasts)
{
    EndlessStageModel& run = stages_model.endlessStage;
    // Tells by the c_name which data the warning took. On null it returns an empty string, so the
    // test fails on the comparison and does not crash.
    auto warn = [&]() {
        BaseElement* w = ElementFactory::createByCName("enemies/warn", world);
        EXPECT_NE(w, nullptr);
        return w ? w->getCName() : std::string();
    };

    // Outside endless mode: the given data, the flag cleared, nothing counted.
    run.ertuBossComing = true;
    EXPECT_EQ(warn(), "enemies/warn");
    EXPECT_FALSE(run.ertuBossComing);
    EXPECT_EQ(run.bossCount, -1);

    endless(R"({"Special_appear_prob": 0})");
    // A roll that cannot hit leaves the first-coming mark at -1, so the alternation has not begun.
    EXPECT_EQ(warn(), "enemies/warn");
    EXPECT_EQ(run.ertuBossWave, -1);

    endless(R"({"Special_appear_prob": 100})");
    struct Step {
        float hp;
        const char* cname;
        bool armed;
    } steps[] = {
        {0.0f, "stageUI/ertuwarning", true}, // warning 1: the roll hits, the first coming
        {100.0f, "enemies/warn", false},     // 2: one after it
        {100.0f, "stageUI/ertuwarning", true}, {100.0f, "enemies/warn", false},
        {0.0f, "enemies/warn", false}, // 5: its HP is used up
    };
    // The HP is set by hand, in place of a fight between warnings. Zero does not stop the first
    // coming, but it does stop warning 5, which would otherwise be due: 5 - 1 is even, as 3 - 1
    // was.
    for (const Step& s : steps) {
        SCOPED_TRACE(run.bossCount + 1);
        run.ertuBossHp = s.hp;
        EXPECT_EQ(warn(), s.cname);
        EXPECT_EQ(run.ertuBossComing, s.armed);
    }
    // The mark keeps the count of the first coming and does not move with the later one at warning
    // 3.
    EXPECT_EQ(run.ertuBossWave, 1);
    EXPECT_EQ(run.bossCount, 5);
}

} // namespace
