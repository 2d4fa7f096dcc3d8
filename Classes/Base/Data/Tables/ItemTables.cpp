/*
 * Fills one record from one JSON object for the item, stage, enemy and restrain tables.
 * GameData::loadData sets a record's index and then calls its Load, once per element of the file's
 * array. Each Load pairs JSON keys with member pointers in a static row list, builds a static
 * field table from it and lets that table fill the record. Members that hold lists are not in the
 * rows; they are read afterwards by separate list calls. The tables are shared by all records of a
 * class and hold no record data, so records do not affect each other.
 */
#include "Base/Data/Tables/ItemTables.h"

#include "Base/Data/FieldTable.h"

void ItemData::Load(const rapidjson::Value& json)
{
    // Rows stand in alphabetical order of their keys, here and in the other tables below; keep
    // that order when adding one. The array is static so that it lives as long as the table built
    // from it.
    static const fields::Field<ItemData> kRows[] = {
        {"debris", &ItemData::debris},
        {"description", &ItemData::description},
        {"drawing", &ItemData::drawing},
        {"icon", &ItemData::icon},
        {"item_name", &ItemData::item_name},
        {"label", &ItemData::label},
        {"level", &ItemData::level},
        {"limit", &ItemData::limit},
        {"name", &ItemData::name},
        {"offering_price", &ItemData::offering_price},
        {"product_order", &ItemData::product_order},
        {"type", &ItemData::type},
        {"type_parameter", &ItemData::type_parameter},
        {"use", &ItemData::use},
    };
    // Built on the first call and reused for every later record, so the cost of setting it up is
    // paid once per class, not once per row of the data file.
    static const fields::Table<ItemData> table(kRows);
    table.load(json, *this);
    // List members need a call of their own, chosen by element type: records here, strings in the
    // two calls below. A new list member needs such a call, not a row above.
    readRecordList(json, "buy_money", buy_money);
    readStringList(json, "owner_items", owner_items);
    readStringList(json, "source", source);
}

// Has no list members, so the field table does the whole job.
void Item_LabelData::Load(const rapidjson::Value& json)
{
    static const fields::Field<Item_LabelData> kRows[] = {
        {"description", &Item_LabelData::description},
        {"id", &Item_LabelData::id},
    };
    static const fields::Table<Item_LabelData> table(kRows);
    table.load(json, *this);
}

void Item_SourceData::Load(const rapidjson::Value& json)
{
    // The "name" row feeds the key that getItem_SourceDataByName compares; "display_name" is a
    // separate member and plays no part in that look-up.
    static const fields::Field<Item_SourceData> kRows[] = {
        {"deblocking_system", &Item_SourceData::deblocking_system},
        {"display_icon", &Item_SourceData::display_icon},
        {"display_name", &Item_SourceData::display_name},
        {"jump", &Item_SourceData::jump},
        {"name", &Item_SourceData::name},
    };
    static const fields::Table<Item_SourceData> table(kRows);
    table.load(json, *this);
}

void StageData::Load(const rapidjson::Value& json)
{
    // Both "c_name" and "name" are loaded; getStageDataByName matches on "name", so the two must
    // not be swapped.
    static const fields::Field<StageData> kRows[] = {
        {"attack_add1", &StageData::attack_add1},
        {"attack_add2", &StageData::attack_add2},
        {"attack_add3", &StageData::attack_add3},
        {"blood_add", &StageData::blood_add},
        {"c_name", &StageData::c_name},
        {"challenge", &StageData::challenge},
        {"consume", &StageData::consume},
        {"dif", &StageData::dif},
        {"enemy_power", &StageData::enemy_power},
        {"exp", &StageData::exp},
        {"max_saodang", &StageData::max_saodang},
        {"max_time", &StageData::max_time},
        {"money", &StageData::money},
        {"name", &StageData::name},
        {"open_lv", &StageData::open_lv},
        {"precondition", &StageData::precondition},
        {"section", &StageData::section},
        {"section_name", &StageData::section_name},
        {"stage_am", &StageData::stage_am},
        {"stage_describe", &StageData::stage_describe},
        {"stage_name", &StageData::stage_name},
        {"stage_preview_cname", &StageData::stage_preview_cname},
        {"stage_preview_txt", &StageData::stage_preview_txt},
        {"stage_time", &StageData::stage_time},
        {"star_2", &StageData::star_2},
        {"star_3", &StageData::star_3},
        {"type", &StageData::type},
    };
    static const fields::Table<StageData> table(kRows);
    table.load(json, *this);
    // The seven list members follow in key order. They differ in element type: "extra" holds
    // records, "open_time" holds integers and the other five hold strings.
    readStringList(json, "boss_show", boss_show);
    readStringList(json, "drop_out", drop_out);
    readStringList(json, "drop_out_show", drop_out_show);
    readStringList(json, "enemy_show", enemy_show);
    readRecordList(json, "extra", extra);
    readIntList(json, "open_time", open_time);
    readStringList(json, "prefered_planes", prefered_planes);
}

void Star_RewardData::Load(const rapidjson::Value& json)
{
    static const fields::Field<Star_RewardData> kRows[] = {
        {"number1", &Star_RewardData::number1}, {"number2", &Star_RewardData::number2},
        {"number3", &Star_RewardData::number3}, {"section", &Star_RewardData::section},
        {"type", &Star_RewardData::type},
    };
    static const fields::Table<Star_RewardData> table(kRows);
    table.load(json, *this);
    // The three reward lists are separate keys, read independently of "number1" to "number3";
    // nothing here checks that a number and a list with the same digit are both present.
    readRecordList(json, "reward1", reward1);
    readRecordList(json, "reward2", reward2);
    readRecordList(json, "reward3", reward3);
}

void Level_ItemData::Load(const rapidjson::Value& json)
{
    // "name" alone does not identify a row: getLevel_ItemDataByName also compares "wave", so rows
    // may share a name and differ by wave.
    static const fields::Field<Level_ItemData> kRows[] = {
        {"blood", &Level_ItemData::blood}, {"name", &Level_ItemData::name}, {"power", &Level_ItemData::power},
        {"time", &Level_ItemData::time},   {"wave", &Level_ItemData::wave}, {"weaponmax", &Level_ItemData::weaponmax},
    };
    static const fields::Table<Level_ItemData> table(kRows);
    table.load(json, *this);
}

void EnemyData::Load(const rapidjson::Value& json)
{
    // Rows are set two to a line, but reading across and then down still gives the alphabetical
    // order.
    static const fields::Field<EnemyData> kRows[] = {
        {"c_name", &EnemyData::c_name},       {"enemy_grade", &EnemyData::enemy_grade},
        {"icon", &EnemyData::icon},           {"in_stage_c_name", &EnemyData::in_stage_c_name},
        {"level", &EnemyData::level},         {"name", &EnemyData::name},
        {"side_icon", &EnemyData::side_icon}, {"stone_icon", &EnemyData::stone_icon},
    };
    static const fields::Table<EnemyData> table(kRows);
    table.load(json, *this);
}

void SourceData::Load(const rapidjson::Value& json)
{
    // "restrain" and "restrained" are stored as read; no link to other records is resolved here.
    static const fields::Field<SourceData> kRows[] = {
        {"desc", &SourceData::desc},         {"display_name", &SourceData::display_name},
        {"icon", &SourceData::icon},         {"name", &SourceData::name},
        {"restrain", &SourceData::restrain}, {"restrained", &SourceData::restrained},
    };
    static const fields::Table<SourceData> table(kRows);
    table.load(json, *this);
}

void RestrainData::Load(const rapidjson::Value& json)
{
    // Stores the three values of a rule just as the file gives them. Turning property names into
    // masks and building the combined map key are left to GameData, so this record can be loaded
    // without any other table.
    static const fields::Field<RestrainData> kRows[] = {
        {"atk", &RestrainData::atk},
        {"def", &RestrainData::def},
        {"effect", &RestrainData::effect},
    };
    static const fields::Table<RestrainData> table(kRows);
    table.load(json, *this);
}
