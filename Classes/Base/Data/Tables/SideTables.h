#pragma once
// Records of the remaining tables: named values, local push texts, the
// newbie guide, tips, endless tuning, VIP privileges and levels, help texts,
// mines and exploration resources. Fields carry the names of their JSON
// keys. Every class reads nothing from a non-object row, except PushData and
// TipsData, which read any row (a non-object reads like an empty object).

#include "Base/Data/RecordList.h"

#include <string>

// "data/data_value.json": one named number per row.
class ValueData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    std::string name;
    float number = 0;
};

// "data/data_push.json": one local notice per row.
class PushData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    std::string message;
    std::string name;
    std::string title;
};

class Newbie_Guide_Reward_ItemItem : public NameCountRecord {};

// "data/data_Newbie_guide.json": one guide step per row.
class Newbie_GuideData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    std::string am_cname;
    float am_x = 0, am_y = 0;
    int auto_show = 0;
    int black_layer = 0;
    float box_height = 0, box_width = 0, box_x = 0, box_y = 0;
    std::string btn_name;
    float delay = 0;
    std::string describe;
    std::string dialog_cname;
    float dialog_x = 0, dialog_y = 0;
    std::string image_name;
    int mark_done = 0;
    std::string name;
    int paragraph = 0;
    int paragraph_repeat = 0;
    RecordList<Newbie_Guide_Reward_ItemItem> reward_item;
    std::string run_watcher;
    int show_dlg_next_tip = 0;
    int skip_when_btn_failed = 0;
    std::string start_scene;
    int step = 0;
    float touch_height = 0, touch_width = 0, touch_x = 0, touch_y = 0;
    int touch_type = 0;
    int trig_param = 0;
    int trig_type = 0;
};

// "data/data_tips.json": one tip text per row.
class TipsData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    std::string name;
};

// "data/data_Endless.json": endless-mode tuning.
class EndlessData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    int Special_appear_prob = 0;
    int Special_chests_prob = 0;
    std::string Special_gather;
    float attack_add1 = 0, attack_add2 = 0, attack_add3 = 0;
    float blood_add = 0;
    int chests_prob = 0;
    float enemy_power = 0;
    std::string gather;
    std::string name;
};

// "data/data_vip.json": one privilege per row, its value per VIP level.
class VipData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    std::string content;
    int vip[16] = {}; // "vip1" .. "vip16"
    std::string vip_item;

    // The value at a VIP level from 1 to 16; 0 outside that range.
    int getVipValue(int level) const { return (level >= 1 && level <= 16) ? vip[level - 1] : 0; }
};

class Vip_Money_ItemItem : public ConfData {
public:
    void Load(const rapidjson::Value& json) override
    {
        if (!json.IsObject()) return;
        readString(json, "name", name);
        readInt(json, "count", count);
    }

    std::string name;
    int count = 0;
};

// "data/data_vip_money.json": one VIP level per row.
class Vip_MoneyData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    int vip_lv = 0;
    int money = 0;
    RecordList<Vip_Money_ItemItem> item;
};

// "data/data_help.json": help texts; "name" is an integer here.
class HelpData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    int name = 0;
    std::string scene;
    std::string text;
};

// "data/data_mine.json": one row per mine.
class MineData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    std::string name;
    std::string mine_name;
    int level_money = 0;
    int change_money = 0;
    int level_time = 0;
    int item_num = 0;
    int level_save_time = 0;
    int star_money = 0;
    float star_rate = 0;
    int star_save_time = 0;
};

// "data/data_explore_resource.json": one row per exploration resource.
class Explore_ResourceData : public ConfData {
public:
    void Load(const rapidjson::Value& json) override;

    int cost = 0;
    std::string describe;
    std::string icon;
    std::string item_name;
    std::string name;
    int prod_time = 0;
    int total_time = 0;
    int yield = 0;
};
