/*
 * Holds the game's tuning values as static variables with built-in defaults. Load() fills one
 * group from the configuration JSON and then the other from named rows of the value table, so
 * GameData must already hold those rows when it is called. A missing row leaves its variable as it
 * was, which after an earlier Load() may be the earlier value rather than the default.
 * resetDefaults() puts both groups back.
 */
#include "Base/App/ConfigData.h"

#include "Base/App/GameData.h"

#include <climits>
#include <cmath>

bool ConfigData::dbg_show_fps = false;
bool ConfigData::dbg_newbie_guide_disabled = false;
bool ConfigData::dbg_newbie_guide_touch_rc = false;
bool ConfigData::dbg_show_stage_wave = false;
bool ConfigData::dbg_disable_res_update = false;
float ConfigData::player_invincible_time = 0.0f;
float ConfigData::skill_black_time = 0.5f;
float ConfigData::skill_black_fadeout_time = 1.0f;
float ConfigData::skill_freeze_time = 0.5f;
float ConfigData::skill_use_time = 0.0f;
// AnalyticsMine reads this when it starts the kit, so Load() has to run before the first
// sharedAnalytics() call.
std::string ConfigData::umeng_appkey;
std::string ConfigData::endless_ertu_cname;
std::string ConfigData::endless_cname;

// From here on the values come from the value table through loadFromValueData(), not from JSON
// keys.
float ConfigData::critical_attack_rate = 2.0f;
float ConfigData::hp_recover_rate = 0.3f;
int ConfigData::refine_point_per_grade = 6;
float ConfigData::skill_energy_max = 300.0f;
float ConfigData::skill_cd_time = 6.0f;
float ConfigData::plane1_dead_skill_time = 40.0f;
float ConfigData::plane4_dead_skill_time = 25.0f;
float ConfigData::plane6_dead_skill_times = 25.0f;
int ConfigData::tili_interval = 300;
int ConfigData::second_plane_prop_add_in_endless = 20;
int ConfigData::third_plane_prop_add_in_endless = 40;
int ConfigData::endless_box_max = 10;
float ConfigData::plane_skill_level_gold_base = 0.0f;
float ConfigData::plane_equip_level_gold_base = 0.0f;
float ConfigData::rage_recover_value = 100.0f;

// Repeats the initial values given above. A default changed in one place must be changed in the
// other, or a reset would differ from a fresh start.
void ConfigData::resetDefaults()
{
    dbg_show_fps = false;
    dbg_newbie_guide_disabled = false;
    dbg_newbie_guide_touch_rc = false;
    dbg_show_stage_wave = false;
    dbg_disable_res_update = false;
    player_invincible_time = 0.0f;
    skill_black_time = 0.5f;
    skill_black_fadeout_time = 1.0f;
    skill_freeze_time = 0.5f;
    skill_use_time = 0.0f;
    umeng_appkey.clear();
    endless_ertu_cname.clear();
    endless_cname.clear();

    critical_attack_rate = 2.0f;
    hp_recover_rate = 0.3f;
    refine_point_per_grade = 6;
    skill_energy_max = 300.0f;
    skill_cd_time = 6.0f;
    plane1_dead_skill_time = 40.0f;
    plane4_dead_skill_time = 25.0f;
    plane6_dead_skill_times = 25.0f;
    tili_interval = 300;
    second_plane_prop_add_in_endless = 20;
    third_plane_prop_add_in_endless = 40;
    endless_box_max = 10;
    plane_skill_level_gold_base = 0.0f;
    plane_equip_level_gold_base = 0.0f;
    rage_recover_value = 100.0f;
}

void ConfigData::Load(const rapidjson::Value& json)
{
    readBool(json, "dbg_show_fps", dbg_show_fps);
    readBool(json, "dbg_newbie_guide_disabled", dbg_newbie_guide_disabled);
    readBool(json, "dbg_newbie_guide_touch_rc", dbg_newbie_guide_touch_rc);
    readBool(json, "dbg_show_stage_wave", dbg_show_stage_wave);
    readBool(json, "dbg_disable_res_update", dbg_disable_res_update);
    readFloat(json, "player_invincible_time", player_invincible_time);
    readFloat(json, "skill_black_time", skill_black_time);
    readFloat(json, "skill_black_fadeout_time", skill_black_fadeout_time);
    readFloat(json, "skill_freeze_time", skill_freeze_time);
    readFloat(json, "skill_use_time", skill_use_time);
    readString(json, "umeng_appkey", umeng_appkey);
    readString(json, "endless_ertu_cname", endless_ertu_cname);
    readString(json, "endless_cname", endless_cname);
    // Runs as part of each Load(), so the rows are read again whenever the JSON is.
    loadFromValueData();
}

namespace {

// The type of the target variable selects the overload: float targets take the number directly,
// int targets go through the truncating one below.
void copyValue(const char* row, float& out)
{
    if (const ValueData* v = GameData::getInstance()->getValueDataByName(row)) out = v->number;
}

// Truncated toward zero; numbers beyond the integer range stop at its ends.
void copyValue(const char* row, int& out)
{
    const ValueData* v = GameData::getInstance()->getValueDataByName(row);
    if (!v) return;
    // Double represents INT_MAX exactly, whereas float would round it up to 2147483648 and spoil
    // the comparison below. A row of 300.9 gives 300, and -1.7 gives -1.
    double d = std::trunc(static_cast<double>(v->number));
    // The ends are tested before the cast because converting an out-of-range double to int is
    // undefined. A row of 3000000000 gives 2147483647.
    if (d >= static_cast<double>(INT_MAX))
        out = INT_MAX;
    else if (d <= static_cast<double>(INT_MIN))
        out = INT_MIN;
    else
        out = static_cast<int>(d);
}

} // namespace

void ConfigData::loadFromValueData()
{
    copyValue("combat_cir", critical_attack_rate);
    copyValue("combat_treat", hp_recover_rate);
    copyValue("levelup_point", refine_point_per_grade);
    copyValue("energy_max", skill_energy_max);
    copyValue("skill_cd", skill_cd_time);
    copyValue("plane1_dead", plane1_dead_skill_time);
    copyValue("plane4_dead", plane4_dead_skill_time);
    copyValue("plane6_dead", plane6_dead_skill_times);
    copyValue("pp_time", tili_interval);
    copyValue("endless_plane_prop_add2", second_plane_prop_add_in_endless);
    copyValue("endless_plane_prop_add3", third_plane_prop_add_in_endless);
    copyValue("endless_box_max", endless_box_max);
    copyValue("plane_skill_level_gold_base", plane_skill_level_gold_base);
    copyValue("plane_equip_level_gold_base", plane_equip_level_gold_base);
    copyValue("rage_recover_value", rage_recover_value);
}
