/*
 * Turns one JSON row into one record for each of the player-side tables. Most Load methods
 * describe their row as a static list that pairs a JSON key with a pointer to the member it fills,
 * build a table from that list on the first call, and then apply the table to the record being
 * loaded. The list and the table are shared by all records of a class, while the row and the
 * target object change with each call. EquipData goes on to load four nested objects after its
 * flat fields, and CompoundData calls the ConfData readers key by key instead.
 */
#include "Base/Data/Tables/PlaneTables.h"

#include "Base/Data/FieldTable.h"

// One list mixes float, int and string members, so the type declared in the header decides what a
// row fills. A new field takes both a member and a row here; a member without a row keeps its
// initial value, 0 or an empty string.
void PlaneData::Load(const rapidjson::Value& json)
{
    static const fields::Field<PlaneData> kRows[] = {
        {"attack", &PlaneData::attack},
        {"attack_add", &PlaneData::attack_add},
        {"attack_fight", &PlaneData::attack_fight},
        {"attack_refine", &PlaneData::attack_refine},
        {"base_level", &PlaneData::base_level},
        {"base_power", &PlaneData::base_power},
        {"base_power_add", &PlaneData::base_power_add},
        {"base_star", &PlaneData::base_star},
        {"blood", &PlaneData::blood},
        {"blood_add", &PlaneData::blood_add},
        {"blood_fight", &PlaneData::blood_fight},
        {"blood_refine", &PlaneData::blood_refine},
        {"country", &PlaneData::country},
        {"cri", &PlaneData::cri},
        {"cri_add", &PlaneData::cri_add},
        {"cri_fight", &PlaneData::cri_fight},
        {"cure", &PlaneData::cure},
        {"cure_add", &PlaneData::cure_add},
        {"cure_fight", &PlaneData::cure_fight},
        {"def", &PlaneData::def},
        {"def_add", &PlaneData::def_add},
        {"def_fight", &PlaneData::def_fight},
        {"def_refine", &PlaneData::def_refine},
        {"dodge", &PlaneData::dodge},
        {"dodge_add", &PlaneData::dodge_add},
        {"dodge_fight", &PlaneData::dodge_fight},
        {"energy_atk", &PlaneData::energy_atk},
        {"energy_blood", &PlaneData::energy_blood},
        {"energy_time", &PlaneData::energy_time},
        {"explore_times", &PlaneData::explore_times},
        {"max_star", &PlaneData::max_star},
        {"name", &PlaneData::name},
        {"plane_desc", &PlaneData::plane_desc},
        {"plane_name", &PlaneData::plane_name},
        {"score", &PlaneData::score},
        {"score_add", &PlaneData::score_add},
        {"skill_die", &PlaneData::skill_die},
        {"source", &PlaneData::source},
    };
    // Built once, on the first call, from the rows above; the language runs this initialization a
    // single time even when several threads arrive together. The rows are static too, so they live
    // on after the table is built.
    static const fields::Table<PlaneData> table(kRows);
    table.load(json, *this);
}

// The member pointers are checked by the compiler, the key texts are not: a misspelled key still
// compiles and simply never matches the JSON.
void StarData::Load(const rapidjson::Value& json)
{
    static const fields::Field<StarData> kRows[] = {
        {"growth_rate", &StarData::growth_rate},   {"money", &StarData::money},         {"name", &StarData::name},
        {"split_amount", &StarData::split_amount}, {"up_amount", &StarData::up_amount},
    };
    static const fields::Table<StarData> table(kRows);
    table.load(json, *this);
}

// The six equip fields are plain strings with one key each, so they fit in the list, unlike the
// nested materials of EquipData.
void BreakData::Load(const rapidjson::Value& json)
{
    static const fields::Field<BreakData> kRows[] = {
        {"equip1", &BreakData::equip1},
        {"equip2", &BreakData::equip2},
        {"equip3", &BreakData::equip3},
        {"equip4", &BreakData::equip4},
        {"equip5", &BreakData::equip5},
        {"equip6", &BreakData::equip6},
        {"grow_rate_add", &BreakData::grow_rate_add},
        {"money", &BreakData::money},
        {"name", &BreakData::name},
        {"plane_c_name", &BreakData::plane_c_name},
        {"plane_grade", &BreakData::plane_grade},
        {"plane_level", &BreakData::plane_level},
        {"icon", &BreakData::icon},
    };
    static const fields::Table<BreakData> table(kRows);
    table.load(json, *this);
}

// A material that is absent, null or not an object leaves its slot empty.
static void loadMaterial(const rapidjson::Value& json, const char* key, ConfData& slot)
{
    // The slot is taken by its base class, so one helper serves four distinct material types and
    // the virtual Load reaches the reader of the actual type.
    const rapidjson::Value* v = ConfData::member(json, key);
    // The null test has to come first, because IsObject would otherwise be called through a null
    // pointer. When either test fails nothing is written, so the slot keeps what it held before
    // the call.
    if (v && v->IsObject()) slot.Load(*v);
}

void EquipData::Load(const rapidjson::Value& json)
{
    static const fields::Field<EquipData> kRows[] = {
        {"attack", &EquipData::attack},
        {"attack_add", &EquipData::attack_add},
        {"blood", &EquipData::blood},
        {"blood_add", &EquipData::blood_add},
        {"cri", &EquipData::cri},
        {"cri_add", &EquipData::cri_add},
        {"cure", &EquipData::cure},
        {"cure_add", &EquipData::cure_add},
        {"def", &EquipData::def},
        {"def_add", &EquipData::def_add},
        {"dodge", &EquipData::dodge},
        {"dodge_add", &EquipData::dodge_add},
        {"display_name", &EquipData::display_name},
        {"equip_grade", &EquipData::equip_grade},
        {"icon", &EquipData::icon},
        {"money", &EquipData::money},
        {"name", &EquipData::name},
        {"score", &EquipData::score},
        {"score_add", &EquipData::score_add},
    };
    static const fields::Table<EquipData> table(kRows);
    table.load(json, *this);
    // Materials are objects inside the row and have no entry in the list above. The digit in the
    // key and the digit in the slot must stay in step: a mix-up would still compile, since every
    // slot converts to ConfData&, and would file one material under another's number.
    loadMaterial(json, "material1", material1);
    loadMaterial(json, "material2", material2);
    loadMaterial(json, "material3", material3);
    loadMaterial(json, "material4", material4);
}

void RefineData::Load(const rapidjson::Value& json)
{
    static const fields::Field<RefineData> kRows[] = {
        {"consume", &RefineData::consume},
        {"money", &RefineData::money},
        {"name", &RefineData::name},
        {"time", &RefineData::time},
    };
    static const fields::Table<RefineData> table(kRows);
    table.load(json, *this);
}

// The numbered triples do not all share one type: show1 and show2 are floats while show3 is an
// int. Each member therefore needs its own row.
void SkillData::Load(const rapidjson::Value& json)
{
    static const fields::Field<SkillData> kRows[] = {
        {"add1", &SkillData::add1},
        {"add2", &SkillData::add2},
        {"add3", &SkillData::add3},
        {"base1", &SkillData::base1},
        {"base2", &SkillData::base2},
        {"base3", &SkillData::base3},
        {"description", &SkillData::description},
        {"display_icon", &SkillData::display_icon},
        {"display_name", &SkillData::display_name},
        {"formula1", &SkillData::formula1},
        {"formula2", &SkillData::formula2},
        {"formula3", &SkillData::formula3},
        {"get_exp", &SkillData::get_exp},
        {"name", &SkillData::name},
        {"num1", &SkillData::num1},
        {"num2", &SkillData::num2},
        {"num3", &SkillData::num3},
        {"plane", &SkillData::plane},
        {"plane_grade", &SkillData::plane_grade},
        {"show1", &SkillData::show1},
        {"show2", &SkillData::show2},
        {"show3", &SkillData::show3},
        {"show_add", &SkillData::show_add},
        {"show_base", &SkillData::show_base},
        {"skill_c_name", &SkillData::skill_c_name},
        {"skill_exp", &SkillData::skill_exp},
        {"skill_power", &SkillData::skill_power},
        {"skill_type", &SkillData::skill_type},
        {"variable_effect1", &SkillData::variable_effect1},
        {"variable_effect2", &SkillData::variable_effect2},
        {"variable_effect3", &SkillData::variable_effect3},
    };
    static const fields::Table<SkillData> table(kRows);
    table.load(json, *this);
}

void WeaponData::Load(const rapidjson::Value& json)
{
    static const fields::Field<WeaponData> kRows[] = {
        {"coefficient", &WeaponData::coefficient},
        {"crash", &WeaponData::crash},
        {"name", &WeaponData::name},
        {"seconds", &WeaponData::seconds},
        {"weapon_type", &WeaponData::weapon_type},
    };
    static const fields::Table<WeaponData> table(kRows);
    table.load(json, *this);
}

// The two similar keys fill different types: deblocking is text, deblocking_system an int.
void RoleData::Load(const rapidjson::Value& json)
{
    static const fields::Field<RoleData> kRows[] = {
        {"deblocking", &RoleData::deblocking},
        {"deblocking_system", &RoleData::deblocking_system},
        {"exp", &RoleData::exp},
        {"level", &RoleData::level},
        {"max_power", &RoleData::max_power},
    };
    static const fields::Table<RoleData> table(kRows);
    table.load(json, *this);
}

void CompoundData::Load(const rapidjson::Value& json)
{
    // No object check: the readers find nothing in a non-object.
    readString(json, "item1", item1);
    // Each numbered key goes to the field with the same digit, and the num1 to num4 calls below
    // follow the same rule. The plain "num" key has a field of its own and is not the first of the
    // numbered ones.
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
    // Read as text despite the word level in its name, so a caller that needs a number has to
    // convert it.
    readString(json, "unlock_level", unlock_level);
}
