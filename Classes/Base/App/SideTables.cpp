/*
 * Fills the records of the smaller configuration tables from JSON, covering among others push
 * messages, guide steps, tips, endless mode, VIP levels and mines. Each Load copies named members
 * into fields of the same name, except that VipData gathers a numbered series of keys into an
 * array. Most types return at once when the value is not an object, leaving the record unchanged;
 * PushData and TipsData leave that case to the readers. Lists of records go through
 * readRecordList.
 */
#include "Base/App/SideTables.h"

#include <cstdio>

void ValueData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    readString(json, "name", name);
    readFloat(json, "number", number);
}

void PushData::Load(const rapidjson::Value& json)
{
    // No object check is needed, for the same reason as in CompoundData: the readers find nothing
    // in a non-object.
    readString(json, "message", message);
    readString(json, "name", name);
    readString(json, "title", title);
}

void Newbie_GuideData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    readString(json, "am_cname", am_cname);
    // Positions and sizes are floats, while the switches such as auto_show, black_layer and
    // mark_done are integers, not booleans.
    readFloat(json, "am_x", am_x);
    readFloat(json, "am_y", am_y);
    readInt(json, "auto_show", auto_show);
    readInt(json, "black_layer", black_layer);
    readFloat(json, "box_height", box_height);
    readFloat(json, "box_width", box_width);
    readFloat(json, "box_x", box_x);
    readFloat(json, "box_y", box_y);
    readString(json, "btn_name", btn_name);
    readFloat(json, "delay", delay);
    readString(json, "describe", describe);
    readString(json, "dialog_cname", dialog_cname);
    readFloat(json, "dialog_x", dialog_x);
    readFloat(json, "dialog_y", dialog_y);
    readString(json, "image_name", image_name);
    readInt(json, "mark_done", mark_done);
    readString(json, "name", name);
    readInt(json, "paragraph", paragraph);
    readInt(json, "paragraph_repeat", paragraph_repeat);
    // reward_item holds a list of records, so a single-value reader would not fit it.
    readRecordList(json, "reward_item", reward_item);
    readString(json, "run_watcher", run_watcher);
    readInt(json, "show_dlg_next_tip", show_dlg_next_tip);
    readInt(json, "skip_when_btn_failed", skip_when_btn_failed);
    readString(json, "start_scene", start_scene);
    readInt(json, "step", step);
    readFloat(json, "touch_height", touch_height);
    readFloat(json, "touch_width", touch_width);
    readFloat(json, "touch_x", touch_x);
    readFloat(json, "touch_y", touch_y);
    readInt(json, "touch_type", touch_type);
    readInt(json, "trig_param", trig_param);
    readInt(json, "trig_type", trig_type);
}

void TipsData::Load(const rapidjson::Value& json)
{
    readString(json, "name", name);
}

void EndlessData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    // The capital S belongs to the key. Special_chests_prob and chests_prob are separate values,
    // and both are integers, unlike the attack_add series.
    readInt(json, "Special_appear_prob", Special_appear_prob);
    readInt(json, "Special_chests_prob", Special_chests_prob);
    readString(json, "Special_gather", Special_gather);
    readFloat(json, "attack_add1", attack_add1);
    readFloat(json, "attack_add2", attack_add2);
    readFloat(json, "attack_add3", attack_add3);
    readFloat(json, "blood_add", blood_add);
    readInt(json, "chests_prob", chests_prob);
    readFloat(json, "enemy_power", enemy_power);
    readString(json, "gather", gather);
    readString(json, "name", name);
}

void VipData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    readString(json, "content", content);
    char key[8];
    for (int i = 0; i < 16; ++i) {
        // Keys count from 1 and the array from 0: i = 0 reads "vip1" into vip[0], and i = 15 reads
        // "vip16" into vip[15]. The longest key takes six bytes with its terminator, so it fits
        // the buffer of eight. Raising the loop bound also needs a larger vip array.
        std::snprintf(key, sizeof key, "vip%d", i + 1);
        readInt(json, key, vip[i]);
    }
    readString(json, "vip_item", vip_item);
}

void Vip_MoneyData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    readInt(json, "vip_lv", vip_lv);
    readInt(json, "money", money);
    readRecordList(json, "item", item);
}

void HelpData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    // name is an integer in this table, although the other tables here read it as text.
    readInt(json, "name", name);
    readString(json, "scene", scene);
    readString(json, "text", text);
}

void MineData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    readString(json, "name", name);
    readString(json, "mine_name", mine_name);
    readInt(json, "level_money", level_money);
    readInt(json, "change_money", change_money);
    readInt(json, "level_time", level_time);
    readInt(json, "item_num", item_num);
    readInt(json, "level_save_time", level_save_time);
    readInt(json, "star_money", star_money);
    // star_rate is the only float in this record; the money, time and item values are whole
    // numbers.
    readFloat(json, "star_rate", star_rate);
    readInt(json, "star_save_time", star_save_time);
}

void Explore_ResourceData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    readInt(json, "cost", cost);
    readString(json, "describe", describe);
    readString(json, "icon", icon);
    readString(json, "item_name", item_name);
    readString(json, "name", name);
    // Cost, times and yield are all read as integers, so fractions have no place in these columns.
    readInt(json, "prod_time", prod_time);
    readInt(json, "total_time", total_time);
    readInt(json, "yield", yield);
}
