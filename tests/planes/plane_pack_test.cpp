// The content pack's plane tables and wingman module with the local game
// server's plane answer: the login path of the hangar.

#include "PlanesTestSupport.h"

namespace {

using planetest::PlaneModelFixture;

// Adds no state of its own: the inherited fixture asks for the data set through fixtureName().
class PlanePackTest : public PlaneModelFixture {
protected:
    std::string fixtureName() const override { return "pack"; }
};

// Each query goes by module and function name, as the game's own Lua calls do. An unknown wingman
// gives an empty name or a score of 0 instead of an error.
TEST_F(PlanePackTest, TheWingmanModuleAnswersEveryFunction)
{
    const char* m = "wingmansModel";
    EXPECT_EQ("planes/wing_hawk_up", LuaCaller::callLuaModuleFunc<std::string>(m, "getUpCname", "wing_hawk"));
    EXPECT_EQ("planes/wing_hawk_down", LuaCaller::callLuaModuleFunc<std::string>(m, "getDownCname", "wing_hawk"));
    EXPECT_EQ("", LuaCaller::callLuaModuleFunc<std::string>(m, "getUpCname", "nobody"));
    EXPECT_EQ(120.0f, LuaCaller::callLuaModuleFunc<float>(m, "getHp", "wing_hawk"));
    EXPECT_EQ(8.0f, LuaCaller::callLuaModuleFunc<float>(m, "getDefence", "wing_hawk"));
    EXPECT_EQ(1.0f, LuaCaller::callLuaModuleFunc<float>(m, "getDodge", "wing_hawk"));
    EXPECT_EQ(2.0f, LuaCaller::callLuaModuleFunc<float>(m, "getHealing", "wing_hawk"));
    EXPECT_EQ(1.5f, LuaCaller::callLuaModuleFunc<float>(m, "getScore", "wing_hawk"));
    EXPECT_EQ(0.0f, LuaCaller::callLuaModuleFunc<float>(m, "getScore", "nobody"));
    // The source queries take a stone followed by the upper and lower slot names, and an empty
    // slot is passed as "". Stone "a" matches wing_hawk in either slot, while "b" leaves the
    // neutral multiplier 1.
    EXPECT_FLOAT_EQ(1.05f, LuaCaller::callLuaModuleFunc<float>(m, "getAttackSourceAdd", "a", "wing_hawk", ""));
    EXPECT_FLOAT_EQ(1.02f, LuaCaller::callLuaModuleFunc<float>(m, "getDefSourceAdd", "a", "", "wing_hawk"));
    EXPECT_FLOAT_EQ(1.0f, LuaCaller::callLuaModuleFunc<float>(m, "getHpSourceAdd", "b", "wing_hawk", ""));
    // With all three multipliers at 1 this is (40 + 16 + 12) * 5 = 340.
    EXPECT_FLOAT_EQ((40.0f + 8.0f * 2.0f + 120.0f / 10.0f) * 5.0f,
                    LuaCaller::callLuaModuleFunc<float>(m, "getTotalForce", "wing_hawk", 1.0f, 1.0f, 1.0f));
}

TEST_F(PlanePackTest, PlanesAfterTheReload)
{
    // The order matters: the network comes up first, the reload fills the cache, and
    // planes_model.init() comes last so that it builds on the loaded data.
    initNet();
    run([&](auto done) { cache->reload(done); });
    setCount("plane1", 1);
    planes_model.init();
    EXPECT_EQ(6, planes_model.getPlaneCount());
    PlaneModel* plane1 = plane("plane1");
    ASSERT_EQ(6u, plane1->getEquips()->size());
    EXPECT_EQ("planes/wing_hawk_up", plane1->getWingmanCName(0));
    EXPECT_EQ("疾风", plane1->getDisplayName()); // break 1: white, no suffix
    // The growth rate is the star's 120 plus 5 from the break row.
    EXPECT_EQ(120 + 5, plane1->getGrowRate());   // star2, break 1
    EXPECT_GT(plane1->getTotalForce(), 0);
    EXPECT_EQ("plane1_skill_passive", plane1->getPassiveSkill(0)->getName());
    EXPECT_EQ("planes/plane1", plane1->getCName());
    // Six planes are known, but only plane1 was given a count, so it alone is owned and comes
    // first.
    EXPECT_EQ(1, planes_model.getOwnedPlaneCount());
    EXPECT_EQ("plane1", planes_model.getPlane(0)->getName());
}

} // namespace
