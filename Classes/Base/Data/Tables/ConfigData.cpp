/*
 * Fills the class-wide settings from two lists that pair a key with a pointer to its member, one
 * list read from JSON and one from the value table. The pointer's type in the variant selects the
 * conversion, so the loops need no case per setting. Load writes static members, so successive
 * loads layer over each other whichever object they run on. The value rows come through GameData,
 * whose value table must already be filled when Load runs.
 */
#include "Base/Data/Tables/ConfigData.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/FieldTable.h"

#include <climits>
#include <cmath>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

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
std::string ConfigData::umeng_appkey;
std::string ConfigData::endless_ertu_cname;
std::string ConfigData::endless_cname;

// These values stay in force while the value table has no row for them, for example after its file
// failed to load.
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

namespace {

// A setting: its key (or value-table row) and the class-wide member it fills.
struct Setting {
    const char* key;
    std::variant<bool*, int*, float*, std::string*> member;
};

using C = ConfigData;

// Read from the configuration object, in this order.
const Setting kConfigKeys[] = {
    {"dbg_show_fps", &C::dbg_show_fps},
    {"dbg_newbie_guide_disabled", &C::dbg_newbie_guide_disabled},
    {"dbg_newbie_guide_touch_rc", &C::dbg_newbie_guide_touch_rc},
    {"dbg_show_stage_wave", &C::dbg_show_stage_wave},
    {"dbg_disable_res_update", &C::dbg_disable_res_update},
    {"player_invincible_time", &C::player_invincible_time},
    {"skill_black_time", &C::skill_black_time},
    {"skill_black_fadeout_time", &C::skill_black_fadeout_time},
    {"skill_freeze_time", &C::skill_freeze_time},
    {"skill_use_time", &C::skill_use_time},
    {"umeng_appkey", &C::umeng_appkey},
    {"endless_ertu_cname", &C::endless_ertu_cname},
    {"endless_cname", &C::endless_cname},
};

// Copied from the "number" of the value table's rows of these names.
const Setting kValueRows[] = {
    {"combat_cir", &C::critical_attack_rate},
    {"combat_treat", &C::hp_recover_rate},
    {"levelup_point", &C::refine_point_per_grade},
    {"energy_max", &C::skill_energy_max},
    {"skill_cd", &C::skill_cd_time},
    {"plane1_dead", &C::plane1_dead_skill_time},
    {"plane4_dead", &C::plane4_dead_skill_time},
    {"plane6_dead", &C::plane6_dead_skill_times},
    {"pp_time", &C::tili_interval},
    {"endless_plane_prop_add2", &C::second_plane_prop_add_in_endless},
    {"endless_plane_prop_add3", &C::third_plane_prop_add_in_endless},
    {"endless_box_max", &C::endless_box_max},
    {"plane_skill_level_gold_base", &C::plane_skill_level_gold_base},
    {"plane_equip_level_gold_base", &C::plane_equip_level_gold_base},
    {"rage_recover_value", &C::rage_recover_value},
};

using Value = std::variant<bool, int, float, std::string>;

// Every setting of both tables, in order.
template <class F>
void forEachSetting(F&& f)
{
    // snapshot and resetDefaults match values to settings by position alone, so both must walk the
    // lists in this one order.
    for (const Setting& s : kConfigKeys) f(s);
    for (const Setting& s : kValueRows) f(s);
}

// The built-in defaults are the members' initial values above; they are
// taken once, when this file's statics are initialised (after the members,
// which are defined earlier in it), so resetDefaults can put them back.
std::vector<Value> snapshot()
{
    std::vector<Value> values;
    forEachSetting([&values](const Setting& s) {
        // The stored alternative follows the member's own type, which std::get in resetDefaults
        // relies on. A new member type must therefore be added to Value as well as to Setting.
        std::visit([&values](auto* member) { values.emplace_back(*member); }, s.member);
    });
    return values;
}

const std::vector<Value>& defaults()
{
    static const std::vector<Value> values = snapshot();
    return values;
}
// Forces the snapshot during static initialisation. Without it the first resetDefaults would copy
// whatever the settings held by then, loaded values included.
const bool kDefaultsTaken = (defaults(), true);

// Truncated toward zero; numbers beyond the integer range stop at its ends.
int truncatedRow(float number)
{
    // A double holds both int limits exactly, so the comparisons are precise: 6.9 gives 6, -6.9
    // gives -6 and 3e9 gives INT_MAX.
    double d = std::trunc(static_cast<double>(number));
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}

void copyRow(float number, float* out)
{
    *out = number;
}
void copyRow(float number, int* out)
{
    *out = truncatedRow(number);
}
// Catch-all for bool and string members: std::visit must compile for every alternative, although
// no value row points at one of these. For float and int the plain overloads above are preferred
// to the template.
template <class T>
void copyRow(float, T*)
{}

} // namespace

void ConfigData::resetDefaults()
{
    (void)kDefaultsTaken;
    const std::vector<Value>& values = defaults();
    size_t i = 0;
    forEachSetting([&](const Setting& s) {
        // The index advances once per setting, in step with the snapshot. If the orders differed,
        // std::get would throw on a type mismatch, and two settings of one type would silently
        // swap values.
        const Value& value = values[i++];
        std::visit([&value](auto* member) { *member = std::get<std::decay_t<decltype(*member)>>(value); }, s.member);
    });
}

void ConfigData::Load(const rapidjson::Value& json)
{
    for (const Setting& s : kConfigKeys)
        std::visit([&](auto* member) { fields::read(json, s.key, *member); }, s.member);
    // Runs on every Load, so override files end with this copy too. The two lists share no member,
    // so a JSON key never changes a setting that belongs to a value row.
    loadFromValueData();
}

void ConfigData::loadFromValueData()
{
    for (const Setting& s : kValueRows) {
        const ValueData* row = GameData::getInstance()->getValueDataByName(s.key);
        // The member keeps whatever it held, which may be a number from an earlier load instead of
        // the built-in default.
        if (!row) continue;
        // The member's type decides the rounding: a "levelup_point" row of 7.9 stores 7, while a
        // "skill_cd" row of 7.5 stores 7.5.
        std::visit([row](auto* member) { copyRow(row->number, member); }, s.member);
    }
}
