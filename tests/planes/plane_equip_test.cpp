// Equipment and skill models over the fixture tables: the next break-through
// piece, the compound walk, stat lines, up costs, skill descriptions, locks
// and proficiency, and what a change in the cache notifies.

#include "PlanesTestSupport.h"

#include "System/Model/PlaneMaths.h"

namespace {

using planetest::PlaneModelFixture;

// Checks the description formatter on its own through a table, then drives the equipment and skill
// models of one plane. The fixture gives the six slots of alpha different pieces and levels, so
// that each reaches another branch: a next piece, none at all, a piece at the plane's level or a
// recipe that loops. Later tests write to the record or the item counts and read the models again,
// since these listen to the cache and need no new init().
TEST(PlaneDescriptionTest, OnlyTheFirstNumericConversionIsReplaced)
{
    struct Case {
        const char* format;
        float value;
        bool asInt;
        const char* want;
    };
    // With asInt the value is truncated before it is printed, even by a float conversion: 6.5
    // through %.1f gives 6.0. Conversions such as %s are passed over until a numeric one is found,
    // and %% becomes a single percent sign. A starred or oversized width is left as plain text.
    const Case cases[] = {
        {"造成%d%%伤害", 17.5f, true, "造成17%伤害"},
        {"%.2f秒", 1.5f, false, "1.50秒"},
        {"%5.1f|%-4d|", 2.0f, false, "  2.0|%-4d|"}, // a second conversion prints as text
        {"效果%s与%n", 3.0f, false, "效果%s与%n"},
        {"%s然后%d", 4.0f, true, "%s然后4"},
        {"%ld个", 8.9f, true, "8个"},
        {"%.1f秒后%d次", 6.5f, true, "6.0秒后%d次"},
        {"%*d", 1.0f, true, "%*d"},
        {"%99999d", 1.0f, true, "%99999d"},
        {"百分之百%", 1.0f, true, "百分之百%"},
        {"", 1.0f, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(c.want, planemaths::formatDescription(c.format, c.value, c.asInt));
    }
}

class PlaneEquipTest : public PlaneModelFixture {
protected:
    void SetUp() override
    {
        PlaneModelFixture::SetUp();
        // The plane's level is 3, so slot 2 is already at the limit, slot 0 is one level below it
        // and slot 1 is three below.
        setPlane("name: 'alpha' level: 3 star: 's1' skillExp: 150 "
                 "equips { index: 0 name: 'eq_gun09' level: 2 } equips { index: 1 name: 'eq_gun19' level: 0 } "
                 "equips { index: 2 name: 'eq_gun99' level: 3 } equips { index: 3 name: 'eq_hull09' level: 1 } "
                 "equips { index: 4 name: 'eq_loop09' level: 0 } equips { index: 5 name: 'eq_none00' level: 0 } " +
                 fourSkills(3));
        setCount("alpha", 1);
        planes_model.init();
        alpha = plane("alpha");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use alpha
        // without a check of their own.
        ASSERT_NE(nullptr, alpha);
    }
    PlaneEquipModel* equip(int slot) { return alpha->getEquip(slot); }
    // Returns a reference into the cache, so writes through it notify the models.
    PlaneVarData& record() { return cache->getPlane("alpha"); }
    PlaneModel* alpha = nullptr;
};

// The next name comes from raising the last two characters as a number, with a carry: 09 gives 10
// and 19 gives 20. Getting a name does not mean that such a piece exists, which getHasNextBreak()
// answers.
TEST_F(PlaneEquipTest, NextBreakThroughPieces)
{
    EXPECT_EQ("eq_gun10", equip(0)->getNextBreakEquip());
    EXPECT_TRUE(equip(0)->has_next_break.get());
    EXPECT_EQ(300, equip(0)->break_cost.get());
    EXPECT_EQ("eq_gun20", equip(1)->getNextBreakEquip());
    EXPECT_TRUE(equip(1)->getHasNextBreak());
    EXPECT_EQ("eq_gun:0", equip(2)->getNextBreakEquip()); // the character after '9' in the tens
    EXPECT_FALSE(equip(2)->has_next_break.get());
    EXPECT_EQ(0, equip(2)->getBreakCost());
    // -1 means that the break-through cannot be made. The plain cost is 0 in the same case, so the
    // two results must not be tested alike.
    EXPECT_EQ(-1, equip(2)->getBreakCompoundCost());
    EXPECT_EQ("材料不足", equip(2)->testCouldBreak(true));
    EXPECT_EQ("eq_none01", equip(5)->getNextBreakEquip());
    EXPECT_EQ(6u, alpha->getEquips()->size());
    EXPECT_EQ(nullptr, alpha->getEquip(6));
}

// The walk takes owned items first and makes up the rest from recipes, adding their gold to the
// base 300.
TEST_F(PlaneEquipTest, CompoundCostWalksTheRecipes)
{
    // eq_gun10 needs iron 3, chip 3 and iron 1 again, and 300 gold. chip is
    // made of 2 chip_shard (50 gold each), chip_shard of 3 dust (10 gold each).
    // Break 1: the next piece's grade 2 is one above.
    record().break_ = 1;
    struct Case {
        const char* what;
        int iron, chip, shard, dust;
        int want;
    };
    // In the fourth case 3 chips cost 150, and the 2 shards missing from the 6 they need cost 20,
    // which makes 470. The last case has 5 dust where those 2 shards need 6, so it fails as a
    // whole.
    const Case cases[] = {
        {"everything owned twice over", 8, 6, 0, 0, 300},
        {"iron listed twice is committed cumulatively", 3, 3, 0, 0, -1},
        {"iron 4 covers both listings", 4, 3, 0, 0, 300},
        {"chip missing 3: 6 shards, 4 owned, 2 from 6 dust", 4, 0, 4, 6, 300 + 50 * 3 + 10 * 2},
        {"the shards' dust has no recipe", 4, 0, 4, 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All four counts are written in each case, so nothing carries over from the one before.
        setCount("iron", c.iron);
        setCount("chip", c.chip);
        setCount("chip_shard", c.shard);
        setCount("dust", c.dust);
        EXPECT_EQ(c.want, equip(0)->getBreakCompoundCost());
        // Gold is not part of this test: none is set here, yet an affordable set of materials
        // gives an empty text.
        EXPECT_EQ(c.want < 0 ? "材料不足" : "", equip(0)->testCouldBreak(true));
        EXPECT_EQ(c.want >= 0, equip(0)->getCouldBreak());
    }
    // Without compounding the materials themselves must be there.
    EXPECT_EQ("材料不足", equip(0)->testCouldBreak(false));
    setCount("chip", 3);
    EXPECT_EQ("", equip(0)->testCouldBreak(false));

    std::vector<std::string> required;
    equip(0)->getBreakRequiedItems(required);
    // Lists the materials beneath the chip, in the order of the walk, although the chips
    // themselves are owned by now.
    EXPECT_EQ((std::vector<std::string>{"chip_shard", "dust"}), required);

    // A recipe that needs itself ends as a missing material.
    EXPECT_EQ(-1, equip(4)->getBreakCompoundCost());
    // Emptied first, so that entries from the call above cannot satisfy the check that something
    // was added.
    required.clear();
    equip(4)->getBreakRequiedItems(required);
    EXPECT_FALSE(required.empty());

    // A next piece two grades above the plane's break level.
    setCount("iron", 10);
    EXPECT_EQ("请提升战机品阶", equip(3)->testCouldBreak(true));
    // At break 1 the next hull piece, grade 3, is out of reach; at break 2 it is one grade above
    // and allowed.
    record().break_ = 2;
    EXPECT_EQ("", equip(3)->testCouldBreak(true));
}

TEST_F(PlaneEquipTest, StatLinesAndUpCosts)
{
    const float rate = 100.0f / 100.0f;
    PlaneEquipModel* gun = equip(0);
    // Base plus growth per level: 10 + 2 x 2 = 14. The next piece at the same level gives 20 + 2 x
    // 3 = 26, hence the gain of 12 below.
    EXPECT_EQ(10.0f + 2.0f * 2.0f, gun->getAttack());
    EXPECT_EQ(2.0f, gun->getAttackNextAdd());
    EXPECT_EQ(20.0f + 2.0f * 3.0f, gun->getAttackBreaked());
    EXPECT_EQ(26.0f - 14.0f, gun->getAttackNextBreakAdd());
    // Columns of 0 get no line, so the remaining ones move up and prop_value2 stays empty.
    ASSERT_EQ(2u, gun->getPropInfos().size()); // attack and score: the other columns are 0
    EXPECT_EQ(Util::createString("火力：%.0f", 14.0 * rate), gun->prop_value0.get());
    EXPECT_EQ("+2", gun->prop_value0_next.get());
    EXPECT_EQ("分数加成：2.00%", gun->prop_value1.get());
    EXPECT_EQ("+0.50%", gun->prop_value1_next.get());
    EXPECT_EQ("", gun->prop_value2.get());
    // This text holds the current 14, unlike getAttackBreaked(), which gives 26. The gain is in
    // the text beside it.
    EXPECT_EQ("火力：14", gun->prop_value0_breaked.get());
    EXPECT_EQ("+12", gun->prop_value0_next_breaked.get());
    EXPECT_EQ("分数加成：2.00%", gun->prop_value1_breaked.get());
    EXPECT_EQ("+1.00%", gun->prop_value1_next_breaked.get());

    PlaneEquipModel* hull = equip(3);
    ASSERT_EQ(5u, hull->getPropInfos().size());
    EXPECT_EQ("装甲：6", hull->prop_value0.get());
    EXPECT_EQ("生命：60", hull->prop_value1.get());
    EXPECT_EQ("暴击：1", hull->prop_value2.get());
    EXPECT_EQ("免伤：1", hull->prop_value3.get());

    // Up costs (base 120: step(2) = 120, step(3) = 250).
    EXPECT_EQ(250, gun->up_cost.get());
    EXPECT_EQ(120 + 250, equip(1)->getUpCost());
    // could_up ignores gold and testUp() does not, so the flag can be true while the test still
    // refuses.
    EXPECT_TRUE(gun->could_up.get());
    EXPECT_EQ("Gold_Not_Enough", gun->testUp());
    // Exactly the cost is enough.
    setCount("gold", 250);
    EXPECT_EQ("", gun->testUp());
    PlaneEquipModel* top = equip(2); // at the plane's level
    EXPECT_EQ(0, top->up_cost.get());
    EXPECT_FALSE(top->could_up.get());
    EXPECT_EQ("请提升战机等级", top->testUp());
    EXPECT_EQ("一键升级到3级", top->up_description.get());
    EXPECT_EQ("LV.3", top->display_grade.get());
    EXPECT_EQ("LV.4", top->display_next_grade.get());
    EXPECT_EQ("eq_gun99_shown", top->display_name.get());
    setCount("alpha", 0);
    // The gold is still there, so ownership alone turns the flag off.
    EXPECT_FALSE(gun->getCouldUp());
}

TEST_F(PlaneEquipTest, SkillTextsLocksAndProficiency)
{
    PlaneActiveSkillModel* a1 = alpha->getActiveSkill(0);
    EXPECT_EQ("造成17%伤害", a1->description.get()); // 10 + 3 x 2.5 = 17.5 truncated
    EXPECT_EQ("效果%s与%n", alpha->getActiveSkill(1)->getDescription());
    EXPECT_EQ("6.0秒后%d次", alpha->getActiveSkill(2)->getDescription());
    EXPECT_EQ("阿尔法·风暴Lv3", a1->display_name_grade.get());
    EXPECT_EQ("阿尔法·风", alpha->getActiveSkillName()); // the last character, not the last byte
    EXPECT_EQ("LV.3", alpha->active_skill_display_grade.get());
    EXPECT_EQ(300, a1->getSkillPower());
    EXPECT_EQ("skills/alpha_a1", a1->getCName());

    // Proficiency 150 against 100, 200, 300.
    struct Case {
        int proficiency;
        bool owned;
        bool locked[3];
        bool shown[3];
    };
    // Reaching a threshold exactly unlocks the skill, as 300 does for the third. Progress is shown
    // only on the first locked skill, and an unowned plane locks all three whatever its
    // proficiency.
    const Case cases[] = {
        {150, true, {false, true, true}, {false, true, false}},
        {0, true, {true, true, true}, {true, false, false}},
        {300, true, {false, false, false}, {false, false, false}},
        {300, false, {true, true, true}, {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proficiency);
        record().skillExp = c.proficiency;
        setCount("alpha", c.owned ? 1 : 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.locked[i], alpha->getActiveSkill(i)->isLocked.get()) << i;
            EXPECT_EQ(c.shown[i], alpha->getActiveSkill(i)->showProficiency.get()) << i;
        }
    }
    record().skillExp = 150;
    EXPECT_EQ("熟练度:150/200", alpha->getActiveSkill(1)->proficiency_status.get());
    // 150 of 200 is 75. The first skill is past its 100, so its percentage stops at 100 instead of
    // reaching 150.
    EXPECT_EQ(75, alpha->getActiveSkill(1)->proficiency_percent.get());
    EXPECT_EQ(100, alpha->getActiveSkill(0)->proficiency_percent.get());

    // Passive skills: alpha_p2 unlocks at break 3, for an owned plane only.
    setCount("alpha", 1);
    PlanePassiveSkillModel* p2 = alpha->getPassiveSkill(1);
    EXPECT_EQ("alpha_p2", p2->name.get());
    for (int level : {0, 1, 2}) {
        record().break_ = level;
        EXPECT_TRUE(p2->isLocked.get()) << level;
    }
    record().break_ = 3;
    EXPECT_FALSE(p2->isLocked.get());
    EXPECT_TRUE(p2->couldUp.get());
    setCount("alpha", 0);
    EXPECT_TRUE(p2->isLocked.get());
    EXPECT_EQ("进阶到蓝色解锁", p2->lock_description.get());
    EXPECT_EQ(engine::Color3B(0x00, 0xA8, 0xFF), p2->lock_description_color.get());
    EXPECT_EQ("Lv0", p2->display_grade.get());
    EXPECT_EQ(0, p2->cost.get()); // cost(1)
    PlanePassiveSkillModel* p1 = alpha->getPassiveSkill(0);
    EXPECT_EQ("", p1->testUp()); // cost(1) is 0
    // Record slot 1 belongs to the first passive skill, as slot 0 holds the active one. The step
    // to level 2 costs 150^1.01, about 157, rounded down to 150.
    record().skill(1)->level = 1;
    EXPECT_EQ(150, p1->getCost());
    EXPECT_EQ("Gold_Not_Enough", p1->testUp());
    // At the plane's level the level text is returned, although gold is still missing too.
    record().skill(1)->level = 3;
    EXPECT_EQ("请提升战机等级", p1->testUp());
    // Put back because the description is computed from the skill's level.
    record().skill(1)->level = 0;
    EXPECT_EQ("火力提高5.00", alpha->getPassiveSkill(0)->description.get()); // no %d: the float itself
}

// The slot's model object stays the same and takes on the new piece, so pointers and watches
// placed before the change remain valid.
TEST_F(PlaneEquipTest, ABreakThroughRebuildsTheSlotsModel)
{
    PlaneEquipModel* gun = equip(0);
    int* name = watch(gun->name);
    int* self = watch(gun->self);
    int* couldBreak = watch(gun->could_break);
    int* planeCouldBreak = watch(alpha->couldBreak);
    int* planeCost = watch(alpha->all_equip_up_cost);
    int* total = watch(alpha->total_force);

    setCount("dust", 3); // a required item of the break-through: could_break
    EXPECT_EQ(1, *couldBreak);
    record().equip(0)->name = std::string("eq_gun10");
    EXPECT_EQ("eq_gun10", gun->name.get());
    // The level of 2 is kept across the change, so the new base and growth apply at once: 20 + 2 x
    // 3.
    EXPECT_EQ(20.0f + 2.0f * 3.0f, gun->getAttack());
    EXPECT_EQ(1, *name);
    EXPECT_EQ(1, *self);
    // One from the dust and one from the new name. The plane's own couldBreak was raised by the
    // name alone.
    EXPECT_EQ(2, *couldBreak);
    EXPECT_EQ(1, *planeCouldBreak);
    EXPECT_EQ(1, *planeCost);
    EXPECT_EQ(1, *total);
    // eq_gun11 does not exist: no required items, the dust listener is gone.
    EXPECT_FALSE(gun->getHasNextBreak());
    setCount("dust", 9);
    // Still 2: listeners on required items have to be replaced with the piece, or the old recipe
    // would go on notifying.
    EXPECT_EQ(2, *couldBreak);

    int* grade = watch(gun->grade);
    record().equip(0)->level = 3;
    EXPECT_EQ(1, *grade);
    // The new piece and the new level each raised the plane's total cost once.
    EXPECT_EQ(2, *planeCost);
}

} // namespace
