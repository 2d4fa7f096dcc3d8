// Settings: defaults, the override chain config -> channel -> customer, and
// the value rows that win over every file.

#include "DataTestSupport.h"

#include "engine/base/Director.h"

#include <climits>

namespace {
class ConfigDataTest : public DataTest {};
} // namespace

TEST_F(ConfigDataTest, OverrideChainAndValueRows)
{
    load(fixtureDir("basic"));
    ASSERT_NE(gd()->getConfigData(), nullptr);

    // Files: the customer file beats the channel file beats the config file.
    EXPECT_FALSE(ConfigData::dbg_show_fps); // config true, customer false
    EXPECT_EQ(ConfigData::umeng_appkey, "customer-key");
    EXPECT_EQ(ConfigData::skill_freeze_time, 0.75f); // config 0.25, channel 0.75
    EXPECT_EQ(ConfigData::endless_cname, "scenes/endless_channel");
    EXPECT_TRUE(ConfigData::dbg_disable_res_update);     // only in the config file
    EXPECT_EQ(ConfigData::player_invincible_time, 3.0f); // an integer for a number

    // Value rows, read from the table loaded before the settings.
    EXPECT_EQ(ConfigData::critical_attack_rate, 2.5f); // not overridable by a config key
    EXPECT_EQ(ConfigData::tili_interval, 299);         // 299.9 truncated
    EXPECT_EQ(ConfigData::refine_point_per_grade, -3); // -3.7 truncated toward zero
    EXPECT_EQ(ConfigData::endless_box_max, INT_MAX);   // beyond the integer range
    EXPECT_EQ(ConfigData::skill_cd_time, 7.0f);        // the first "skill_cd" row
    // Rows that are absent keep the defaults.
    EXPECT_EQ(ConfigData::hp_recover_rate, 0.3f);
    EXPECT_EQ(ConfigData::rage_recover_value, 100.0f);
    EXPECT_EQ(ConfigData::second_plane_prop_add_in_endless, 20);
}

TEST_F(ConfigDataTest, KeyReadingRules)
{
    load(fixtureDir("basic"));
    // Flags are true only for the literal true.
    EXPECT_FALSE(ConfigData::dbg_show_stage_wave);       // 1
    EXPECT_FALSE(ConfigData::dbg_newbie_guide_disabled); // "true"
    // null and wrong types keep the default.
    EXPECT_EQ(ConfigData::skill_black_time, 0.5f); // null
    EXPECT_EQ(ConfigData::skill_use_time, 0.0f);   // "2"
    EXPECT_EQ(ConfigData::endless_ertu_cname, ""); // 7
}

TEST_F(ConfigDataTest, FlagValuesFromAnObject)
{
    struct Case {
        const char* json;
        bool expected;
    } cases[] = {
        {R"({"dbg_show_fps": true})", true},
        {R"({"dbg_show_fps": 1})", false},
        {R"({"dbg_show_fps": "yes"})", false},
        {R"({"dbg_show_fps": null})", true}, // keeps the value it had
        {R"({})", true},
        {R"({"dbg_show_fps": false})", false},
    };
    ConfigData config;
    ConfigData::dbg_show_fps = true;
    for (const Case& c : cases) {
        ConfigData::dbg_show_fps = true;
        rapidjson::Document doc;
        doc.Parse(c.json);
        config.Load(doc);
        EXPECT_EQ(ConfigData::dbg_show_fps, c.expected) << c.json;
    }
}

TEST_F(ConfigDataTest, MissingFilesAndEmptyOverridesKeepDefaults)
{
    ::testing::internal::CaptureStderr();
    load(fixtureDir("broken"));
    ::testing::internal::GetCapturedStderr();
    // No config file; the channel file has no "data_config", the customer's is null.
    EXPECT_EQ(gd()->getConfigData(), nullptr);
    EXPECT_FALSE(ConfigData::dbg_show_fps);
    EXPECT_EQ(ConfigData::umeng_appkey, "");
    // No value table: the value-row members keep their defaults.
    EXPECT_EQ(ConfigData::critical_attack_rate, 2.0f);
    EXPECT_EQ(ConfigData::tili_interval, 300);
    EXPECT_EQ(ConfigData::skill_cd_time, 6.0f);
}

TEST_F(ConfigDataTest, OverridesApplyWithoutAConfigFile)
{
    ScratchDir dir("basic");
    dir.remove("data/data_config.json");
    ::testing::internal::CaptureStderr();
    load(dir.path());
    ::testing::internal::GetCapturedStderr();
    ASSERT_NE(gd()->getConfigData(), nullptr);
    EXPECT_EQ(ConfigData::umeng_appkey, "customer-key");
    EXPECT_EQ(ConfigData::skill_freeze_time, 0.75f);
    EXPECT_EQ(ConfigData::tili_interval, 299);
}

TEST_F(ConfigDataTest, ReloadAppliesOverCurrentValues)
{
    ScratchDir dir("basic");
    load(dir.path());
    dir.write("data/data_config.json", R"({"skill_black_time": 0.9})");
    dir.write("data/data_channel.json", R"({})");
    dir.write("data/data_customer.json", R"({"data_config": {}})");
    gd()->setDataLoaded(false);
    gd()->preloadData();
    EXPECT_EQ(ConfigData::skill_black_time, 0.9f);
    // Keys absent from every file keep the values they had.
    EXPECT_EQ(ConfigData::umeng_appkey, "customer-key");
    EXPECT_EQ(ConfigData::skill_freeze_time, 0.75f);
}

TEST_F(ConfigDataTest, FrameRateDisplayFollowsTheFlag)
{
    ScratchDir dir("basic");
    load(dir.path());
    EXPECT_FALSE(engine::Director::getInstance()->isDisplayStats()); // the customer turned it off
    dir.write("data/data_customer.json", R"({"data_config": {"dbg_show_fps": true}})");
    gd()->setDataLoaded(false);
    gd()->preloadData();
    EXPECT_TRUE(engine::Director::getInstance()->isDisplayStats());
    engine::Director::getInstance()->setDisplayStats(false);
}

TEST_F(ConfigDataTest, LoadDataReplacesTheObjectOrLeavesNone)
{
    ScratchDir dir("basic");
    useRoot(dir.path());
    ConfigData* config = nullptr;
    gd()->loadData<ConfigData>("data/data_config.json", config);
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(ConfigData::dbg_show_fps); // the config file alone, no overrides yet

    ConfigData* first = config;
    first->retain(); // watch the old object go
    gd()->loadData<ConfigData>("data/data_config.json", config);
    ASSERT_NE(config, nullptr);
    EXPECT_NE(config, first);
    EXPECT_EQ(first->getRefCount(), 1);
    first->release();

    ::testing::internal::CaptureStderr();
    gd()->loadData<ConfigData>("data/data_missing.json", config);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(config, nullptr);
}
