/*
 * Fills the records of the remaining tables from their JSON rows. The usual path is a static list
 * of key and member pairs, a static table built from it on first use, and one load call that
 * writes into the current record. Guide steps and VIP levels also hold a list of items, which is
 * read by a separate call after the flat fields. VipData and TipsData use the ConfData readers
 * directly.
 */
#include "Base/Data/Tables/SideTables.h"

#include "Base/Data/FieldTable.h"

#include <cstdio>

void ValueData::Load(const rapidjson::Value& json)
{
    static const fields::Field<ValueData> kRows[] = {
        {"name", &ValueData::name},
        {"number", &ValueData::number},
    };
    static const fields::Table<ValueData> table(kRows);
    table.load(json, *this);
}

void PushData::Load(const rapidjson::Value& json)
{
    static const fields::Field<PushData> kRows[] = {
        {"message", &PushData::message},
        {"name", &PushData::name},
        {"title", &PushData::title},
    };
    static const fields::Table<PushData> table(kRows);
    table.load(json, *this);
}

// Positions, sizes and the delay are floats, while the switches such as auto_show and mark_done
// are ints, not bools, so code that uses them compares numbers.
void Newbie_GuideData::Load(const rapidjson::Value& json)
{
    static const fields::Field<Newbie_GuideData> kRows[] = {
        {"am_cname", &Newbie_GuideData::am_cname},
        {"am_x", &Newbie_GuideData::am_x},
        {"am_y", &Newbie_GuideData::am_y},
        {"auto_show", &Newbie_GuideData::auto_show},
        {"black_layer", &Newbie_GuideData::black_layer},
        {"box_height", &Newbie_GuideData::box_height},
        {"box_width", &Newbie_GuideData::box_width},
        {"box_x", &Newbie_GuideData::box_x},
        {"box_y", &Newbie_GuideData::box_y},
        {"btn_name", &Newbie_GuideData::btn_name},
        {"delay", &Newbie_GuideData::delay},
        {"describe", &Newbie_GuideData::describe},
        {"dialog_cname", &Newbie_GuideData::dialog_cname},
        {"dialog_x", &Newbie_GuideData::dialog_x},
        {"dialog_y", &Newbie_GuideData::dialog_y},
        {"image_name", &Newbie_GuideData::image_name},
        {"mark_done", &Newbie_GuideData::mark_done},
        {"name", &Newbie_GuideData::name},
        {"paragraph", &Newbie_GuideData::paragraph},
        {"paragraph_repeat", &Newbie_GuideData::paragraph_repeat},
        {"run_watcher", &Newbie_GuideData::run_watcher},
        {"show_dlg_next_tip", &Newbie_GuideData::show_dlg_next_tip},
        {"skip_when_btn_failed", &Newbie_GuideData::skip_when_btn_failed},
        {"start_scene", &Newbie_GuideData::start_scene},
        {"step", &Newbie_GuideData::step},
        {"touch_height", &Newbie_GuideData::touch_height},
        {"touch_width", &Newbie_GuideData::touch_width},
        {"touch_x", &Newbie_GuideData::touch_x},
        {"touch_y", &Newbie_GuideData::touch_y},
        {"touch_type", &Newbie_GuideData::touch_type},
        {"trig_param", &Newbie_GuideData::trig_param},
        {"trig_type", &Newbie_GuideData::trig_type},
    };
    static const fields::Table<Newbie_GuideData> table(kRows);
    table.load(json, *this);
    // The rewards are a list of records rather than a single value, so they have no row in the
    // table and are read from the same JSON row by their own call.
    readRecordList(json, "reward_item", reward_item);
}

// With a single key, a static list and table would bring nothing, so the reader is called
// directly.
void TipsData::Load(const rapidjson::Value& json)
{
    readString(json, "name", name);
}

// JSON keys are case-sensitive, so the capital S of the three Special keys has to match the data
// exactly. "gather" and "Special_gather" are separate keys with separate fields.
void EndlessData::Load(const rapidjson::Value& json)
{
    static const fields::Field<EndlessData> kRows[] = {
        {"Special_appear_prob", &EndlessData::Special_appear_prob},
        {"Special_chests_prob", &EndlessData::Special_chests_prob},
        {"Special_gather", &EndlessData::Special_gather},
        {"attack_add1", &EndlessData::attack_add1},
        {"attack_add2", &EndlessData::attack_add2},
        {"attack_add3", &EndlessData::attack_add3},
        {"blood_add", &EndlessData::blood_add},
        {"chests_prob", &EndlessData::chests_prob},
        {"enemy_power", &EndlessData::enemy_power},
        {"gather", &EndlessData::gather},
        {"name", &EndlessData::name},
    };
    static const fields::Table<EndlessData> table(kRows);
    table.load(json, *this);
}

// Read by hand because the level values sit in one array: a member pointer can name the whole
// array but not a single element of it.
void VipData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    readString(json, "content", content);
    // The longest key, "vip16", takes 5 characters and a terminator, 6 of the 8 bytes. Longer
    // level numbers would need this size checked again.
    char key[8];
    for (int i = 0; i < 16; ++i) {
        // Keys count from 1 and the array from 0: i = 0 reads "vip1" into vip[0], and i = 15 reads
        // "vip16" into vip[15]. getVipValue undoes the shift with level - 1. The bound 16 must
        // match the array size in the header.
        std::snprintf(key, sizeof key, "vip%d", i + 1);
        readInt(json, key, vip[i]);
    }
    readString(json, "vip_item", vip_item);
}

void Vip_MoneyData::Load(const rapidjson::Value& json)
{
    static const fields::Field<Vip_MoneyData> kRows[] = {
        {"vip_lv", &Vip_MoneyData::vip_lv},
        {"money", &Vip_MoneyData::money},
    };
    static const fields::Table<Vip_MoneyData> table(kRows);
    table.load(json, *this);
    // Each entry is loaded by Vip_Money_ItemItem, which takes a "name" and a "count" and skips an
    // entry that is not an object.
    readRecordList(json, "item", item);
}

void HelpData::Load(const rapidjson::Value& json)
{
    static const fields::Field<HelpData> kRows[] = {
        {"name", &HelpData::name},
        {"scene", &HelpData::scene},
        {"text", &HelpData::text},
    };
    static const fields::Table<HelpData> table(kRows);
    table.load(json, *this);
}

// star_rate is the one float here; the money, time and count fields are whole numbers.
void MineData::Load(const rapidjson::Value& json)
{
    static const fields::Field<MineData> kRows[] = {
        {"name", &MineData::name},
        {"mine_name", &MineData::mine_name},
        {"level_money", &MineData::level_money},
        {"change_money", &MineData::change_money},
        {"level_time", &MineData::level_time},
        {"item_num", &MineData::item_num},
        {"level_save_time", &MineData::level_save_time},
        {"star_money", &MineData::star_money},
        {"star_rate", &MineData::star_rate},
        {"star_save_time", &MineData::star_save_time},
    };
    static const fields::Table<MineData> table(kRows);
    table.load(json, *this);
}

void Explore_ResourceData::Load(const rapidjson::Value& json)
{
    static const fields::Field<Explore_ResourceData> kRows[] = {
        {"cost", &Explore_ResourceData::cost},
        {"describe", &Explore_ResourceData::describe},
        {"icon", &Explore_ResourceData::icon},
        {"item_name", &Explore_ResourceData::item_name},
        {"name", &Explore_ResourceData::name},
        {"prod_time", &Explore_ResourceData::prod_time},
        {"total_time", &Explore_ResourceData::total_time},
        {"yield", &Explore_ResourceData::yield},
    };
    static const fields::Table<Explore_ResourceData> table(kRows);
    table.load(json, *this);
}
