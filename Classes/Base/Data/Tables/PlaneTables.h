#pragma once
// Records of the player-side tables: planes, stars, break-ups, equipment,
// refining, skills, weapons, player levels and item compounds. Fields carry
// the names of their JSON keys.

#include "Base/Data/RecordList.h"

#include <string>

// "data/data_plane.json": one row per plane type.
class PlaneData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    float attack = 0, attack_add = 0, attack_fight = 0, attack_refine = 0;
    int base_level = 0;
    float base_power = 0, base_power_add = 0;
    std::string base_star;
    float blood = 0, blood_add = 0, blood_fight = 0, blood_refine = 0;
    std::string country;
    float cri = 0, cri_add = 0, cri_fight = 0;
    float cure = 0, cure_add = 0, cure_fight = 0;
    float def = 0, def_add = 0, def_fight = 0, def_refine = 0;
    float dodge = 0, dodge_add = 0, dodge_fight = 0;
    float energy_atk = 0, energy_blood = 0, energy_time = 0;
    int explore_times = 0;
    std::string max_star;
    std::string name;
    std::string plane_desc;
    std::string plane_name;
    float score = 0, score_add = 0;
    std::string skill_die;
    std::string source;
};

// "data/data_star.json": one row per star level.
class StarData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    int growth_rate = 0;
    int money = 0;
    std::string name;
    int split_amount = 0;
    int up_amount = 0;
};

// "data/data_break.json": one row per break-up step of a plane.
class BreakData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    std::string equip1, equip2, equip3, equip4, equip5, equip6;
    int grow_rate_add = 0;
    int money = 0;
    std::string name;
    std::string plane_c_name;
    int plane_grade = 0;
    int plane_level = 0;
    std::string icon;
};

// The four material slots of a piece of equipment (an item name and count).
class Equip_Material1 : public NameCountRecord {};
class Equip_Material2 : public NameCountRecord {};
class Equip_Material3 : public NameCountRecord {};
class Equip_Material4 : public NameCountRecord {};

// "data/data_equip.json": one row per piece of equipment.
class EquipData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    float attack = 0, attack_add = 0;
    float blood = 0, blood_add = 0;
    float cri = 0, cri_add = 0;
    float cure = 0, cure_add = 0;
    float def = 0, def_add = 0;
    float dodge = 0, dodge_add = 0;
    std::string display_name;
    int equip_grade = 0;
    std::string icon;
    Equip_Material1 material1;
    Equip_Material2 material2;
    Equip_Material3 material3;
    Equip_Material4 material4;
    int money = 0;
    std::string name;
    float score = 0, score_add = 0;
};

// "data/data_refine.json".
class RefineData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    int consume = 0;
    int money = 0;
    std::string name;
    int time = 0;
};

// "data/data_skill.json": one row per skill.
class SkillData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    float add1 = 0, add2 = 0, add3 = 0;
    float base1 = 0, base2 = 0, base3 = 0;
    std::string description;
    std::string display_icon;
    std::string display_name;
    int formula1 = 0, formula2 = 0, formula3 = 0;
    int get_exp = 0;
    std::string name;
    float num1 = 0, num2 = 0, num3 = 0;
    std::string plane;
    int plane_grade = 0;
    float show1 = 0, show2 = 0;
    int show3 = 0;
    float show_add = 0;
    float show_base = 0;
    std::string skill_c_name;
    int skill_exp = 0;
    int skill_power = 0;
    int skill_type = 0;
    int variable_effect1 = 0, variable_effect2 = 0, variable_effect3 = 0;
};

// "data/data_weapon.json".
class WeaponData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    float coefficient = 0;
    float crash = 0;
    std::string name;
    float seconds = 0;
    int weapon_type = 0;
};

// "data/data_role.json": one row per player level, in level order.
class RoleData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    std::string deblocking;
    int deblocking_system = 0;
    int exp = 0;
    int level = 0;
    int max_power = 0;
};

// "data/data_compound.json": one row per compound recipe. Reads any row; a
// non-object row reads like an empty object.
class CompoundData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    std::string item1, item2, item3, item4;
    int money = 0;
    std::string name;
    int num = 0;
    int num1 = 0, num2 = 0, num3 = 0, num4 = 0;
    std::string unlock_level;
};
