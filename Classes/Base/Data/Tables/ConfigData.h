#pragma once
// The game's tunable settings. Every setting is a class-wide member read
// directly wherever it is needed. They start at built-in defaults, are
// overwritten by "data/data_config.json", then by the "data_config" member
// of "data/data_channel.json" and of "data/data_customer.json"; every load
// ends by copying the named rows of the value table, so those rows win.

#include "Base/Data/ConfData.h"

#include <string>

class ConfigData : public ConfData {
public:
    ConfigData() = default;

    // Applies the settings keys present and not null, then the value rows.
    void Load(const rapidjson::Value& json) override;
    // Copies the named rows of the value table; a missing row changes nothing.
    static void loadFromValueData();
    // Puts every setting back to its built-in default.
    static void resetDefaults();

    // Read from the configuration files.
    static bool dbg_show_fps;
    static bool dbg_newbie_guide_disabled;
    static bool dbg_newbie_guide_touch_rc;
    static bool dbg_show_stage_wave;
    static bool dbg_disable_res_update;
    static float player_invincible_time;
    static float skill_black_time;
    static float skill_black_fadeout_time;
    static float skill_freeze_time;
    static float skill_use_time;
    static std::string umeng_appkey;
    static std::string endless_ertu_cname;
    static std::string endless_cname;

    // Copied from named rows of "data/data_value.json".
    static float critical_attack_rate;           // "combat_cir"
    static float hp_recover_rate;                // "combat_treat"
    static int refine_point_per_grade;           // "levelup_point"
    static float skill_energy_max;               // "energy_max"
    static float skill_cd_time;                  // "skill_cd"
    static float plane1_dead_skill_time;         // "plane1_dead"
    static float plane4_dead_skill_time;         // "plane4_dead"
    static float plane6_dead_skill_times;        // "plane6_dead"
    static int tili_interval;                    // "pp_time"
    static int second_plane_prop_add_in_endless; // "endless_plane_prop_add2"
    static int third_plane_prop_add_in_endless;  // "endless_plane_prop_add3"
    static int endless_box_max;                  // "endless_box_max"
    static float plane_skill_level_gold_base;    // "plane_skill_level_gold_base"
    static float plane_equip_level_gold_base;    // "plane_equip_level_gold_base"
    static float rage_recover_value;             // "rage_recover_value"
};
