// Plane growth over the fixture tables: experience and the experience pool,
// stars and fragments, break levels, refine rows and batch prices, skill and
// equipment costs, every test with its exact text, and the red dot.

#include "PlanesTestSupport.h"

namespace {

using planetest::PlaneModelFixture;

class PlaneGrowthTest : public PlaneModelFixture {
protected:
    void SetUp() override
    {
        PlaneModelFixture::SetUp();
        setPlane("name: 'alpha' level: 3 exp: 100 star: 's1' " + sixEquips() + fourSkills());
        setCount("alpha", 1);
        planes_model.init();
        alpha = plane("alpha");
        ASSERT_NE(nullptr, alpha);
    }
    PlaneVarData& record() { return cache->getPlane("alpha"); }
    PlaneModel* alpha = nullptr;
};

TEST_F(PlaneGrowthTest, ExperienceOfALevelAndThePool)
{
    EXPECT_EQ(450, PlaneModel::getExpTotal(3));
    EXPECT_EQ(22, alpha->getExpPercent());
    EXPECT_EQ(350, alpha->getExpNeed());
    EXPECT_EQ("100/450", alpha->getExpStatus());
    EXPECT_EQ("100/450", alpha->exp_status.get());

    struct Case {
        int playerLevel;
        int pool;
        int want;
        const char* test;
    };
    const Case cases[] = {
        {4, 100000, 1, ""},               // one level below the player, a full pool
        {3, 100000, 0, "请提升玩家等级"}, // at the player's level
        {50, 349, 0, "战机经验不足"},     // below the level's remainder
        {50, 350 + 800 + 5, 2, ""},       // the remainder, then level 4's total
        {50, 100000000, 10, ""},          // at most ten levels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pool);
        PlayerVarData::getInstance()->roleLevel = c.playerLevel;
        setCount("exp", c.pool);
        EXPECT_EQ(c.want, alpha->getGradeCouldUp());
        EXPECT_EQ(c.test, alpha->testUpGrade());
        EXPECT_EQ(std::string(c.test).empty(), alpha->getCouldUpGrade());
    }
    EXPECT_EQ("升10级", alpha->grade_could_up_txt.get());

    // An unowned plane at level 0: a divisor of 0 gives 0.
    PlaneModel* beta = plane("beta");
    EXPECT_EQ(0, beta->getExpPercent());
}

TEST_F(PlaneGrowthTest, FeedingAnExperienceItem)
{
    PlayerVarData::getInstance()->roleLevel = 3;
    record().exp = 450; // a full bar at the player's level
    EXPECT_EQ("请提升玩家等级", alpha->testUpExp());
    PlayerVarData::getInstance()->roleLevel = 4; // below the player a full bar is not refused
    EXPECT_EQ("请选择经验道具", alpha->testUpExp());
    planes_model.setExpItem("exp_book");
    EXPECT_EQ("经验书不足", alpha->testUpExp());
    setCount("exp_book", 1);
    EXPECT_EQ("", alpha->testUpExp());

    initNet();
    server.script(20001, planetest::reply<userdata::PlaneExpResponse>("exp: 5 level: 4"));
    run([&](auto done) { alpha->upExp(done); });
    EXPECT_EQ("exp_book", lastRequest<userdata::UpgradePlaneExpRequest>(20001).propid());
    EXPECT_EQ(4, alpha->getGrade());
}

TEST_F(PlaneGrowthTest, StarsAndFragments)
{
    struct Case {
        const char* star;
        bool owned;
        int fragments;
        const char* shown;
        bool full;
        int upCost;
        int compoundCost;
        const char* status;
        int percent;
        const char* starTest;
        const char* compoundTest;
    };
    const Case cases[] = {
        {"", true, 10, "s1", false, 200, 100, "10/20", 50, "碎片不足", "战机已获得"},
        {"s1", false, 25, "s1", false, 200, 100, "25/10", 100, "先兑换战机", ""},
        {"s8", true, 90, "s8", false, 900, 800, "90/90", 100, "", "战机已获得"},
        // A star ending in 9 has no next row.
        {"s9", true, 0, "s9", true, 0, 900, "已达到最高星级", 100, "已至最高星级", "战机已获得"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.star);
        record().star = std::string(c.star);
        setCount("alpha", c.owned ? 1 : 0);
        setCount("alpha_debris", c.fragments);
        EXPECT_EQ(c.shown, alpha->getStarLevel());
        EXPECT_EQ(c.full, alpha->getIsStarFull());
        EXPECT_EQ(c.upCost, alpha->getStarUpCost());
        EXPECT_EQ(c.compoundCost, alpha->getCompoundCost());
        EXPECT_EQ(c.status, alpha->getDebrisStatus());
        EXPECT_EQ(c.percent, alpha->getDebrisPercent());
        EXPECT_EQ(c.starTest, alpha->testCouldStarUp());
        EXPECT_EQ(c.compoundTest, alpha->testCouldCompound());
        EXPECT_EQ(std::string(c.starTest).empty(), alpha->getCouldStarUp());
    }
    EXPECT_EQ("alpha_debris", alpha->debris_item.get());
}

TEST_F(PlaneGrowthTest, BreakLevels)
{
    EXPECT_EQ("等级达到10级，6件装备均进阶到下一等级，可以突破", alpha->getNextBreakDesc());
    EXPECT_EQ("10", alpha->getNextBreakLevel());
    EXPECT_EQ(1000, alpha->getBreakCost());
    EXPECT_EQ("alpha_c0", alpha->getCName());
    EXPECT_EQ("需要战机等级10", alpha->testCouldBreakUp());
    record().level = 12;
    EXPECT_EQ("", alpha->testCouldBreakUp()); // every piece (grade 1) is above break 0
    EXPECT_TRUE(alpha->getCouldBreak());
    record().break_ = 1;
    record().level = 25;
    EXPECT_EQ("请将所有装备进阶到绿色", alpha->testCouldBreakUp());
    EXPECT_EQ("alpha_c1", alpha->getCName());
    EXPECT_EQ("alpha_00", alpha->getLastBreakData()->name);
    EXPECT_EQ("alpha_p1", alpha->getBreakSkill()->getName()); // the passive unlocked by grade 1
    record().break_ = 2;
    EXPECT_TRUE(alpha->getIsBreakFull());
    EXPECT_EQ("已进阶到最高等级", alpha->getNextBreakDesc());
    EXPECT_EQ("无", alpha->getNextBreakLevel());
    EXPECT_EQ(0, alpha->getBreakCost());
    EXPECT_EQ("已突破至最高品阶", alpha->testCouldBreakUp());
    EXPECT_EQ(nullptr, alpha->getBreakSkill());
    setCount("alpha", 0);
    record().break_ = 0;
    record().level = 12;
    EXPECT_FALSE(alpha->getCouldBreak());
}

TEST_F(PlaneGrowthTest, RefineRowsAndBatchPrices)
{
    // Thresholds 0, 50, 100 at 10, 20, 30 gold and 1, 2, 3 refine items per point.
    struct Case {
        int level;
        int spent;
        int points;
        int one;
        int batch;
        int batchItems;
        int button;
    };
    const Case cases[] = {
        {10, 48, 12, 10, 10 * 2 + 20 * 8, 1 * 2 + 2 * 8, 10}, // 2 points at the first row, 8 at the second
        {2, 5, 7, 10, 10 * 7, 7, 7},                          // 7 free points: the batch buys 7
        {5, 5, 25, 10, 10 * 10, 10, 10},                      // 25 free points: it buys 10
        {25, 120, 30, 30, 30 * 10, 30, 10},                   // past the last row: priced at the last row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spent);
        record().level = c.level;
        record().refineAttack = c.spent;
        EXPECT_EQ(c.points, alpha->getRefinePoint());
        EXPECT_EQ(c.one, alpha->getRefineCost(1));
        EXPECT_EQ(c.batch, alpha->getRefineCost(-1));
        EXPECT_EQ(c.batchItems, alpha->getRefineItemCount(-1));
        EXPECT_EQ(c.button, alpha->refine_btn_num.get());
    }

    record().level = 10;
    record().refineAttack = 48;
    EXPECT_EQ("Gold_Not_Enough", alpha->testRefine(-1));
    setCount("gold", 180);
    EXPECT_EQ("Prop_Not_Enough", alpha->testRefine(-1));
    setCount("refine", 18);
    EXPECT_EQ("", alpha->testRefine(-1));
    EXPECT_TRUE(alpha->getCouldRefine());
    EXPECT_EQ("18/1", alpha->refine_item_status.get());
    record().level = 8;
    EXPECT_EQ("天赋点不足", alpha->testRefine(1));

    // Refined points: attack 48 x 3, per-point texts, the share of the stat.
    EXPECT_EQ(144, alpha->getAttackCouldRefined());
    EXPECT_EQ("(144)", alpha->attack_could_refined.get());
    EXPECT_EQ("每点天赋增加3.00", alpha->attack_per_refined.get());
    EXPECT_EQ("每点天赋增加1.50", alpha->defence_per_refined.get());
    const float attack = alpha->getAttack(true);
    EXPECT_EQ(static_cast<int>(attack + 144.0f), alpha->getAttackAfterRefined());
    EXPECT_EQ(static_cast<int>(attack * 100.0f / static_cast<float>(alpha->getAttackAfterRefined())),
              alpha->attack_refined_percent.get());
}

TEST_F(PlaneGrowthTest, SkillAndEquipmentCosts)
{
    // Skill base 150: cost(1) = 0, cost(2) = int(150^1.01 / 10) x 10, cost(3) adds 150^1.02.
    EXPECT_EQ(0, alpha->getActiveSkillCost());
    record().skill(0)->level = 2;
    EXPECT_EQ(320, alpha->getActiveSkillCost());
    record().skill(0)->level = 1;
    EXPECT_EQ(150, alpha->getActiveSkillCost());
    EXPECT_EQ("Gold_Not_Enough", alpha->testActiveSkillUp());
    setCount("gold", 150);
    EXPECT_EQ("", alpha->testActiveSkillUp());
    EXPECT_TRUE(alpha->getActiveSkillCouldUp());
    record().skill(0)->level = 3;
    EXPECT_EQ("请提升战机等级", alpha->testActiveSkillUp());

    // Equipment base 120: step(2) = 120, step(3) = 250. Slot 0 is at the
    // plane's level, slot 1 one below, the rest two below.
    record().equip(0)->level = 3;
    record().equip(1)->level = 2;
    for (int slot = 2; slot < 6; ++slot) record().equip(slot)->level = 1;
    EXPECT_EQ(250 + 4 * (120 + 250), alpha->getAllEquipUpCost());
    EXPECT_EQ(alpha->getAllEquipUpCost(), alpha->all_equip_up_cost.get());
    setCount("gold", 250); // equal to the cheapest step
    EXPECT_EQ("Gold_Not_Enough", alpha->testAllEquipUp());
    setCount("gold", 251);
    EXPECT_EQ("", alpha->testAllEquipUp());
    for (int slot = 0; slot < 6; ++slot) record().equip(slot)->level = 3;
    EXPECT_EQ("请提升战机等级", alpha->testAllEquipUp());
}

TEST_F(PlaneGrowthTest, RedDots)
{
    PlayerVarData::getInstance()->roleLevel = 3; // no level-up
    record().star = std::string("s9");           // full stars
    for (int slot = 0; slot < 6; ++slot) record().equip(slot)->level = 3;
    EXPECT_FALSE(alpha->showRedDot());
    record().equip(4)->level = 2; // a piece can level up
    EXPECT_TRUE(alpha->showRedDot());
    EXPECT_TRUE(alpha->isRedDotShow.get());
    record().equip(4)->level = 3;
    record().break_ = 0;
    record().level = 3;

    // An unowned plane with enough fragments.
    PlaneModel* beta = plane("beta");
    EXPECT_FALSE(beta->showRedDot());
    setCount("beta_debris", 10);
    EXPECT_TRUE(beta->showRedDot());
    EXPECT_TRUE(planes_model.showRedDot());
    setCount("beta_debris", 0);
    EXPECT_FALSE(planes_model.showRedDot());

    // Passive skills: one unlocked (grade 1) below the plane's level.
    EXPECT_FALSE(alpha->showPassiveSkillRedDot());
    record().break_ = 1;
    EXPECT_TRUE(alpha->showPassiveSkillRedDot());
}

} // namespace
