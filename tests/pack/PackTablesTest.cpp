// The pack's item table follows the game's item numbering (planes, their
// fragments, pre-battle props, engine oils, boxes), and its VIP table gives
// the grade that unlocks levelling all equipment at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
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

// The boss menu shows stage type 6's chapters 1 to 3, the underground menu
// type 5's chapters 1 and 2: each is a chapter of the stage table, and every
// stage the local game server names in a chapter of its 20109 / 20110 answer
// (keyed from 1 in the server's order) is a row of that type and chapter.
TEST_F(PackTablesTest, TheSideModesChaptersAreInTheStageTableAsTheServerNamesThem)
{
    struct Mode {
        int type;
        int chapters;
        const char* answer;
    };
    GameData* gd = GameData::getInstance();
    for (const Mode& mode : {Mode{6, 3, "20109_boss_chapters.txt"}, Mode{5, 2, "20110_underground_chapters.txt"}}) {
        SCOPED_TRACE(mode.answer);
        std::set<int> sections;
        for (const StageData& row : gd->getStageTable())
            if (row.type == mode.type) sections.insert(row.section);
        for (int chapter = 1; chapter <= mode.chapters; ++chapter) EXPECT_EQ(1u, sections.count(chapter)) << chapter;

        std::ifstream file(std::string(VIRETH_SOURCE_DIR) + "/tests/peers/data/" + mode.answer);
        ASSERT_TRUE(file.good());
        std::stringstream text;
        text << file.rdbuf();
        const std::string body = text.str();
        const std::regex block("allBBossDNFSectionInfo \\{([^}]*(\\{[^}]*\\}[^}]*)*)\\}");
        const std::regex stage("stageId: \"([^\"]+)\"");
        int chapter = 0;
        for (auto b = std::sregex_iterator(body.begin(), body.end(), block); b != std::sregex_iterator(); ++b) {
            ++chapter;
            const std::string section = (*b)[1];
            for (auto s = std::sregex_iterator(section.begin(), section.end(), stage); s != std::sregex_iterator();
                 ++s) {
                const StageData* row = gd->getStageDataByName((*s)[1]);
                ASSERT_NE(nullptr, row) << (*s)[1];
                EXPECT_EQ(mode.type, row->type) << row->name;
                EXPECT_EQ(chapter, row->section) << row->name;
            }
        }
        EXPECT_EQ(mode.chapters, chapter);
    }
}

} // namespace
