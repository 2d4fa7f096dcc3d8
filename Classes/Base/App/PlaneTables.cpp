/*
 * Fills the records of the plane, equipment, skill and related tables from JSON, one Load per
 * record type. Each Load passes the readers a key and the member to fill, the two spelled alike,
 * so a key renamed in the data must be renamed here as well. Except in CompoundData, a value that
 * is not an object ends the load before any field is touched. EquipData alone holds nested
 * records, which it fills through loadMaterial.
 */
#include "Base/App/PlaneTables.h"

void PlaneData::Load(const rapidjson::Value& json)
{
    // Returning here leaves the fields with whatever they held before; Load does not reset a
    // record that is used twice.
    if (!json.IsObject()) return;
    // attack, blood and def come as four values each: plain, _add, _fight and _refine. cri, cure
    // and dodge have no _refine value, so code that walks the stats cannot expect one for them.
    readFloat(json, "attack", attack);
    readFloat(json, "attack_add", attack_add);
    readFloat(json, "attack_fight", attack_fight);
    readFloat(json, "attack_refine", attack_refine);
    readInt(json, "base_level", base_level);
    readFloat(json, "base_power", base_power);
    readFloat(json, "base_power_add", base_power_add);
    // base_star and max_star are read as text while base_level is an integer, so a star value
    // cannot be used in arithmetic as it stands.
    readString(json, "base_star", base_star);
    readFloat(json, "blood", blood);
    readFloat(json, "blood_add", blood_add);
    readFloat(json, "blood_fight", blood_fight);
    readFloat(json, "blood_refine", blood_refine);
    readString(json, "country", country);
    readFloat(json, "cri", cri);
    readFloat(json, "cri_add", cri_add);
    readFloat(json, "cri_fight", cri_fight);
    readFloat(json, "cure", cure);
    readFloat(json, "cure_add", cure_add);
    readFloat(json, "cure_fight", cure_fight);
    readFloat(json, "def", def);
    readFloat(json, "def_add", def_add);
    readFloat(json, "def_fight", def_fight);
    readFloat(json, "def_refine", def_refine);
    readFloat(json, "dodge", dodge);
    readFloat(json, "dodge_add", dodge_add);
    readFloat(json, "dodge_fight", dodge_fight);
    readFloat(json, "energy_atk", energy_atk);
    readFloat(json, "energy_blood", energy_blood);
    readFloat(json, "energy_time", energy_time);
    readInt(json, "explore_times", explore_times);
    readString(json, "max_star", max_star);
    readString(json, "name", name);
    readString(json, "plane_desc", plane_desc);
    readString(json, "plane_name", plane_name);
    readFloat(json, "score", score);
    readFloat(json, "score_add", score_add);
    readString(json, "skill_die", skill_die);
    readString(json, "source", source);
}

void StarData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    // This key is growth_rate, whereas BreakData uses grow_rate_add; the spellings differ and each
    // must match its own table.
    readInt(json, "growth_rate", growth_rate);
    readInt(json, "money", money);
    readString(json, "name", name);
    readInt(json, "split_amount", split_amount);
    readInt(json, "up_amount", up_amount);
}

void BreakData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    // The six equip entries are plain strings numbered from 1, not nested objects like the
    // materials of EquipData.
    readString(json, "equip1", equip1);
    readString(json, "equip2", equip2);
    readString(json, "equip3", equip3);
    readString(json, "equip4", equip4);
    readString(json, "equip5", equip5);
    readString(json, "equip6", equip6);
    readInt(json, "grow_rate_add", grow_rate_add);
    readInt(json, "money", money);
    readString(json, "name", name);
    readString(json, "plane_c_name", plane_c_name);
    readInt(json, "plane_grade", plane_grade);
    readInt(json, "plane_level", plane_level);
    readString(json, "icon", icon);
}

// A material that is absent, null or not an object leaves its slot empty.
static void loadMaterial(const rapidjson::Value& json, const char* key, ConfData& slot)
{
    // The pointer has to be tested before IsObject is called through it. A material given as a
    // number, such as 5, passes the first test and fails the second, so Load is not called. The
    // slot is not cleared on that path: it is empty afterwards only if it was empty before.
    const rapidjson::Value* v = ConfData::member(json, key);
    if (v && v->IsObject()) slot.Load(*v);
}

void EquipData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    readFloat(json, "attack", attack);
    readFloat(json, "attack_add", attack_add);
    readFloat(json, "blood", blood);
    readFloat(json, "blood_add", blood_add);
    readFloat(json, "cri", cri);
    readFloat(json, "cri_add", cri_add);
    readFloat(json, "cure", cure);
    readFloat(json, "cure_add", cure_add);
    readFloat(json, "def", def);
    readFloat(json, "def_add", def_add);
    readFloat(json, "dodge", dodge);
    readFloat(json, "dodge_add", dodge_add);
    readString(json, "display_name", display_name);
    readInt(json, "equip_grade", equip_grade);
    readString(json, "icon", icon);
    // The four slots are filled independently, so a gap is kept: with only material1 and material3
    // present, material3 stays in the third slot and does not move up.
    loadMaterial(json, "material1", material1);
    loadMaterial(json, "material2", material2);
    loadMaterial(json, "material3", material3);
    loadMaterial(json, "material4", material4);
    readInt(json, "money", money);
    readString(json, "name", name);
    readFloat(json, "score", score);
    readFloat(json, "score_add", score_add);
}

void RefineData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    // The amounts and the time are all read as integers; only the name is text.
    readInt(json, "consume", consume);
    readInt(json, "money", money);
    readString(json, "name", name);
    readInt(json, "time", time);
}

void SkillData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    // Values with the suffixes 1 to 3 form parallel groups. add, base and num are floats, while
    // formula and variable_effect are integers, so the reader must be chosen by group.
    readFloat(json, "add1", add1);
    readFloat(json, "add2", add2);
    readFloat(json, "add3", add3);
    readFloat(json, "base1", base1);
    readFloat(json, "base2", base2);
    readFloat(json, "base3", base3);
    readString(json, "description", description);
    readString(json, "display_icon", display_icon);
    readString(json, "display_name", display_name);
    readInt(json, "formula1", formula1);
    readInt(json, "formula2", formula2);
    readInt(json, "formula3", formula3);
    readInt(json, "get_exp", get_exp);
    readString(json, "name", name);
    readFloat(json, "num1", num1);
    readFloat(json, "num2", num2);
    readFloat(json, "num3", num3);
    readString(json, "plane", plane);
    readInt(json, "plane_grade", plane_grade);
    readFloat(json, "show1", show1);
    readFloat(json, "show2", show2);
    // Unlike show1 and show2, show3 is read as an integer, so the three cannot be folded into one
    // loop over floats.
    readInt(json, "show3", show3);
    readFloat(json, "show_add", show_add);
    readFloat(json, "show_base", show_base);
    readString(json, "skill_c_name", skill_c_name);
    readInt(json, "skill_exp", skill_exp);
    readInt(json, "skill_power", skill_power);
    readInt(json, "skill_type", skill_type);
    readInt(json, "variable_effect1", variable_effect1);
    readInt(json, "variable_effect2", variable_effect2);
    readInt(json, "variable_effect3", variable_effect3);
}

void WeaponData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    readFloat(json, "coefficient", coefficient);
    readFloat(json, "crash", crash);
    readString(json, "name", name);
    readFloat(json, "seconds", seconds);
    // weapon_type is the one integer here; the other numbers are floats and may carry fractions.
    readInt(json, "weapon_type", weapon_type);
}

void RoleData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    // This record has no name key, unlike the others in these tables. deblocking is text and
    // deblocking_system an integer, so the two readers must not be swapped.
    readString(json, "deblocking", deblocking);
    readInt(json, "deblocking_system", deblocking_system);
    readInt(json, "exp", exp);
    readInt(json, "level", level);
    readInt(json, "max_power", max_power);
}

void CompoundData::Load(const rapidjson::Value& json)
{
    // No object check: the readers find nothing in a non-object.
    readString(json, "item1", item1);
    // Item and count are paired only by their suffix: item2 goes with num2. They are read
    // separately, so nothing here rejects an item that lacks its count. The num without a suffix
    // is a field of its own.
    readString(json, "item2", item2);
    readString(json, "item3", item3);
    readString(json, "item4", item4);
    readInt(json, "money", money);
    readString(json, "name", name);
    readInt(json, "num", num);
    readInt(json, "num1", num1);
    readInt(json, "num2", num2);
    readInt(json, "num3", num3);
    readInt(json, "num4", num4);
    readString(json, "unlock_level", unlock_level);
}
