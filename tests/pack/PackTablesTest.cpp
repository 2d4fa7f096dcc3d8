// The pack's item table follows the game's item numbering (planes, their
// fragments, pre-battle props, engine oils, boxes), and its VIP table gives
// the grade that unlocks levelling all equipment at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "Base/Data/Tables/GameData.h"
#include "System/Model/PlayerModel.h"
#include "System/Model/PlayerVarData.h"
#include "support/ContentPack.h"

namespace {

class PackTablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testsupport::loadContentPack();
        testsupport::reloadStaticData();
    }
    static void TearDownTestSuite() { GameData::getInstance()->reset(); }

    static std::set<std::string> planeNames()
    {
        std::set<std::string> names;
        for (const PlaneData& row : GameData::getInstance()->getPlaneTable()) names.insert(row.name);
        return names;
    }
    static bool startsWith(const std::string& text, const std::string& prefix)
    {
        return text.compare(0, prefix.size(), prefix) == 0;
    }
};

TEST_F(PackTablesTest, ItemTypesFollowTheGameNumbering)
{
    const std::set<std::string> planes = planeNames();
    ASSERT_FALSE(planes.empty());
    std::set<std::string> typedPlanes;
    for (const ItemData& row : GameData::getInstance()->getItemTable()) {
        SCOPED_TRACE(row.name);
        // Only the planes of the plane table are planes (their icons are
        // drawn as planes); each fragment's base name is a plane.
        EXPECT_EQ(row.type == 1, planes.count(row.name) == 1);
        if (row.type == 1) typedPlanes.insert(row.name);
        if (row.type == 2) {
            ASSERT_GT(row.name.size(), 7u);
            EXPECT_EQ(1u, planes.count(row.name.substr(0, row.name.size() - 7)));
            EXPECT_EQ(1, row.debris);
        }
        // The endless pre-battle props are the "prewar_" items, and only they.
        EXPECT_EQ(row.type == 4, startsWith(row.name, "prewar_"));
        // An engine oil gives experience; a box opens from the depot.
        if (row.type == 6) {
            EXPECT_GT(row.type_parameter, 0);
        }
        EXPECT_EQ(row.type == 9, startsWith(row.name, "box_"));
    }
    EXPECT_EQ(planes, typedPlanes);
    for (const char* name : {"engine_oil", "oil_small"})
        EXPECT_EQ(6, GameData::getInstance()->getItemDataByName(name)->type);
}

TEST_F(PackTablesTest, LevellingAllEquipmentNeedsItsVipGrade)
{
    ASSERT_EQ(3, player_model.getVipFuncLockGrade("tip111"));
    struct Case {
        int vip;
        bool locked;
    };
    for (const Case& c : {Case{0, true}, Case{2, true}, Case{3, false}, Case{16, false}}) {
        PlayerVarData::getInstance()->vipLevel = c.vip;
        EXPECT_EQ(c.locked, player_model.isVipFuncLocked("tip111")) << "VIP " << c.vip;
    }
    EXPECT_EQ("VIP3开启", player_model.getVipFuncLockMsg("tip111"));
    PlayerVarData::getInstance()->reset();
}

// The score bonus is in percent points: a plane at the highest player level
// with the six best pieces of equipment at that level still adds well under
// 100 % to the battle's score.
TEST_F(PackTablesTest, ScoreBonusesArePercentPoints)
{
    GameData* gd = GameData::getInstance();
    const float level = static_cast<float>(gd->getRoleTable().count());
    ASSERT_GT(level, 0.0f);
    float bestEquip = 0.0f;
    for (const EquipData& equip : gd->getEquipTable())
        bestEquip = std::max(bestEquip, equip.score + level * equip.score_add);
    ASSERT_FALSE(gd->getPlaneTable().empty());
    for (const PlaneData& plane : gd->getPlaneTable()) {
        const float bonus = plane.score + level * plane.score_add + 6.0f * bestEquip;
        EXPECT_LT(bonus, 100.0f) << plane.name;
    }
}

} // namespace
