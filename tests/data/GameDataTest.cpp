// Table loading: order, failure handling, first-match look-ups, the restrain
// map and reloading.

#include "DataTestSupport.h"
#include "Base/Element/BaseElement.h"

#include <string>
#include <vector>

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

namespace {

// The order in which the loader reads its files. The value table comes before the settings because
// the settings take some of their numbers from its rows. A table added to the loader belongs here
// too, at the same position.
const std::vector<std::string> kTableOrder = {
    "data/data_value.json",
    "data/data_config.json",
    "data/data_restrain.json",
    "data/data_role.json",
    "data/data_skill.json",
    "data/data_star.json",
    "data/data_plane.json",
    "data/data_equip.json",
    "data/data_refine.json",
    "data/data_break.json",
    "data/data_weapon.json",
    "data/data_item.json",
    "data/data_item_label.json",
    "data/data_item_source.json",
    "data/data_stage.json",
    "data/data_star_reward.json",
    "data/data_level_item.json",
    "data/data_push.json",
    "data/data_Newbie_guide.json",
    "data/data_tips.json",
    "data/data_Endless.json",
    "data/data_vip.json",
    "data/data_vip_money.json",
    "data/data_help.json",
    "data/data_compound.json",
    "data/data_enemy.json",
    "data/data_source.json",
    "data/data_mine.json",
    "data/data_explore_resource.json",
};

class GameDataTest : public DataTest {};

} // namespace

TEST_F(GameDataTest, EveryTableIsTriedInLoadOrderAndEachFailureNamesItsFile)
{
    // An empty folder: every table is missing and is reported, in load order.
    ScratchDir dir("broken");
    // The fixture only serves to create the scratch folder; with its data folder gone no table can
    // be read.
    dir.remove("data");
    CaptureStderr();
    load(dir.path());
    std::string log = GetCapturedStderr();

    // Position of the previous file's message. Each message must start at or after it, which
    // proves the order without parsing the log.
    std::string::size_type last = 0;
    for (const std::string& file : kTableOrder) {
        // The name is searched with its extension, so the message for data_item_label.json cannot
        // stand in for data_item.json.
        std::string::size_type at = log.find("cannot read " + file);
        // Stops at a missing message, since npos stored in last would make every later order check
        // fail as well.
        ASSERT_NE(at, std::string::npos) << file << "\n" << log;
        EXPECT_GE(at, last) << file << " out of order";
        last = at;
    }
    // A load counts as done even when every table failed, so preloadData will not try again until
    // the flag is cleared.
    EXPECT_TRUE(gd()->isDataLoaded());
    EXPECT_EQ(gd()->getConfigData(), nullptr);
    EXPECT_EQ(gd()->getPlaneTable().count(), 0u);
    EXPECT_EQ(gd()->getPlaneTable().data(), nullptr);
}

TEST_F(GameDataTest, BadTableFilesGiveEmptyTablesAndTheRestStillLoad)
{
    CaptureStderr();
    load(fixtureDir("broken"));
    std::string log = GetCapturedStderr();

    // Covers three kinds of failure: a file that cannot be read, text that is not JSON, and valid
    // JSON that is not an array. Each leaves its table empty and has its own message. The counts
    // are taken while the array is built, after the load.
    struct Case {
        const char* file;
        unsigned count;
        const char* logged;
    } cases[] = {
        {"data/data_plane.json", gd()->getPlaneTable().count(), "cannot read data/data_plane.json"},
        {"data/data_item.json", gd()->getItemTable().count(), "data/data_item.json is not valid JSON"},
        {"data/data_stage.json", gd()->getStageTable().count(), "data/data_stage.json is not a JSON array"},
        {"data/data_value.json", gd()->getValueTable().count(), "cannot read data/data_value.json"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.count, 0u) << c.file;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.logged << "\n" << log;
    }
    // The good table after the bad ones loaded.
    ASSERT_EQ(gd()->getSkillTable().count(), 1u);
    EXPECT_EQ(gd()->getSkillTable()[0].name, "skill1");
    EXPECT_TRUE(gd()->isDataLoaded());
}

TEST_F(GameDataTest, LookupsReturnTheFirstMatchOrNull)
{
    load(fixtureDir("basic"));

    ASSERT_EQ(gd()->getPlaneTable().count(), 3u);
    // Comparing addresses pins the match to row 0 and shows that look-ups return a pointer into
    // the table, not a copy.
    EXPECT_EQ(gd()->getPlaneDataByName("plane1"), &gd()->getPlaneTable()[0]);
    EXPECT_EQ(gd()->getPlaneDataByName("plane1")->plane_name, "疾风");
    EXPECT_EQ(gd()->getItemDataByName("gold")->item_name, "金币");
    // Several rows may share a name; 7 is the number of the first skill_cd row.
    EXPECT_EQ(gd()->getValueDataByName("skill_cd")->number, 7.0f);
    EXPECT_EQ(gd()->getPlaneDataByName("Plane1"), nullptr); // case-sensitive
    // An empty name finds nothing, which keeps rows without a name from being matched by accident.
    EXPECT_EQ(gd()->getPlaneDataByName(""), nullptr);
    EXPECT_EQ(gd()->getStageDataByName("stage1_2"), &gd()->getStageTable()[1]);
    EXPECT_EQ(gd()->getStageDataByName("stage9"), nullptr);
    EXPECT_EQ(gd()->getStarDataByName("star1")->up_amount, 20);
    EXPECT_EQ(gd()->getEquipDataByName("equip1")->equip_grade, 2);
    EXPECT_EQ(gd()->getItem_SourceDataByName("src1")->jump, "scenes/store");
    EXPECT_EQ(gd()->getCompoundDataByName("comp1")->num1, 3);
    EXPECT_EQ(gd()->getMineDataByName("mine1")->mine_name, "铁矿");

    // Stage and wave must both match: stage1_1 has a wave 2 but no wave 3, and stage1_2 has no row
    // for wave 1.
    EXPECT_EQ(gd()->getLevel_ItemDataByName("stage1_1", 2)->blood, 2);
    EXPECT_EQ(gd()->getLevel_ItemDataByName("stage1_1", 3), nullptr);
    EXPECT_EQ(gd()->getLevel_ItemDataByName("stage1_2", 1), nullptr);

    ASSERT_EQ(gd()->getRoleTable().count(), 3u);
    // The argument is a row index from zero, not a level: index 0 holds level 1 and index 2 level
    // 3. With three rows, 3 and -1 are both out of range and give null.
    EXPECT_EQ(gd()->getRoleData(0)->level, 1);
    EXPECT_EQ(gd()->getRoleData(2)->level, 3);
    EXPECT_EQ(gd()->getRoleData(3), nullptr);
    EXPECT_EQ(gd()->getRoleData(-1), nullptr);
}

TEST_F(GameDataTest, HostileRowsAndFilesKeepDefaultsAndMatchNothing)
{
    ScratchDir dir("basic");
    // A row without "name" first; an out-of-float-range number; a valid but
    // 100,000-level-deep document, which must not overflow the stack.
    dir.write("data/data_plane.json", R"([{"plane_name": "无名", "attack": 1e39, "blood": -1e39},
                                          {"name": "plane1", "attack": 3.5}])");
    // This row has no name and wave 0, so a plain comparison with ("", 0) would match it. The
    // look-up below must still return null.
    dir.write("data/data_level_item.json", R"([{"wave": 0, "blood": 4}])");
    // The brackets balance, so only the depth makes this document unacceptable.
    dir.write("data/data_item.json", std::string(100000, '[') + std::string(100000, ']'));
    CaptureStderr();
    load(dir.path());
    std::string log = GetCapturedStderr();

    // The nameless row is kept and holds index 0, which is why plane1 is found at index 1.
    ASSERT_EQ(gd()->getPlaneTable().count(), 2u);
    EXPECT_EQ(gd()->getPlaneDataByName(""), nullptr);
    EXPECT_EQ(gd()->getLevel_ItemDataByName("", 0), nullptr);
    EXPECT_EQ(gd()->getPlaneDataByName("plane1"), &gd()->getPlaneTable()[1]);
    // The largest float is about 3.4e38, so 1e39 is dropped and the member keeps its default of
    // zero; the same holds for the negative value.
    EXPECT_EQ(gd()->getPlaneTable()[0].attack, 0.0f); // 1e39 does not fit a float
    EXPECT_EQ(gd()->getPlaneTable()[0].blood, 0.0f);
    EXPECT_EQ(gd()->getPlaneTable()[1].attack, 3.5f);
    EXPECT_EQ(gd()->getItemTable().count(), 0u);
    // The parser gives up at its depth limit and reports it as invalid JSON, leaving the item
    // table empty.
    EXPECT_NE(log.find("data/data_item.json is not valid JSON: nested deeper than 256 levels"), std::string::npos)
        << log;
}

TEST_F(GameDataTest, WithoutTheSeamTheLoaderKeepsTheRestrainMapToItself)
{
    // The damage rule's map is static and outlives a test, so it is emptied first; otherwise old
    // entries could hide the result.
    BaseElement::setPropMaskAttackRateMap({});
    load(fixtureDir("basic"));
    // The loader still builds its own map of four entries, but with no sink set none of them reach
    // the damage rule.
    EXPECT_EQ(gd()->getRestrainMap().size(), 4u);
    EXPECT_TRUE(BaseElement::getPropMaskAttackRateMap().empty());
}

TEST_F(GameDataTest, RestrainRowsBuildTheMaskMap)
{
    // The damage rule gets the loader's map through the start-up seam.
    struct SinkInstalled {
        // The sink has to be set before load(), as the map is handed over during loading.
        SinkInstalled() { GameData::setRestrainMapSink(&BaseElement::setPropMaskAttackRateMap); }
        ~SinkInstalled()
        {
            // Done in a destructor so that it also happens when an ASSERT below leaves the test
            // early. The sink and the map are static and would otherwise affect later tests.
            GameData::setRestrainMapSink(nullptr);
            BaseElement::setPropMaskAttackRateMap({});
        }
    } sink;
    load(fixtureDir("basic"));
    const GameData::RestrainMap& map = gd()->getRestrainMap();
    // a->b twice: the later row wins; "x" counts as mask 0; "0" is mask 0.
    ASSERT_EQ(map.size(), 4u);
    // The key holds the first mask in the high byte and the second in the low byte: a is 1 and b
    // is 2, giving 0x0102. Rates are percentages divided by 100, so 120 becomes 1.2.
    EXPECT_EQ(map.at(0x0102), 120.0f / 100.0f);
    EXPECT_EQ(map.at(0x0204), 80.0f / 100.0f);
    // A high byte of zero comes from a first name that maps to mask 0.
    EXPECT_EQ(map.at(0x0004), 50.0f / 100.0f);
    EXPECT_EQ(map.at(0x0001), 110.0f / 100.0f);
    // The damage rule has the loader's map.
    EXPECT_EQ(BaseElement::getPropMaskAttackRateMap(), map);
    // The same pair asked for as two separate masks, which checks that both sides build the key in
    // the same way.
    EXPECT_EQ(BaseElement::getPropMaskAttackRate(1, 2), 120.0f / 100.0f);
    EXPECT_EQ(GameData::propMaskOf("c"), 4);
    // Names are case-sensitive, and an unknown one gives mask 0 instead of an error.
    EXPECT_EQ(GameData::propMaskOf("A"), 0);
}

TEST_F(GameDataTest, SecondLoadDoesNothingUntilTheFlagIsCleared)
{
    ScratchDir dir("basic");
    load(dir.path());
    ASSERT_EQ(gd()->getItemTable().count(), 4u);
    // Asking for an element brings in the element groups while their original file is still there.
    // It is overwritten below, so finding the groups later proves that they were kept.
    gd()->getElementDataByCName("uic/tip");

    dir.write("data/data_item.json", R"([{"name": "ticket", "item_name": "门票"}])");
    dir.write("data/data_value.json", R"([{"name": "pp_time", "number": 120}])");
    dir.write("newData/data_elementgroup.json", R"([{"groupname": "other", "shortname": "other"}])");

    // The loaded flag is still set, so this call reads none of the changed files: four items
    // remain and the interval stays at 299.
    gd()->preloadData();
    EXPECT_EQ(gd()->getItemTable().count(), 4u);
    EXPECT_EQ(ConfigData::tili_interval, 299);

    gd()->setDataLoaded(false);
    gd()->preloadData();
    ASSERT_EQ(gd()->getItemTable().count(), 1u);
    EXPECT_EQ(gd()->getItemDataByName("ticket")->item_name, "门票");
    // A reload replaces the whole table instead of merging into it, so rows missing from the new
    // file are gone.
    EXPECT_EQ(gd()->getItemDataByName("gold"), nullptr);
    // The new pp_time row reaches the settings as well, because they are loaded again after the
    // value table.
    EXPECT_EQ(ConfigData::tili_interval, 120);
    EXPECT_EQ(gd()->getValueDataByName("combat_cir"), nullptr);
    // Registered groups are kept across a data reload.
    EXPECT_EQ(gd()->getElementGroupNames().front(), "scenes");
    EXPECT_NE(gd()->getElementDataByCName("uic/tip"), nullptr);
    EXPECT_TRUE(gd()->isDataLoaded());
}

TEST_F(GameDataTest, ReloadAfterAFileDisappearsEmptiesThatTable)
{
    ScratchDir dir("basic");
    load(dir.path());
    ASSERT_EQ(gd()->getRestrainMap().size(), 4u);
    // One file vanishes and another turns into bad text. Both tables held data from the first
    // load, and neither may keep its old rows.
    dir.remove("data/data_restrain.json");
    dir.write("data/data_mine.json", "not json");
    gd()->setDataLoaded(false);
    CaptureStderr();
    gd()->preloadData();
    std::string log = GetCapturedStderr();
    EXPECT_EQ(gd()->getRestrainTable().count(), 0u);
    // The map is derived from the restrain rows, so it has to be emptied along with them;
    // otherwise the four old rates would stay in force.
    EXPECT_TRUE(gd()->getRestrainMap().empty());
    EXPECT_EQ(gd()->getMineTable().count(), 0u);
    EXPECT_NE(log.find("data/data_mine.json is not valid JSON"), std::string::npos) << log;
}

TEST_F(GameDataTest, DataFileNames)
{
    // The table name goes between a fixed prefix and extension with its case unchanged, which
    // matters on case-sensitive file systems.
    EXPECT_EQ(GameData::getDataFileName("plane"), "data/data_plane.json");
    EXPECT_EQ(GameData::getDataFileName("Newbie_guide"), "data/data_Newbie_guide.json");
}

TEST_F(GameDataTest, BundledPackLoadsEveryTableAndItsNamesResolve)
{
    CaptureStderr();
    load(std::string(VIRETH_SOURCE_DIR) + "/assets");
    std::string log = GetCapturedStderr();
    // Each table failure message contains this path prefix, so its absence means no table file was
    // reported.
    EXPECT_EQ(log.find("data/data_"), std::string::npos) << log;
    ASSERT_NE(gd()->getConfigData(), nullptr);

    // The settings are not counted here because they are one object and not a table of rows; the
    // pointer check above covers them.
    const unsigned counts[] = {
        gd()->getValueTable().count(),       gd()->getRestrainTable().count(),
        gd()->getRoleTable().count(),        gd()->getSkillTable().count(),
        gd()->getStarTable().count(),        gd()->getPlaneTable().count(),
        gd()->getEquipTable().count(),       gd()->getRefineTable().count(),
        gd()->getBreakTable().count(),       gd()->getWeaponTable().count(),
        gd()->getItemTable().count(),        gd()->getItem_LabelTable().count(),
        gd()->getItem_SourceTable().count(), gd()->getStageTable().count(),
        gd()->getStar_RewardTable().count(), gd()->getLevel_ItemTable().count(),
        gd()->getPushTable().count(),        gd()->getNewbie_GuideTable().count(),
        gd()->getTipsTable().count(),        gd()->getEndlessTable().count(),
        gd()->getVipTable().count(),         gd()->getVip_MoneyTable().count(),
        gd()->getHelpTable().count(),        gd()->getCompoundTable().count(),
        gd()->getEnemyTable().count(),       gd()->getSourceTable().count(),
        gd()->getMineTable().count(),        gd()->getExplore_ResourceTable().count(),
    };
    // The printed index refers to the array above, which leaves out the settings: table 1 is the
    // restrain table, while entry 1 of kTableOrder is the settings file.
    for (unsigned i = 0; i < sizeof counts / sizeof counts[0]; ++i) EXPECT_GT(counts[i], 0u) << "table " << i;

    // Every value row the settings read is present.
    for (const char* row :
         {"combat_cir", "combat_treat", "levelup_point", "energy_max", "skill_cd", "plane1_dead", "plane4_dead",
          "plane6_dead", "pp_time", "endless_plane_prop_add2", "endless_plane_prop_add3", "endless_box_max",
          "plane_skill_level_gold_base", "plane_equip_level_gold_base", "rage_recover_value"})
        EXPECT_NE(gd()->getValueDataByName(row), nullptr) << row;

    // Names that rows give of other rows resolve.
    for (const ItemData& item : gd()->getItemTable())
        for (const std::string& src : item.source)
            EXPECT_NE(gd()->getItem_SourceDataByName(src), nullptr) << item.name << " -> " << src;
    // A stage refers to items it shows as drops, to extra items and to an earlier stage. The
    // checks do not stop at the first failure, so one run lists every name that does not resolve.
    for (const StageData& stage : gd()->getStageTable()) {
        for (const std::string& drop : stage.drop_out_show)
            EXPECT_NE(gd()->getItemDataByName(drop), nullptr) << stage.name << " -> " << drop;
        for (const Stage_ExtraItem& extra : stage.extra)
            EXPECT_NE(gd()->getItemDataByName(extra.name), nullptr) << stage.name << " -> " << extra.name;
        // An empty precondition means no earlier stage is required. It is skipped because looking
        // up an empty name gives null and would fail.
        if (!stage.precondition.empty()) {
            EXPECT_NE(gd()->getStageDataByName(stage.precondition), nullptr) << stage.name;
        }
        // Every stage needs a row for its first wave.
        EXPECT_NE(gd()->getLevel_ItemDataByName(stage.name, 1), nullptr) << stage.name;
    }
    // A plane shares its name with an item row, so adding a plane to the pack means adding that
    // item too, and its base star must exist.
    for (const PlaneData& plane : gd()->getPlaneTable()) {
        EXPECT_NE(gd()->getItemDataByName(plane.name), nullptr) << plane.name;
        EXPECT_NE(gd()->getStarDataByName(plane.base_star), nullptr) << plane.name;
    }
    // Only material1 is looked up here, and only item1 for the recipes below.
    for (const EquipData& equip : gd()->getEquipTable())
        EXPECT_NE(gd()->getItemDataByName(equip.material1.name), nullptr) << equip.name;
    for (const CompoundData& recipe : gd()->getCompoundTable())
        EXPECT_NE(gd()->getItemDataByName(recipe.item1), nullptr) << recipe.name;
    // The bundled rate for a against b is 1.5, unlike the 1.2 of the basic fixture, so this also
    // shows that the pack's own rows were used.
    EXPECT_EQ(gd()->getRestrainMap().at(0x0102), 1.5f);
}
