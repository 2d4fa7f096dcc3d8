// The bundled content pack's table files against the keys the records read:
// every row is an object, every key is one a record reads, and every value has
// the JSON type that key's reader accepts (a wrong type silently keeps the
// default, so a typo in the pack would otherwise go unnoticed).

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// n number, i integer, t text, f flag, tl list of texts, il list of integers,
// r list of name/count sub-records, o one name/count sub-record.
struct TableSchema {
    // The middle part of the file name: "value" stands for data/data_value.json. Case matters on
    // file systems that distinguish it, as in "Endless".
    const char* file;
    // Items are split at white space, so where a literal is continued on the next line, the first
    // piece must end with a space or two items would merge.
    const char* keys; // "key:type key:type ..."
};

// The check goes one way: a key in a file but not here fails, while a key listed here that no row
// carries passes. When a record starts to read another key, it has to be added here, spelled
// exactly as the reader spells it.
const TableSchema kTables[] = {
    {"value", "name:t number:n"},
    {"restrain", "atk:t def:t effect:n"},
    {"role", "deblocking:t deblocking_system:i exp:i level:i max_power:i"},
    {"skill",
     "add1:n add2:n add3:n base1:n base2:n base3:n description:t display_icon:t display_name:t formula1:i "
     "formula2:i formula3:i get_exp:i name:t num1:n num2:n num3:n plane:t plane_grade:i show1:n show2:n show3:i "
     "show_add:n show_base:n skill_c_name:t skill_exp:i skill_power:i skill_type:i variable_effect1:i "
     "variable_effect2:i variable_effect3:i"},
    {"star", "growth_rate:i money:i name:t split_amount:i up_amount:i"},
    {"plane",
     "attack:n attack_add:n attack_fight:n attack_refine:n base_level:i base_power:n base_power_add:n base_star:t "
     "blood:n blood_add:n blood_fight:n blood_refine:n country:t cri:n cri_add:n cri_fight:n cure:n cure_add:n "
     "cure_fight:n def:n def_add:n def_fight:n def_refine:n dodge:n dodge_add:n dodge_fight:n energy_atk:n "
     "energy_blood:n energy_time:n explore_times:i max_star:t name:t plane_desc:t plane_name:t score:n score_add:n "
     "skill_die:t source:t"},
    {"equip", "attack:n attack_add:n blood:n blood_add:n cri:n cri_add:n cure:n cure_add:n def:n def_add:n dodge:n "
              "dodge_add:n display_name:t equip_grade:i icon:t material1:o material2:o material3:o material4:o money:i "
              "name:t score:n score_add:n"},
    {"refine", "consume:i money:i name:t time:i"},
    {"break", "equip1:t equip2:t equip3:t equip4:t equip5:t equip6:t grow_rate_add:i money:i name:t plane_c_name:t "
              "plane_grade:i plane_level:i icon:t"},
    {"weapon", "coefficient:n crash:n name:t seconds:n weapon_type:i"},
    {"item", "buy_money:r debris:i description:t drawing:i icon:t item_name:t label:i level:t limit:i name:t "
             "offering_price:i owner_items:tl product_order:i source:tl type:i type_parameter:i use:i"},
    {"item_label", "description:t id:i"},
    {"item_source", "deblocking_system:i display_icon:t display_name:t jump:t name:t"},
    {"stage", "attack_add1:n attack_add2:n attack_add3:n blood_add:n boss_show:tl c_name:t challenge:i consume:i dif:i "
              "drop_out:tl drop_out_show:tl enemy_power:i enemy_show:tl exp:i extra:r max_saodang:i max_time:i money:i "
              "name:t open_lv:i open_time:il precondition:t prefered_planes:tl section:i section_name:t stage_am:t "
              "stage_describe:t stage_name:t stage_preview_cname:t stage_preview_txt:t stage_time:i star_2:i star_3:i "
              "type:i"},
    {"star_reward", "number1:i number2:i number3:i reward1:r reward2:r reward3:r section:i type:i"},
    {"level_item", "blood:i name:t power:i time:i wave:i weaponmax:i"},
    {"push", "message:t name:t title:t"},
    {"Newbie_guide",
     "am_cname:t am_x:n am_y:n auto_show:i black_layer:i box_height:n box_width:n box_x:n box_y:n btn_name:t "
     "delay:n describe:t dialog_cname:t dialog_x:n dialog_y:n image_name:t mark_done:i name:t paragraph:i "
     "paragraph_repeat:i reward_item:r run_watcher:t show_dlg_next_tip:i skip_when_btn_failed:i start_scene:t "
     "step:i touch_height:n touch_width:n touch_x:n touch_y:n touch_type:i trig_param:i trig_type:i"},
    {"tips", "name:t"},
    {"Endless",
     "Special_appear_prob:i Special_chests_prob:i Special_gather:t attack_add1:n attack_add2:n attack_add3:n "
     "blood_add:n chests_prob:i enemy_power:n gather:t name:t"},
    {"vip", "content:t vip1:i vip2:i vip3:i vip4:i vip5:i vip6:i vip7:i vip8:i vip9:i vip10:i vip11:i vip12:i vip13:i "
            "vip14:i vip15:i vip16:i vip_item:t"},
    {"vip_money", "vip_lv:i money:i item:r"},
    {"help", "name:i scene:t text:t"},
    {"compound", "item1:t item2:t item3:t item4:t money:i name:t num:i num1:i num2:i num3:i num4:i unlock_level:t"},
    {"enemy", "c_name:t enemy_grade:i icon:t in_stage_c_name:t level:i name:t side_icon:t stone_icon:t"},
    {"source", "desc:t display_name:t icon:t name:t restrain:i restrained:i"},
    {"mine", "name:t mine_name:t level_money:i change_money:i level_time:i item_num:i level_save_time:i star_money:i "
             "star_rate:n star_save_time:i"},
    {"explore_resource", "cost:i describe:t icon:t item_name:t name:t prod_time:i total_time:i yield:i"},
};

// Written in the same form as the table schemas and shared by the checks of all three settings
// files.
const char* kConfigKeys =
    "dbg_show_fps:f dbg_newbie_guide_disabled:f dbg_newbie_guide_touch_rc:f dbg_show_stage_wave:f "
    "dbg_disable_res_update:f player_invincible_time:n skill_black_time:n skill_black_fadeout_time:n "
    "skill_freeze_time:n skill_use_time:n umeng_appkey:t endless_ertu_cname:t endless_cname:t";

// A repeated key keeps its last type. Each item needs a colon: without one, find gives npos, npos
// + 1 wraps to 0, and the whole item would become its own type.
std::map<std::string, std::string> parseKeys(const char* keys)
{
    std::map<std::string, std::string> out;
    std::istringstream in(keys);
    std::string item;
    while (in >> item) {
        // For "exp:i" the colon is at 3, giving the key "exp" and the type "i".
        std::string::size_type colon = item.find(':');
        out[item.substr(0, colon)] = item.substr(colon + 1);
    }
    return out;
}

// Both members are optional, so an empty object passes, but any further key fails. A null name or
// count fails too, although checkRow lets a null pass as a direct member of a row.
bool isNameCount(const rapidjson::Value& v)
{
    if (!v.IsObject()) return false;
    for (const auto& m : v.GetObject()) {
        std::string key = m.name.GetString();
        if (key == "name" && !m.value.IsString()) return false;
        if (key == "count" && !m.value.IsInt()) return false;
        if (key != "name" && key != "count") return false;
    }
    return true;
}

// The single-value types are settled first; whatever is left is taken to be a list type and needs
// an array. An empty array passes for each of them.
bool hasType(const rapidjson::Value& v, const std::string& type)
{
    // Takes 3 and 3.0 alike, whereas "i" below takes only whole numbers written without a fraction
    // that fit an int: 3.0 and 3000000000 both fail.
    if (type == "n") return v.IsNumber();
    if (type == "i") return v.IsInt();
    if (type == "t") return v.IsString();
    if (type == "f") return v.IsBool();
    if (type == "o") return isNameCount(v);
    if (!v.IsArray()) return false;
    // One wrong element fails the whole list. A new list type needs its own line in this loop,
    // since an unknown code would let any array pass unchecked.
    for (const auto& e : v.GetArray()) {
        if (type == "tl" && !e.IsString()) return false;
        if (type == "il" && !e.IsInt()) return false;
        if (type == "r" && !isNameCount(e)) return false;
    }
    return true;
}

// Gives false both for a file that cannot be opened and for text that is not valid JSON, so
// callers see one failure for either. An empty file counts as invalid.
bool readPackFile(const std::string& relative, rapidjson::Document& doc)
{
    std::ifstream in(std::string(VIRETH_SOURCE_DIR) + "/assets/" + relative, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    // This form of Parse copies the strings into the document, so doc stays usable after the local
    // text is gone.
    doc.Parse(text.str().c_str());
    return !doc.HasParseError();
}

// Every member of `row` is a known key holding a value of its type.
void checkRow(const std::string& where, const rapidjson::Value& row, const std::map<std::string, std::string>& keys)
{
    // A fatal assertion leaves only this function, so one bad row does not stop the caller from
    // checking the next. Such assertions also require the function to return void.
    ASSERT_TRUE(row.IsObject()) << where << " is not an object";
    for (const auto& m : row.GetObject()) {
        std::string key = m.name.GetString();
        auto it = keys.find(key);
        if (it == keys.end()) {
            // Reported without stopping, so one run lists all unknown keys of a row. The continue
            // is needed because there is no type to read at the end iterator.
            ADD_FAILURE() << where << ": no record reads \"" << key << "\"";
            continue;
        }
        // A null is accepted for every type, since the readers treat it as absent and keep the
        // default.
        if (m.value.IsNull()) continue;
        EXPECT_TRUE(hasType(m.value, it->second)) << where << ": \"" << key << "\" is not of type " << it->second;
    }
}

} // namespace

TEST(PackTables, EveryRowCarriesOnlyKeysTheRecordsReadWithTheirTypes)
{
    for (const TableSchema& table : kTables) {
        std::string file = "data/data_" + std::string(table.file) + ".json";
        rapidjson::Document doc;
        // Unlike a failure inside checkRow, one here ends the test, so the tables after this one
        // are not looked at in that run.
        ASSERT_TRUE(readPackFile(file, doc)) << file;
        ASSERT_TRUE(doc.IsArray()) << file;
        // Without this an empty table would pass, as the loop below would have no row to check.
        EXPECT_GT(doc.Size(), 0u) << file;
        std::map<std::string, std::string> keys = parseKeys(table.keys);
        // The row number in the messages counts from zero, the same as the position in the array.
        for (rapidjson::SizeType i = 0; i < doc.Size(); ++i) checkRow(file + " row " + std::to_string(i), doc[i], keys);
    }
}

TEST(PackTables, SettingsFilesCarryOnlySettingsKeys)
{
    std::map<std::string, std::string> keys = parseKeys(kConfigKeys);
    rapidjson::Document config;
    ASSERT_TRUE(readPackFile("data/data_config.json", config));
    // The settings file is a single object, so it is checked as if it were one table row.
    checkRow("data/data_config.json", config, keys);

    // The channel's overrides are settings keys; the customer's "data_config"
    // also carries the splash colours that the start-up reads itself.
    rapidjson::Document channel;
    ASSERT_TRUE(readPackFile("data/data_channel.json", channel));
    // Membership is tested first because rapidjson's operator[] must not be used for a member that
    // is absent.
    ASSERT_TRUE(channel.IsObject() && channel.HasMember("data_config"));
    checkRow("data/data_channel.json data_config", channel["data_config"], keys);

    rapidjson::Document customer;
    ASSERT_TRUE(readPackFile("data/data_customer.json", customer));
    ASSERT_TRUE(customer.IsObject() && customer.HasMember("data_config"));
    const rapidjson::Value& overrides = customer["data_config"];
    ASSERT_TRUE(overrides.IsObject());
    // Both colours are required, each with integer r, g and b. Neither the range of the values nor
    // further members are checked.
    for (const char* colour : {"logo_bg_color", "logo2_bg_color"}) {
        ASSERT_TRUE(overrides.HasMember(colour)) << colour;
        const rapidjson::Value& rgb = overrides[colour];
        ASSERT_TRUE(rgb.IsObject()) << colour;
        for (const char* part : {"r", "g", "b"})
            EXPECT_TRUE(rgb.HasMember(part) && rgb[part].IsInt()) << colour << "." << part;
    }
    // checkRow cannot be used here because the two colours are not in the key list. This loop is
    // also stricter: a null value fails, and the first unknown key ends the test before its type
    // is read.
    for (const auto& m : overrides.GetObject()) {
        std::string key = m.name.GetString();
        if (key == "logo_bg_color" || key == "logo2_bg_color") continue;
        auto it = keys.find(key);
        ASSERT_NE(it, keys.end()) << "data/data_customer.json: no setting \"" << key << "\"";
        EXPECT_TRUE(hasType(m.value, it->second)) << key;
    }
}
