#pragma once
// Records of the tables about items, stages, enemies and rewards. Fields
// carry the names of their JSON keys. Every class reads nothing from a row
// that is not a JSON object.

#include "Base/Data/RecordList.h"

#include <string>
#include <vector>

class Item_Buy_MoneyItem : public NameCountRecord {};

// "data/data_item.json": one row per item.
class ItemData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    RecordList<Item_Buy_MoneyItem> buy_money;
    int debris = 0;
    std::string description;
    int drawing = 0;
    std::string icon;
    std::string item_name; // display name
    int label = 0;         // depot tab, an "id" of the item label table
    std::string level;
    int limit = 0;
    std::string name; // the item's key
    int offering_price = 0;
    std::vector<std::string> owner_items;
    int product_order = 0;
    std::vector<std::string> source; // names of item-source rows
    int type = 0;
    int type_parameter = 0;
    int use = 0;
};

// "data/data_item_label.json".
class Item_LabelData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    std::string description;
    int id = 0;
};

// "data/data_item_source.json": one row per place an item can be obtained.
class Item_SourceData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    int deblocking_system = 0;
    std::string display_icon;
    std::string display_name;
    std::string jump;
    std::string name;
};

class Stage_ExtraItem : public NameCountRecord {};

// "data/data_stage.json": one row per stage.
class StageData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    float attack_add1 = 0, attack_add2 = 0, attack_add3 = 0;
    float blood_add = 0;
    std::vector<std::string> boss_show;
    std::string c_name;
    int challenge = 0;
    int consume = 0;
    int dif = 0;
    std::vector<std::string> drop_out;
    std::vector<std::string> drop_out_show;
    int enemy_power = 0;
    std::vector<std::string> enemy_show;
    int exp = 0;
    RecordList<Stage_ExtraItem> extra;
    int max_saodang = 0;
    int max_time = 0;
    int money = 0;
    std::string name;
    int open_lv = 0;
    std::vector<int> open_time;
    std::string precondition;
    std::vector<std::string> prefered_planes;
    int section = 0;
    std::string section_name;
    std::string stage_am;
    std::string stage_describe;
    std::string stage_name;
    std::string stage_preview_cname;
    std::string stage_preview_txt;
    int stage_time = 0; // plays per day; negative means no limit
    int star_2 = 0;
    int star_3 = 0;
    int type = 0;
};

class Star_Reward_Reward1Item : public NameCountRecord {};
class Star_Reward_Reward2Item : public NameCountRecord {};
class Star_Reward_Reward3Item : public NameCountRecord {};

// "data/data_star_reward.json": one row per chapter.
class Star_RewardData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    int number1 = 0, number2 = 0, number3 = 0;
    RecordList<Star_Reward_Reward1Item> reward1;
    RecordList<Star_Reward_Reward2Item> reward2;
    RecordList<Star_Reward_Reward3Item> reward3;
    int section = 0;
    int type = 0;
};

// "data/data_level_item.json": drop limits per stage wave.
class Level_ItemData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    int blood = 0;
    std::string name;
    int power = 0;
    int time = 0;
    int wave = 0;
    int weaponmax = 0;
};

// "data/data_enemy.json": one row per enemy type.
class EnemyData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    std::string c_name;
    int enemy_grade = 0;
    std::string icon;
    std::string in_stage_c_name;
    int level = 0;
    std::string name;
    std::string side_icon;
    std::string stone_icon;
};

// "data/data_source.json": one row per energy-source kind.
class SourceData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    std::string desc;
    std::string display_name;
    std::string icon;
    std::string name;
    int restrain = 0;
    int restrained = 0;
};

// "data/data_restrain.json": one row per attacker/defender property pair.
class RestrainData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    std::string atk;
    std::string def;
    float effect = 0; // damage factor in percent
};
