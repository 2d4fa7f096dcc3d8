/*
 * Copies JSON objects into typed table records, with one Load for each record type. Each Load
 * turns away a value that is not an object, then passes one key at a time to the reader that fits
 * the member: int, float, string, or a list of ints, strings or records. The key is spelled
 * exactly like the member it fills, so a renamed data column has to be followed here. No read uses
 * the result of another, so their order carries no meaning.
 */
#include "Base/App/ItemTables.h"

void ItemData::Load(const rapidjson::Value& json)
{
    // An array, a number or null ends the load before any member is touched, so the record keeps
    // the values it had. The other Load methods open with the same guard.
    if (!json.IsObject()) return;
    readRecordList(json, "buy_money", buy_money);
    readInt(json, "debris", debris);
    readString(json, "description", description);
    readInt(json, "drawing", drawing);
    readString(json, "icon", icon);
    readString(json, "item_name", item_name);
    readInt(json, "label", label);
    // The level is read as a string here but as an int in EnemyData, so code that compares the two
    // has to convert.
    readString(json, "level", level);
    readInt(json, "limit", limit);
    readString(json, "name", name);
    readInt(json, "offering_price", offering_price);
    readStringList(json, "owner_items", owner_items);
    readInt(json, "product_order", product_order);
    readStringList(json, "source", source);
    readInt(json, "type", type);
    readInt(json, "type_parameter", type_parameter);
    readInt(json, "use", use);
}

void Item_LabelData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    readString(json, "description", description);
    readInt(json, "id", id);
}

void Item_SourceData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    readInt(json, "deblocking_system", deblocking_system);
    readString(json, "display_icon", display_icon);
    readString(json, "display_name", display_name);
    readString(json, "jump", jump);
    readString(json, "name", name);
}

void StageData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    // The attack and blood additions are the only floats in this record. The other single numbers
    // use the int reader, so a column that starts to carry fractions needs another reader and
    // member type.
    readFloat(json, "attack_add1", attack_add1);
    readFloat(json, "attack_add2", attack_add2);
    readFloat(json, "attack_add3", attack_add3);
    readFloat(json, "blood_add", blood_add);
    readStringList(json, "boss_show", boss_show);
    readString(json, "c_name", c_name);
    readInt(json, "challenge", challenge);
    readInt(json, "consume", consume);
    readInt(json, "dif", dif);
    readStringList(json, "drop_out", drop_out);
    readStringList(json, "drop_out_show", drop_out_show);
    readInt(json, "enemy_power", enemy_power);
    readStringList(json, "enemy_show", enemy_show);
    readInt(json, "exp", exp);
    readRecordList(json, "extra", extra);
    readInt(json, "max_saodang", max_saodang);
    readInt(json, "max_time", max_time);
    readInt(json, "money", money);
    readString(json, "name", name);
    readInt(json, "open_lv", open_lv);
    // This is the only list of ints in these tables; the other lists hold strings or records.
    readIntList(json, "open_time", open_time);
    readString(json, "precondition", precondition);
    readStringList(json, "prefered_planes", prefered_planes);
    readInt(json, "section", section);
    readString(json, "section_name", section_name);
    readString(json, "stage_am", stage_am);
    readString(json, "stage_describe", stage_describe);
    readString(json, "stage_name", stage_name);
    readString(json, "stage_preview_cname", stage_preview_cname);
    readString(json, "stage_preview_txt", stage_preview_txt);
    readInt(json, "stage_time", stage_time);
    readInt(json, "star_2", star_2);
    readInt(json, "star_3", star_3);
    readInt(json, "type", type);
}

void Star_RewardData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    // The numbers and the reward lists are separate keys, not arrays, so a fourth one would need
    // its own member and its own line.
    readInt(json, "number1", number1);
    readInt(json, "number2", number2);
    readInt(json, "number3", number3);
    readRecordList(json, "reward1", reward1);
    readRecordList(json, "reward2", reward2);
    readRecordList(json, "reward3", reward3);
    readInt(json, "section", section);
    readInt(json, "type", type);
}

void Level_ItemData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    readInt(json, "blood", blood);
    readString(json, "name", name);
    readInt(json, "power", power);
    readInt(json, "time", time);
    readInt(json, "wave", wave);
    readInt(json, "weaponmax", weaponmax);
}

void EnemyData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    readString(json, "c_name", c_name);
    readInt(json, "enemy_grade", enemy_grade);
    readString(json, "icon", icon);
    readString(json, "in_stage_c_name", in_stage_c_name);
    readInt(json, "level", level);
    readString(json, "name", name);
    readString(json, "side_icon", side_icon);
    readString(json, "stone_icon", stone_icon);
}

void SourceData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    readString(json, "desc", desc);
    readString(json, "display_name", display_name);
    readString(json, "icon", icon);
    readString(json, "name", name);
    // Both values are ints here, whereas RestrainData reads atk and def as strings and effect as a
    // float.
    readInt(json, "restrain", restrain);
    readInt(json, "restrained", restrained);
}

void RestrainData::Load(const rapidjson::Value& json)
{
    if (!json.IsObject()) return;
    readString(json, "atk", atk);
    readString(json, "def", def);
    readFloat(json, "effect", effect);
}
