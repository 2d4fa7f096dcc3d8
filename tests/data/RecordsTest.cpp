// Record readers: the reading convention on real table rows, sub-record
// lists and the records that read non-object rows.

#include "DataTestSupport.h"

namespace {

// Loads the fixture afresh for each test, so rows can be addressed by their fixed position in the
// files.
class RecordsTest : public DataTest {
protected:
    void SetUp() override { load(fixtureDir("basic")); }
};

} // namespace

TEST_F(RecordsTest, NumbersIntegersTextsAndNulls)
{
    const auto& planes = gd()->getPlaneTable();
    // A number field takes 3 and 3.0 alike.
    EXPECT_EQ(planes[0].dodge_add, 3.0f);
    EXPECT_EQ(planes[1].dodge_add, 3.0f);
    // Exact comparison works because 120.5, like the other fractions compared in this file, has an
    // exact float form.
    EXPECT_EQ(planes[0].attack, 120.5f);
    // An integer field given 3.0 keeps its default.
    EXPECT_EQ(planes[0].base_level, 0);
    EXPECT_EQ(planes[1].base_level, 2);
    EXPECT_EQ(gd()->getRoleData(2)->exp, 0);
    // null keeps the default.
    EXPECT_EQ(planes[1].country, "");
    EXPECT_EQ(planes[0].base_star, "star1");

    const SkillData* s1 = &gd()->getSkillTable()[0];
    // show3 is read as an integer while its neighbours show1 and show2 are numbers, which is why
    // 2.5 is kept in one and refused in the other.
    EXPECT_EQ(s1->show3, 2);
    EXPECT_EQ(s1->show1, 2.5f);
    EXPECT_EQ(s1->show2, 1.0f);
    EXPECT_EQ(gd()->getSkillTable()[1].show3, 0); // 2.5 for an integer

    // "name" is an integer in the help table.
    EXPECT_EQ(gd()->getHelpTable()[0].name, 3);
    EXPECT_EQ(gd()->getHelpTable()[1].name, 0);
    EXPECT_EQ(gd()->getValueDataByName("skill_cd")->number, 7.0f);
}

TEST_F(RecordsTest, NonObjectRowsKeepDefaultsAndStillCount)
{
    const auto& items = gd()->getItemTable();
    ASSERT_EQ(items.count(), 4u);
    // This row is not an object. It still takes up a slot, so "diamond" stays at index 2; dropping
    // the row would shift each later record down by one.
    EXPECT_EQ(items[1].name, "");
    EXPECT_EQ(items[1].getIndex(), 1);
    EXPECT_EQ(items[2].getIndex(), 2);
    EXPECT_EQ(items[2].name, "diamond");

    // Push and tips rows and compound rows are read regardless of their shape.
    ASSERT_EQ(gd()->getPushTable().count(), 2u);
    EXPECT_EQ(gd()->getPushTable()[0].title, "");
    EXPECT_EQ(gd()->getPushTable()[1].title, "体力已满");
    ASSERT_EQ(gd()->getTipsTable().count(), 2u);
    EXPECT_EQ(gd()->getTipsTable()[1].name, "");
    EXPECT_EQ(gd()->getCompoundTable()[1].getIndex(), 1);
    EXPECT_EQ(gd()->getCompoundDataByName("comp1")->item1, "iron");
}

TEST_F(RecordsTest, ListsAndSubRecords)
{
    const ItemData* gold = gd()->getItemDataByName("gold");
    const ItemData* diamond = gd()->getItemDataByName("diamond");
    EXPECT_TRUE(gold->buy_money.empty());
    ASSERT_EQ(gold->source.size(), 2u);
    EXPECT_EQ(gold->source[1], "src2");
    // Sizes are asserted before elements are read, so a list that is too short ends the test
    // instead of being read past its end.
    ASSERT_EQ(diamond->buy_money.size(), 2u);
    EXPECT_EQ(diamond->buy_money[0].name, "gold");
    EXPECT_EQ(diamond->buy_money[0].count, 100);
    EXPECT_EQ(diamond->buy_money[1].name, "ticket");
    // Elements of the wrong type are skipped.
    EXPECT_EQ(diamond->owner_items, (std::vector<std::string>{"a", "b"}));

    const StageData* s1 = gd()->getStageDataByName("stage1_1");
    EXPECT_EQ(s1->open_time, (std::vector<int>{10, 22}));
    EXPECT_EQ(gd()->getStageDataByName("stage1_2")->open_time, (std::vector<int>{1, 3}));
    ASSERT_EQ(s1->extra.size(), 1u);
    EXPECT_EQ(s1->extra[0].count, 50);
    EXPECT_EQ(s1->stage_time, -1);

    const Star_RewardData& reward = gd()->getStar_RewardTable()[0];
    // The three reward lists are filled independently, here with one, no and two entries; an empty
    // one does not affect those after it.
    EXPECT_EQ(reward.reward1.size(), 1u);
    EXPECT_TRUE(reward.reward2.empty());
    ASSERT_EQ(reward.reward3.size(), 2u);
    EXPECT_EQ(reward.reward3[1].name, "gold");

    const Newbie_GuideData& g1 = gd()->getNewbie_GuideTable()[0];
    ASSERT_EQ(g1.reward_item.size(), 2u);
    EXPECT_EQ(g1.reward_item[1].name, "diamond");
    EXPECT_EQ(g1.touch_x, 3.0f);
    EXPECT_TRUE(gd()->getNewbie_GuideTable()[1].reward_item.empty());

    ASSERT_EQ(gd()->getVip_MoneyTable()[0].item.size(), 1u);
    EXPECT_EQ(gd()->getVip_MoneyTable()[0].item[0].count, 60);
}

TEST_F(RecordsTest, EquipmentMaterials)
{
    const EquipData* e = gd()->getEquipDataByName("equip1");
    // Each material is read on its own, so the unusable second and third do not keep the fourth
    // from being read. The same holds inside a sub-record: material4 keeps its name although its
    // count is refused.
    EXPECT_EQ(e->material1.name, "iron");
    EXPECT_EQ(e->material1.count, 3);
    EXPECT_EQ(e->material2.name, ""); // not an object
    EXPECT_EQ(e->material3.name, ""); // null
    EXPECT_EQ(e->material4.name, "gem");
    EXPECT_EQ(e->material4.count, 0); // 1.5 for an integer
}

TEST_F(RecordsTest, SideTables)
{
    const EndlessData& endless = gd()->getEndlessTable()[0];
    EXPECT_EQ(endless.Special_gather, ""); // "special_gather" is another key
    EXPECT_EQ(endless.Special_appear_prob, 5);
    EXPECT_EQ(endless.enemy_power, 3.0f);

    const VipData& vip = gd()->getVipTable()[0];
    EXPECT_EQ(vip.vip_item, "sweep");
    // Levels 1 to 16 select vip1 to vip16; a level beyond that gives 0.
    EXPECT_EQ(vip.getVipValue(1), 1);
    EXPECT_EQ(vip.getVipValue(2), 0); // 2.0 for an integer
    EXPECT_EQ(vip.getVipValue(16), 16);
    EXPECT_EQ(vip.getVipValue(17), 0);

    EXPECT_EQ(gd()->getMineDataByName("mine1")->star_rate, 1.5f);
    EXPECT_EQ(gd()->getRestrainTable()[1].effect, 80.0f);
    EXPECT_EQ(gd()->getSourceTable()[0].restrained, 3);
    EXPECT_EQ(gd()->getExplore_ResourceTable()[0].yield, 10);
    EXPECT_EQ(gd()->getEnemyTable()[0].c_name, "enemies/enemy1");
    EXPECT_EQ(gd()->getBreakTable()[0].equip6, "equip6");
    EXPECT_EQ(gd()->getWeaponTable()[0].crash, 3.0f);
    EXPECT_EQ(gd()->getRefineTable()[0].consume, 2);
    EXPECT_EQ(gd()->getItem_LabelTable()[0].description, "道具");
}

// Needs no fixture, because a record can be loaded straight from a parsed object without the
// tables.
TEST(RecordReload, LoadingASubRecordListAgainResizesIt)
{
    rapidjson::Document doc;
    doc.Parse(R"({"buy_money": [{"name": "a", "count": 1}, {"name": "b", "count": 2}]})");
    ItemData item;
    item.Load(doc);
    ASSERT_EQ(item.buy_money.size(), 2u);
    doc.Parse(R"({"buy_money": [{"count": 5}]})");
    // The list shrinks from two entries to one, and the first entry is reused, not rebuilt: its
    // count goes from 1 to 5 while its name is left alone. Code that needs clean entries must
    // start from a new record.
    item.Load(doc);
    ASSERT_EQ(item.buy_money.size(), 1u);
    EXPECT_EQ(item.buy_money[0].count, 5);
    EXPECT_EQ(item.buy_money[0].name, "a"); // the entry keeps what the row lacks
}
