/*
 * Checks how element records are read from JSON, written back, cloned and compared. Most tests
 * pass JSON text to load(), which picks the record class from "class_type" before calling Load,
 * since the class decides which extra keys are read. Records are reference counted and kept in
 * Held, while children and watchers belong to the record that contains them. Values derived during
 * loading, such as the file type and the turn and time-scale flags, are checked beside the plain
 * fields. Writing and comparing cover fewer keys than reading, so several tests check the
 * remaining fields one by one.
 */
#include "Base/Data/BulletData.h"
#include "Base/Data/ElementData.h"
#include "Base/Element/ElementFactory.h"
#include "Base/Data/ElementKindsData.h"
#include "Base/Data/WatcherData.h"

#include <gtest/gtest.h>

#include "support/HeldRecord.h"

#include <climits>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

using testsupport::Held;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. Bad JSON is
// therefore reported with its text, and the document is still returned. A RapidJSON document
// cannot be copied, so the result is moved out.
rapidjson::Document parseJson(const std::string& text)
{
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    EXPECT_FALSE(doc.HasParseError()) << text;
    return doc;
}

// Loads a record the way the group loader does: the record class comes from
// the object's "class_type".
Held<ElementData> load(const std::string& text)
{
    // IsObject is tested first because HasMember may be called on an object only. For other roots,
    // and for a missing or non-string "class_type", the type name stays empty.
    rapidjson::Document doc = parseJson(text);
    std::string type;
    if (doc.IsObject() && doc.HasMember("class_type") && doc["class_type"].IsString())
        type = doc["class_type"].GetString();
    // Held takes the reference the new record is born with and adds none, which is why the
    // defaults test finds a count of 1.
    Held<ElementData> data(ElementFactory::newElementData(type));
    data->Load(doc);
    return data;
}

// Gives the path of a real file on disk, for the cases where the content of a visual file decides
// its type.
std::string fixture(const char* name)
{
    return std::string(VIRETH_TEST_DATA_DIR) + "/fixtures/" + name;
}

// Turns a record into compact JSON text in the order its keys are written. Two equal texts thus
// mean equal written keys in equal order; keys that are read but not written, such as "dodge", do
// not show up.
std::string toText(const ElementData& data)
{
    rapidjson::Document doc;
    doc.SetObject();
    // The values become part of doc, so they have to be allocated from its own allocator to live
    // as long as it does.
    data.ToJsonVal(doc, doc.GetAllocator());
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    doc.Accept(w);
    return buf.GetString();
}

} // namespace

// A root that is an array, a number, null or a string is treated like an empty object: loading
// does not fail, and the same defaults come out.
TEST(ElementDataTest, DefaultsWithoutKeysAndForNonObjects)
{
    for (const char* text : {"{}", "[]", "5", "null", "\"x\""}) {
        SCOPED_TRACE(text);
        Held<ElementData> d = load(text);
        EXPECT_EQ(d->getRefCount(), 1);
        EXPECT_EQ(d->c_name, "");
        EXPECT_FLOAT_EQ(d->hp, 1.0f);
        EXPECT_FLOAT_EQ(d->attack_rate, 1.0f);
        EXPECT_EQ(d->contact_group, -1);
        EXPECT_EQ(d->tag, -1);
        EXPECT_FLOAT_EQ(d->collision_rect_width, -1.0f);
        EXPECT_FLOAT_EQ(d->collision_rect_height, -1.0f);
        EXPECT_FLOAT_EQ(d->clip_percent, 100.0f);
        EXPECT_TRUE(d->prop_mask_from_owner);
        EXPECT_FLOAT_EQ(d->restrain_effect_scale_x, 1.0f);
        EXPECT_FLOAT_EQ(d->restrain_effect_scale_y, 1.0f);
        EXPECT_EQ(d->direction, 90);
        EXPECT_EQ(d->am_direction, 90);
        EXPECT_TRUE(d->am_rotate);
        EXPECT_FLOAT_EQ(d->ap_x, 0.5f);
        EXPECT_FLOAT_EQ(d->ap_y, 0.5f);
        EXPECT_FLOAT_EQ(d->scale_x, 1.0f);
        EXPECT_TRUE(d->visible);
        EXPECT_TRUE(d->cache_am_file);
        EXPECT_EQ(d->createIn, "this");
        // The normal slot starts at index 0 and the others at -1. An index of 0 counts as set, so
        // a default of 0 in a left or right slot would turn hasTurnActions on for records without
        // turn animations.
        EXPECT_EQ(d->am_actions.normal.idx, 0);
        EXPECT_EQ(d->am_actions.move_left.idx, -1);
        EXPECT_EQ(d->am_actions.move_right_back.idx, -1);
        EXPECT_FLOAT_EQ(d->motion_streak.fade, 0.8f);
        EXPECT_EQ(d->motion_streak.color, ElementData::Color());
        EXPECT_EQ(d->fileType, ElementData::FILE_NONE);
        EXPECT_FALSE(d->hasTurnActions);
        EXPECT_FALSE(d->hasTimeScaleScript);
        EXPECT_TRUE(d->watchers.empty());
        EXPECT_TRUE(d->elements.empty());
    }
}

// Flags that default to true (visible, am_rotate, cache_am_file, prop_mask_from_owner) are given
// as false here, so a key that was not read would show. The reference is left empty on purpose:
// with a non-empty one the file type would stay FILE_NONE and amName would be blank.
TEST(ElementDataTest, ReadsEveryKey)
{
    Held<ElementData> d = load(R"J({
        "c_name": "enemies/e1", "i_name": "e1", "display_name": "Scout", "reference": "",
        "class_type": "EnemyPlane", "hp": 250, "denfence": 3.5, "defence": 99, "dodge": 0.1,
        "critical": 0.2, "healing": 0.3, "ignore_defence": true, "power_recover": 4, "attack": 12.5,
        "attack_rate": 1.5, "score": 300, "contact_group": 2, "contact_mask": 36,
        "enable_contact_with_cls_event": true, "enable_contact_with_grp_event": true,
        "enable_contact_with_tag_event": true, "tag": 7,
        "collision_shape": {"type": 1, "circle": {"r": 24}}, "collision_type": 1,
        "collision_rect_width": 60, "collision_rect_height": 40.5, "clip_percent": 80,
        "not_a_target": true, "change_target": true, "target_ignore_owner": true,
        "target_find_strategy": 2, "prop_mask": 3, "prop_mask_inherit": true,
        "prop_mask_from_owner": false, "restrain_effect_scale_x": 1.2, "restrain_effect_scale_y": 1.3,
        "restrain_effect_x": 4, "restrain_effect_y": -5, "v": 6.5, "direction": 270,
        "am_direction": 180, "am_rotation": 15, "am_rotate": false, "rotate_x": 3, "rotate_y": -3,
        "standby_time": 0.25, "x": 10, "y": -20.5, "ap_x": 0, "ap_y": 1, "scale_x": 2, "scale_y": 0.5,
        "visible": false, "z_order": 5, "touch_enable": true, "drag_source_enable": true,
        "drag_target_enable": true, "am_file": "planes/scout.ExportJson", "cache_am_file": false,
        "am_actions": {"normal": {"name": "fly"}, "move_right": {"idx": 3}},
        "motion_streak": {"enable": true, "fade": 0.5, "width": 8, "offset": 12,
                          "color": {"r": 255, "g": 128, "b": 0}, "img": "fx/streak.png"},
        "allow_batch_optimise": true, "lua_file": "lua/scout", "createIn": "world",
        "init_params": ["hp+=10", "speed=2"], "init_scripts": ["fadeIn(0.5)"]
    })J");
    EXPECT_EQ(d->getCName(), "enemies/e1");
    EXPECT_EQ(d->getIName(), "e1");
    EXPECT_EQ(d->display_name, "Scout");
    EXPECT_EQ(d->getClassType(), "EnemyPlane");
    EXPECT_FLOAT_EQ(d->hp, 250.0f);
    // The field is filled from the key spelled "denfence". The "defence": 99 next to it in the
    // input has no effect on it.
    EXPECT_FLOAT_EQ(d->denfence, 3.5f);
    EXPECT_FLOAT_EQ(d->dodge, 0.1f);
    EXPECT_FLOAT_EQ(d->critical, 0.2f);
    EXPECT_FLOAT_EQ(d->healing, 0.3f);
    EXPECT_TRUE(d->ignore_defence);
    EXPECT_FLOAT_EQ(d->power_recover, 4.0f);
    EXPECT_FLOAT_EQ(d->attack, 12.5f);
    EXPECT_FLOAT_EQ(d->attack_rate, 1.5f);
    EXPECT_EQ(d->score, 300);
    EXPECT_EQ(d->contact_group, 2);
    EXPECT_EQ(d->contact_mask, 36);
    EXPECT_TRUE(d->enable_contact_with_cls_event);
    EXPECT_TRUE(d->enable_contact_with_grp_event);
    EXPECT_TRUE(d->enable_contact_with_tag_event);
    EXPECT_EQ(d->tag, 7);
    // The radius sits in a nested "circle" object in the JSON but directly in the shape here. It
    // is read for type 1; with type 0 it stays 0, as the strict types test shows.
    EXPECT_EQ(d->collision_shape.type, 1);
    EXPECT_FLOAT_EQ(d->collision_shape.r, 24.0f);
    EXPECT_EQ(d->collision_type, 1);
    EXPECT_FLOAT_EQ(d->collision_rect_width, 60.0f);
    EXPECT_FLOAT_EQ(d->collision_rect_height, 40.5f);
    EXPECT_FLOAT_EQ(d->clip_percent, 80.0f);
    EXPECT_TRUE(d->not_a_target);
    EXPECT_TRUE(d->change_target);
    EXPECT_TRUE(d->target_ignore_owner);
    EXPECT_EQ(d->target_find_strategy, 2);
    EXPECT_EQ(d->prop_mask, 3);
    EXPECT_TRUE(d->prop_mask_inherit);
    EXPECT_FALSE(d->prop_mask_from_owner);
    EXPECT_FLOAT_EQ(d->restrain_effect_scale_x, 1.2f);
    EXPECT_FLOAT_EQ(d->restrain_effect_scale_y, 1.3f);
    EXPECT_FLOAT_EQ(d->restrain_effect_x, 4.0f);
    EXPECT_FLOAT_EQ(d->restrain_effect_y, -5.0f);
    EXPECT_FLOAT_EQ(d->v, 6.5f);
    EXPECT_EQ(d->direction, 270);
    EXPECT_EQ(d->am_direction, 180);
    EXPECT_EQ(d->am_rotation, 15);
    EXPECT_FALSE(d->am_rotate);
    EXPECT_EQ(d->rotate_x, 3);
    EXPECT_EQ(d->rotate_y, -3);
    EXPECT_FLOAT_EQ(d->standby_time, 0.25f);
    EXPECT_FLOAT_EQ(d->x, 10.0f);
    EXPECT_FLOAT_EQ(d->y, -20.5f);
    EXPECT_FLOAT_EQ(d->ap_x, 0.0f);
    EXPECT_FLOAT_EQ(d->ap_y, 1.0f);
    EXPECT_FLOAT_EQ(d->scale_x, 2.0f);
    EXPECT_FLOAT_EQ(d->scale_y, 0.5f);
    EXPECT_FALSE(d->visible);
    EXPECT_EQ(d->z_order, 5);
    EXPECT_TRUE(d->touch_enable);
    EXPECT_TRUE(d->drag_source_enable);
    EXPECT_TRUE(d->drag_target_enable);
    EXPECT_EQ(d->am_file, "planes/scout.ExportJson");
    // File type and name are not keys of their own. Both come from am_file: the ending selects the
    // type, and the name is what remains without folder and ending, so "planes/scout.ExportJson"
    // gives "scout".
    EXPECT_EQ(d->fileType, ElementData::FILE_EXPORT_JSON);
    EXPECT_EQ(d->amName, "scout");
    EXPECT_FALSE(d->cache_am_file);
    EXPECT_EQ(d->am_actions.normal.name, "fly");
    EXPECT_EQ(d->am_actions.move_right.idx, 3);
    // Derived as well: the index 3 given for move_right is enough to set it.
    EXPECT_TRUE(d->hasTurnActions);
    EXPECT_TRUE(d->motion_streak.enable);
    EXPECT_FLOAT_EQ(d->motion_streak.fade, 0.5f);
    EXPECT_FLOAT_EQ(d->motion_streak.width, 8.0f);
    EXPECT_FLOAT_EQ(d->motion_streak.offset, 12.0f);
    EXPECT_EQ(d->motion_streak.color.r, 255);
    EXPECT_EQ(d->motion_streak.color.g, 128);
    EXPECT_EQ(d->motion_streak.color.b, 0);
    EXPECT_EQ(d->motion_streak.img, "fx/streak.png");
    EXPECT_TRUE(d->allow_batch_optimise);
    EXPECT_EQ(d->lua_file, "lua/scout");
    EXPECT_EQ(d->createIn, "world");
    ASSERT_EQ(d->initParams.size(), 2u);
    // Each entry is split at its operator when the record is loaded: "hp+=10" becomes the name
    // "hp" with the operation ADD.
    EXPECT_EQ(d->initParams[0].name, "hp");
    EXPECT_EQ(d->initParams[0].op, InitParam::ADD);
    EXPECT_TRUE(d->initParams[0].valid);
    ASSERT_EQ(d->initScripts.size(), 1u);
    // A script without a condition has its call stored in thenExp, the same place that holds the
    // part after "?" in a conditional one.
    EXPECT_EQ(d->initScripts[0].thenExp.cmdName, "fadeIn");
}

// A value of the wrong JSON type leaves a number or string field at its default. Whole numbers are
// accepted for float fields, but a number written with a decimal point is refused for an integer
// field even when it is whole, as with 3.0 for z_order. 4294967296 does not fit an int, so tag
// stays -1.
TEST(ElementDataTest, StrictTypesKeepTheDefault)
{
    // Flags follow another rule than numbers: null keeps the default, while any other non-boolean
    // reads as false. So "visible": 1 turns off a flag that defaults to true, and the text "true"
    // does not switch am_rotate on.
    struct Case {
        const char* json;
        std::function<bool(const ElementData&)> check;
    } cases[] = {
        {R"J({"hp": "5"})J", [](const ElementData& d) { return d.hp == 1.0f; }},
        {R"J({"hp": null})J", [](const ElementData& d) { return d.hp == 1.0f; }},
        {R"J({"hp": 3})J", [](const ElementData& d) { return d.hp == 3.0f; }},
        {R"J({"score": 2.5})J", [](const ElementData& d) { return d.score == 0; }},
        {R"J({"z_order": 3.0})J", [](const ElementData& d) { return d.z_order == 0; }},
        {R"J({"tag": 4294967296})J", [](const ElementData& d) { return d.tag == -1; }},
        {R"J({"direction": "180"})J", [](const ElementData& d) { return d.direction == 90; }},
        {R"J({"c_name": 5})J", [](const ElementData& d) { return d.c_name.empty(); }},
        {R"J({"createIn": null})J", [](const ElementData& d) { return d.createIn == "this"; }},
        {R"J({"visible": null})J", [](const ElementData& d) { return d.visible; }},
        {R"J({"visible": 1})J", [](const ElementData& d) { return !d.visible; }},
        {R"J({"am_rotate": "true"})J", [](const ElementData& d) { return !d.am_rotate; }},
        {R"J({"touch_enable": 1})J", [](const ElementData& d) { return !d.touch_enable; }},
        {R"J({"collision_shape": [1]})J", [](const ElementData& d) { return d.collision_shape.type == 0; }},
        {R"J({"collision_shape": {"type": 0, "circle": {"r": 5}}})J",
         [](const ElementData& d) { return d.collision_shape.r == 0.0f; }},
        {R"J({"motion_streak": "on"})J", [](const ElementData& d) { return !d.motion_streak.enable; }},
        {R"J({"motion_streak": {"color": {"r": 255.0, "g": 0, "b": 0}}})J",
         [](const ElementData& d) { return d.motion_streak.color == ElementData::Color(); }},
        {R"J({"motion_streak": {"color": {"r": 10, "g": 20}}})J",
         [](const ElementData& d) { return d.motion_streak.color == ElementData::Color(); }},
        {R"J({"motion_streak": {"color": {"r": 256, "g": 257, "b": -1}}})J",
         [](const ElementData& d) {
             // Whole numbers outside 0 to 255 keep their low eight bits: 256 becomes 0, 257
             // becomes 1 and -1 becomes 255. That differs from a channel that is missing or
             // written as 255.0, where the whole colour falls back to the default.
             return d.motion_streak.color.r == 0 && d.motion_streak.color.g == 1 && d.motion_streak.color.b == 255;
         }},
        {R"J({"init_params": "hp=1"})J", [](const ElementData& d) { return d.initParams.empty(); }},
        {R"J({"init_params": ["hp=1", 5, "bad", "+=2", "mp-=3"]})J",
         [](const ElementData& d) { return d.initParams.size() == 2 && d.initParams[1].name == "mp"; }},
        {R"J({"init_scripts": ["fadeIn(1)", "not a call", 3, "", "isDead() ? die()"]})J",
         [](const ElementData& d) { return d.initScripts.size() == 2 && d.initScripts[1].statement.valid; }},
        {R"J({"watchers": {}})J", [](const ElementData& d) { return d.watchers.empty(); }},
        {R"J({"elements": [5, {"c_name": "a/b"}]})J",
         [](const ElementData& d) { return d.elements.size() == 2 && d.elements[0]->hp == 1.0f; }},
    };
    // Lists treat bad entries in two ways. Parameters and scripts drop them and keep the order of
    // the rest, so "hp=1" and "mp-=3" remain of five entries and "mp" moves up to index 1. The
    // elements list keeps a place for each entry: the number 5 becomes a child with default
    // values, and the real child stays at index 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Held<ElementData> d = load(c.json);
        EXPECT_TRUE(c.check(*d));
    }
}

// Endings are matched with case, so "SKY.PNG" has no type. Only ".ExportJson" files get a name,
// cut after the last slash and before that ending, which keeps inner dots: "hero.v2". A ".json"
// ending is not enough by itself, so the file is looked into: the scene fixture is told apart from
// the skeleton, and a file that cannot be found counts as Spine. A non-empty reference overrides
// all this and leaves type and name unset.
TEST(ElementDataTest, FileTypesFromTheVisualFile)
{
    struct Case {
        std::string amFile;
        std::string reference;
        int type;
        const char* amName;
    } cases[] = {
        {"effects/boom.ExportJson", "", ElementData::FILE_EXPORT_JSON, "boom"},
        {"boom.ExportJson", "", ElementData::FILE_EXPORT_JSON, "boom"},
        {"a/b.c/hero.v2.ExportJson", "", ElementData::FILE_EXPORT_JSON, "hero.v2"},
        {"bg/sky.png", "", ElementData::FILE_SPRITE, ""},
        {"bg/sky.jpg", "", ElementData::FILE_SPRITE, ""},
        {"fx/fire.plist", "", ElementData::FILE_PARTICLE, ""},
        {"music.mp3", "", ElementData::FILE_NONE, ""},
        {"bg/SKY.PNG", "", ElementData::FILE_NONE, ""},
        {"", "", ElementData::FILE_NONE, ""},
        {fixture("scene.json"), "", ElementData::FILE_SCENE, ""},
        {fixture("skeleton.json"), "", ElementData::FILE_SPINE, ""},
        {fixture("missing.json"), "", ElementData::FILE_SPINE, ""},
        {"effects/boom.ExportJson", "enemies/e1", ElementData::FILE_NONE, ""},
        {"bg/sky.png", "enemies/e1", ElementData::FILE_NONE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amFile + " / " + c.reference);
        rapidjson::Document doc;
        doc.SetObject();
        // Values built with the allocator copy their text into the document. Building the document
        // directly also spares the fixture paths from being escaped as JSON text.
        doc.AddMember("am_file", rapidjson::Value(c.amFile.c_str(), doc.GetAllocator()), doc.GetAllocator());
        doc.AddMember("reference", rapidjson::Value(c.reference.c_str(), doc.GetAllocator()), doc.GetAllocator());
        Held<ElementData> d(new ElementData());
        d->Load(doc);
        EXPECT_EQ(d->fileType, c.type);
        EXPECT_EQ(d->amName, c.amName);
        EXPECT_EQ(d->getReference(), c.reference);
    }
}

// A non-empty name wins over an index in the same slot: with "left" and 2 given, the index stays
// at its default of -1. An empty name changes nothing. Turn actions need a forward left or right
// slot, for which index 0 is enough; the two back slots alone do not count. An index of 1.5 or a
// slot that is not an object is ignored.
TEST(ElementDataTest, AnimationSlotsAndTurnActions)
{
    struct Case {
        const char* json;
        const char* leftName;
        int leftIdx;
        int normalIdx;
        bool turn;
    } cases[] = {
        {R"J({"move_left": {"idx": 2}})J", "", 2, 0, true},
        {R"J({"move_left": {"name": "left", "idx": 2}})J", "left", -1, 0, true},
        {R"J({"normal": {"name": ""}})J", "", -1, 0, false},
        {R"J({"normal": {"idx": 4}})J", "", -1, 4, false},
        {R"J({"move_right": {"idx": 0}})J", "", -1, 0, true},
        {R"J({"move_right_back": {"idx": 1}, "move_left_back": {"name": "lb"}})J", "", -1, 0, false},
        {R"J({"move_left": {"idx": 1.5}})J", "", -1, 0, false},
        {R"J({"move_left": "left"})J", "", -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The case holds just the slots, so it is wrapped in "am_actions" and the outer brace is
        // closed here.
        Held<ElementData> d = load(std::string(R"J({"am_actions": )J") + c.json + "}");
        EXPECT_EQ(d->am_actions.move_left.name, c.leftName);
        EXPECT_EQ(d->am_actions.move_left.idx, c.leftIdx);
        EXPECT_EQ(d->am_actions.normal.idx, c.normalIdx);
        EXPECT_EQ(d->hasTurnActions, c.turn);
    }
}

// Children are loaded by the same rule as the top record: each one's own "class_type" picks its
// class, at any depth, as the grid inside the laser shows.
TEST(ElementDataTest, ChildrenWatchersAndTimeScaleScripts)
{
    Held<ElementData> d = load(R"J({
        "c_name": "planes/p1",
        "elements": [
            {"c_name": "planes/p1_btn", "class_type": "ButtonElement", "pressed_am_idx": 2},
            {"class_type": "LaserBullet", "penetrate": true,
             "elements": [{"class_type": "GridElement", "cols": 3}]},
            {"i_name": "shadow"}
        ],
        "watchers": [
            {"name": "w1", "val_name": "m_frames", "actions": [{"val": 1, "scripts": ["fadeIn(1)"]}]}
        ]
    })J");
    ASSERT_EQ(d->elements.size(), 3u);
    // dynamic_cast gives null for a record of another class, so these casts test the class that
    // was chosen as well as giving access to its fields.
    auto* button = dynamic_cast<ButtonElementData*>(d->elements[0]);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->pressed_am_idx, 2);
    auto* laser = dynamic_cast<LaserBulletData*>(d->elements[1]);
    ASSERT_NE(laser, nullptr);
    EXPECT_TRUE(laser->penetrate);
    ASSERT_EQ(laser->elements.size(), 1u);
    auto* grid = dynamic_cast<GridElementData*>(laser->elements[0]);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->cols, 3);
    // typeid compares the exact class. A dynamic_cast to ElementData would also succeed for a
    // derived record and prove nothing about a child without "class_type".
    EXPECT_EQ(typeid(*d->elements[2]), typeid(ElementData));
    ASSERT_EQ(d->watchers.size(), 1u);
    EXPECT_EQ(d->watchers[0]->getName(), "w1");
    EXPECT_FALSE(d->hasTimeScaleScript);

    // The call is found behind a condition and as the second one joined by "&", not just when it
    // stands alone in a script.
    Held<ElementData> byInit = load(R"J({"init_scripts": ["isDead() ? fadeOut(1) & setTimeScale(0.5)"]})J");
    EXPECT_TRUE(byInit->hasTimeScaleScript);
    Held<ElementData> byWatcher =
        load(R"J({"watchers": [{"actions": [{"val": 5, "scripts": ["x(1)", "setTimeScale(2)"]}]}]})J");
    // A time-scale script in a watcher marks both the watcher and the record that holds it, here
    // from the second script of an action.
    EXPECT_TRUE(byWatcher->hasTimeScaleScript);
    EXPECT_TRUE(byWatcher->watchers[0]->hasTimeScaleScript);
    // A child's time-scale script belongs to the child only.
    Held<ElementData> byChild = load(R"J({"elements": [{"init_scripts": ["setTimeScale(2)"]}]})J");
    EXPECT_FALSE(byChild->hasTimeScaleScript);
    EXPECT_TRUE(byChild->elements[0]->hasTimeScaleScript);
}

// The source combines a derived class, scripts, a watcher and two levels of children, so that a
// clone which stops at the base fields or at the first level fails. "BuyButtonElement" has no
// record class of its own here: it uses ButtonElementData.
TEST(ElementDataTest, CloneIsDeepAndOfTheSameClass)
{
    Held<ElementData> d = load(R"J({
        "c_name": "ui/btn", "i_name": "ok", "class_type": "BuyButtonElement", "hp": 5, "dodge": 0.5,
        "normal_text": "Buy", "press_text": "...", "disabled": true,
        "am_file": "ui/btn.ExportJson", "collision_shape": {"type": 1, "circle": {"r": 9}},
        "motion_streak": {"enable": true, "color": {"r": 1, "g": 2, "b": 3}},
        "init_params": ["hp+=1"], "init_scripts": ["-{sprint_waves} ? fadeIn(1)", "move({sprint_waves})"],
        "watchers": [{"name": "w", "val_name": "m_frames", "actions": [{"val": 3, "scripts": ["a(1)"]}]}],
        "elements": [{"class_type": "RichTextElement", "items": [{"txt": "hi", "props": ["p1"]}],
                      "elements": [{"c_name": "ui/leaf"}]}]
    })J");
    // The index does not come from the JSON above, so it is set by hand to see whether the clone
    // carries it over.
    d->setIndex(4);
    Held<ElementData> copy(d->clone());
    ASSERT_NE(copy.get(), d.get());
    EXPECT_EQ(typeid(*copy), typeid(ButtonElementData));
    // The copy starts with a count of its own, whatever the source's count is, and Held takes that
    // one reference.
    EXPECT_EQ(copy->getRefCount(), 1);
    EXPECT_EQ(copy->getIndex(), 4);
    // Equality and written text leave out fields such as dodge, so these two checks alone would
    // accept an incomplete copy. The checks after them look at such fields directly.
    EXPECT_TRUE(copy->isEqual(d.get()));
    EXPECT_EQ(toText(*copy), toText(*d));

    auto* button = static_cast<ButtonElementData*>(copy.get());
    EXPECT_EQ(button->normal_text, "Buy");
    EXPECT_EQ(button->press_text, "...");
    EXPECT_TRUE(button->disabled);
    EXPECT_FLOAT_EQ(copy->dodge, 0.5f);
    EXPECT_EQ(copy->fileType, ElementData::FILE_EXPORT_JSON);
    EXPECT_EQ(copy->amName, "btn");
    EXPECT_FLOAT_EQ(copy->collision_shape.r, 9.0f);
    EXPECT_EQ(copy->motion_streak.color.b, 3);
    ASSERT_EQ(copy->initParams.size(), 1u);
    ASSERT_EQ(copy->initScripts.size(), 2u);
    // The condition "-{sprint_waves}" does not parse to a valid statement, yet the script is kept
    // in the list. The clone has to carry that state over instead of dropping the entry or making
    // it valid.
    EXPECT_FALSE(copy->initScripts[0].statement.valid);
    // A parameter written in braces is dynamic: the placeholder itself is stored and copied, not a
    // value.
    EXPECT_TRUE(copy->initScripts[1].thenExp.params[0].isDynamic());

    // Children and watchers are the copy's own.
    ASSERT_EQ(copy->watchers.size(), 1u);
    ASSERT_EQ(copy->elements.size(), 1u);
    // Different pointers show that watchers and children were cloned. Sharing them would tie the
    // copy to objects its source owns.
    EXPECT_NE(copy->watchers[0], d->watchers[0]);
    EXPECT_NE(copy->elements[0], d->elements[0]);
    EXPECT_EQ(copy->watchers[0]->actions[0].scripts.size(), 1u);
    auto* rich = dynamic_cast<RichTextElementData*>(copy->elements[0]);
    ASSERT_NE(rich, nullptr);
    ASSERT_EQ(rich->items.size(), 1u);
    EXPECT_EQ(rich->items[0].props, std::vector<std::string>{"p1"});
    ASSERT_EQ(rich->elements.size(), 1u);
    // The grandchild must be a new object too, so cloning has to go down through each child's own
    // clone.
    EXPECT_NE(rich->elements[0], d->elements[0]->elements[0]);
    EXPECT_EQ(rich->elements[0]->c_name, "ui/leaf");

    // The copy outlives its source.
    d.reset();
    // The source has been released at this point, so a watcher or child still shared without a
    // reference would be read after its end. rich points into the copy's tree and stays valid.
    EXPECT_EQ(copy->watchers[0]->name, "w");
    EXPECT_EQ(rich->elements[0]->c_name, "ui/leaf");
}

// Only part of what is read gets written. The source therefore sets some keys that are lost on
// purpose (dodge, lua_file, init_scripts and the watcher's scripts) next to those that must
// survive.
TEST(ElementDataTest, WrittenRecordReadsBack)
{
    Held<ElementData> d = load(R"J({
        "c_name": "enemies/e2", "i_name": "e2", "reference": "", "class_type": "EnemyPlane",
        "hp": 40.5, "contact_group": 2, "contact_mask": 36, "am_file": "planes/e2.ExportJson",
        "v": 3, "direction": 270, "am_direction": 180, "attack": 7, "standby_time": 1.5,
        "am_rotate": false, "z_order": 2, "score": 150, "rotate_x": 1, "rotate_y": 2,
        "visible": false, "x": 12, "y": -8,
        "dodge": 0.25, "lua_file": "lua/e2", "init_scripts": ["fadeIn(1)"],
        "am_actions": {"normal": {"name": "fly"}, "move_left": {"idx": 1}},
        "watchers": [{"name": "w", "c_name": "w/x", "val_name": "m_dead", "loop_cnt": 2,
                      "val_offset": 3, "pause": true,
                      "actions": [{"val": 1, "loop_cnt": 2, "scripts": ["a(1)", "b(2)"]}]}],
        "elements": [{"c_name": "enemies/e2_gun", "class_type": "Weapon", "x": 4}]
    })J");
    // The document must be an object before the record adds its members to it.
    rapidjson::Document doc;
    doc.SetObject();
    d->ToJsonVal(doc, doc.GetAllocator());

    // Both the set of written keys and their order are fixed here. A key added to or moved in the
    // writer has to be changed in this list as well.
    const char* order[] = {"c_name",       "i_name",    "reference", "class_type", "hp",           "contact_group",
                           "contact_mask", "am_file",   "v",         "direction",  "am_direction", "attack",
                           "standby_time", "am_rotate", "z_order",   "score",      "rotate_x",     "rotate_y",
                           "visible",      "x",         "y",         "am_actions", "watchers",     "elements"};
    // The count is checked with ASSERT before the loop, because a longer document would make the
    // index run past the end of the array.
    ASSERT_EQ(doc.MemberCount(), sizeof(order) / sizeof(order[0]));
    size_t i = 0;
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it, ++i) EXPECT_STREQ(it->name.GetString(), order[i]);
    // The name "fly" leaves the normal slot's index at 0, and both are written, so reading the
    // slot back gives the same pair.
    EXPECT_EQ(doc["am_actions"]["normal"]["idx"].GetInt(), 0);
    EXPECT_STREQ(doc["am_actions"]["normal"]["name"].GetString(), "fly");

    // The record class is taken from the written text, as a loader would have to do it, so the
    // writer must keep "class_type".
    Held<ElementData> back(ElementFactory::newElementData(doc["class_type"].GetString()));
    back->Load(doc);
    // Watcher scripts are not written, so the script counts differ from the
    // source; a second round trip is stable.
    EXPECT_FALSE(back->isEqual(d.get()));
    rapidjson::Document again;
    again.SetObject();
    back->ToJsonVal(again, again.GetAllocator());
    Held<ElementData> back2(ElementFactory::newElementData(again["class_type"].GetString()));
    back2->Load(again);
    // Equality compares how many scripts an action has. The source has two and the first copy
    // none, which makes them differ; both copies have none, so they match.
    EXPECT_TRUE(back2->isEqual(back.get()));
    // RapidJSON compares objects without regard to member order, so this shows equal keys and
    // values; the order was checked on the first document above.
    EXPECT_TRUE(again == doc);
    EXPECT_EQ(back->c_name, "enemies/e2");
    EXPECT_EQ(back->i_name, "e2");
    EXPECT_FLOAT_EQ(back->hp, 40.5f);
    EXPECT_EQ(back->am_actions.move_left.idx, 1);
    // The flag is not among the written keys. Loading works it out again from move_left, whose
    // index 1 did survive.
    EXPECT_TRUE(back->hasTurnActions);
    // Keys that are not written come back as defaults.
    EXPECT_FLOAT_EQ(back->dodge, 0.0f);
    EXPECT_EQ(back->lua_file, "");
    EXPECT_TRUE(back->initScripts.empty());
    // Watcher entries come back without their scripts.
    ASSERT_EQ(back->watchers.size(), 1u);
    EXPECT_EQ(back->watchers[0]->loop_cnt, 2);
    EXPECT_TRUE(back->watchers[0]->pause);
    ASSERT_EQ(back->watchers[0]->actions.size(), 1u);
    // The action itself comes back, with an empty script list in place of the two scripts it had.
    EXPECT_TRUE(back->watchers[0]->actions[0].scripts.empty());
    ASSERT_EQ(back->elements.size(), 1u);
    EXPECT_FLOAT_EQ(back->elements[0]->x, 4.0f);
}

// Names are left out of the comparison although they are written, so the same record under another
// c_name and i_name is still equal. Keys that are not written, such as dodge, do not count either.
// Class type, hp, visibility, animation slots, children and watchers do.
TEST(ElementDataTest, EqualityCoversTheWrittenKeys)
{
    // A fragment without braces, so that each case can put its own keys around it. The cases
    // written out in full repeat this content with one thing changed.
    const std::string base = R"J("class_type": "EnemyPlane", "hp": 10, "elements": [{"x": 1}],
        "watchers": [{"val_name": "m_frames", "actions": [{"val": 1, "scripts": ["a(1)"]}]}])J";
    Held<ElementData> a = load("{\"c_name\": \"g/a\", \"i_name\": \"a\", " + base + "}");
    // The hp case cuts the fragment at "elements" and adds the class type again, which keeps hp
    // from appearing twice in one object. For scripts just the number counts: "b(2)" in place of
    // "a(1)" is still equal. For children both count and content matter: x of 2 differs, and so
    // does a second child. A back slot set to 0 differs from its default of -1.
    struct Case {
        std::string json;
        bool equal;
    } cases[] = {
        {"{\"c_name\": \"g/b\", \"i_name\": \"b\", " + base + "}", true},
        {"{\"dodge\": 0.5, \"lua_file\": \"x\", " + base + "}", true},
        {"{\"hp\": 11, " + base.substr(base.find("\"elements\"")) + ", \"class_type\": \"EnemyPlane\"}", false},
        {"{\"visible\": false, " + base + "}", false},
        {"{\"am_actions\": {\"move_right_back\": {\"idx\": 0}}, " + base + "}", false},
        {R"J({"class_type": "EnemyPlane", "hp": 10, "elements": [{"x": 2}],
            "watchers": [{"val_name": "m_frames", "actions": [{"val": 1, "scripts": ["a(1)"]}]}]})J",
         false},
        {R"J({"class_type": "EnemyPlane", "hp": 10, "elements": [{"x": 1}],
            "watchers": [{"val_name": "m_frames", "actions": [{"val": 1, "scripts": ["b(2)"]}]}]})J",
         true},
        {R"J({"class_type": "EnemyPlane", "hp": 10, "elements": [{"x": 1}],
            "watchers": [{"val_name": "m_dead", "actions": [{"val": 1, "scripts": ["a(1)"]}]}]})J",
         false},
        {R"J({"class_type": "EnemyPlane", "hp": 10, "elements": [{"x": 1}, {"x": 1}],
            "watchers": [{"val_name": "m_frames", "actions": [{"val": 1, "scripts": ["a(1)"]}]}]})J",
         false},
        {R"J({"class_type": "Boss", "hp": 10, "elements": [{"x": 1}],
            "watchers": [{"val_name": "m_frames", "actions": [{"val": 1, "scripts": ["a(1)"]}]}]})J",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Held<ElementData> b = load(c.json);
        // Checked in both directions, since each record runs its own comparison and the two must
        // agree.
        EXPECT_EQ(a->isEqual(b.get()), c.equal);
        EXPECT_EQ(b->isEqual(a.get()), c.equal);
    }
    // Null is a legal argument and is equal to no record.
    EXPECT_FALSE(a->isEqual(nullptr));
}

// Each derived record reads its own keys on top of the common ones. The blocks give some keys and
// leave others out, so that defaults and read values are checked side by side.
TEST(ElementKindsDataTest, OwnKeysAndDefaults)
{
    Held<ElementData> rich = load(R"J({"class_type": "RichTextElement"})J");
    auto* r = dynamic_cast<RichTextElementData*>(rich.get());
    ASSERT_NE(r, nullptr);
    // The two text records differ in their default font: this one names a file, the text input
    // below has an empty one. The size of 16 is the same for both.
    EXPECT_EQ(r->default_font, "raw/Pirulen.ttf");
    EXPECT_EQ(r->default_font_size, 16);

    Held<ElementData> input = load(R"J({"class_type": "TextInputElement", "max_length": 12.9})J");
    auto* t = dynamic_cast<TextInputElementData*>(input.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->default_font, "");
    EXPECT_EQ(t->default_font_size, 16);
    // Unlike the other integer fields checked here, max_length accepts fractions and cuts them
    // towards zero: 12.9 gives 12, and -3.7 below gives -3, not -4.
    EXPECT_EQ(t->max_length, 12);

    Held<ElementData> input2 = load(R"J({"class_type": "TextInputElement", "max_length": -3.7,
        "width": 200, "height": 40, "placeholder_txt": "name", "txt": "t", "default_font": "f.ttf",
        "default_font_size": 20, "edit_type": 2})J");
    t = static_cast<TextInputElementData*>(input2.get());
    EXPECT_EQ(t->max_length, -3);
    EXPECT_FLOAT_EQ(t->width, 200.0f);
    EXPECT_FLOAT_EQ(t->height, 40.0f);
    EXPECT_EQ(t->placeholder_txt, "name");
    EXPECT_EQ(t->txt, "t");
    EXPECT_EQ(t->default_font, "f.ttf");
    EXPECT_EQ(t->default_font_size, 20);
    EXPECT_EQ(t->edit_type, 2);
    Held<ElementData> input3 = load(R"J({"class_type": "TextInputElement", "max_length": "8"})J");
    // Text is still refused, so "8" leaves the default of 10.
    EXPECT_EQ(static_cast<TextInputElementData*>(input3.get())->max_length, 10);
    // 16777217 is 2 to the power of 24, plus 1, the first whole number a float cannot hold;
    // through a float it would come back as 16777216. Values beyond the int range stop at its
    // limits, so 1e12 gives INT_MAX where a plain cast would be undefined.
    struct MaxLength {
        const char* json;
        int expected;
    } lengths[] = {
        {"16777217", 16777217}, // not rounded through a float
        {"16777217.5", 16777217},
        {"1e12", INT_MAX},
        {"-1e12", INT_MIN},
    };
    for (const MaxLength& c : lengths) {
        SCOPED_TRACE(c.json);
        Held<ElementData> d =
            load(std::string(R"J({"class_type": "TextInputElement", "max_length": )J") + c.json + "}");
        EXPECT_EQ(static_cast<TextInputElementData*>(d.get())->max_length, c.expected);
    }

    Held<ElementData> buy = load(R"J({"class_type": "BuyButtonElement", "pressed_am_idx": 1,
        "disabled_am_idx": 2, "disabled": true, "normal_text": "a", "press_text": "b", "hp": 3})J");
    // "BuyButtonElement" is served by the general button record, so the cast is to
    // ButtonElementData.
    auto* b = dynamic_cast<ButtonElementData*>(buy.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->pressed_am_idx, 1);
    EXPECT_EQ(b->disabled_am_idx, 2);
    EXPECT_TRUE(b->disabled);
    EXPECT_EQ(b->normal_text, "a");
    EXPECT_EQ(b->press_text, "b");
    EXPECT_FLOAT_EQ(b->hp, 3.0f); // element keys are read too

    Held<ElementData> prog = load(R"J({"class_type": "ProgressElement", "type": 1,
        "reverse_direction": true, "reverse_percent": 1})J");
    auto* p = dynamic_cast<ProgressElementData*>(prog.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->type, 1);
    EXPECT_TRUE(p->reverse_direction);
    // The number 1 does not count as true; flags in derived records are as strict as the common
    // ones.
    EXPECT_FALSE(p->reverse_percent);

    Held<ElementData> grid = load(R"J({"class_type": "GridElement", "rows": 4, "col_spacing": 2.5,
        "row_spacing": 3})J");
    auto* g = dynamic_cast<GridElementData*>(grid.get());
    ASSERT_NE(g, nullptr);
    // No "cols" is given, so this is the default of 1, next to the 4 rows that were read.
    EXPECT_EQ(g->cols, 1);
    EXPECT_EQ(g->rows, 4);
    EXPECT_FLOAT_EQ(g->col_spacing, 2.5f);
    EXPECT_FLOAT_EQ(g->row_spacing, 3.0f);

    Held<ElementData> sc = load(R"J({"class_type": "ShortCircuit", "debuff_duration": 2})J");
    auto* s = dynamic_cast<ShortCircuitData*>(sc.get());
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->debuff_duration, 2.0f);
    EXPECT_FLOAT_EQ(s->debuff_hurt_rate, 1.0f);

    Held<ElementData> flame = load(R"J({"class_type": "FlameBullet", "blastElementIName": "blast"})J");
    auto* f = dynamic_cast<FlameBulletData*>(flame.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->blastElementIName, "blast");
    // clone() is called through the base type, so the derived class has to copy its own field; a
    // copy made by the base class alone would lose it.
    Held<ElementData> flameClone(flame->clone());
    EXPECT_EQ(static_cast<FlameBulletData*>(flameClone.get())->blastElementIName, "blast");

    Held<ElementData> laser = load(R"J({"class_type": "LaserBullet", "penetrate": "yes"})J");
    EXPECT_FALSE(static_cast<LaserBulletData*>(laser.get())->penetrate);
}

// Covers good, partly wrong and non-object items in one list, then the same list after cloning.
// The format text contains markup and "%s", and is stored exactly as given, without being
// interpreted.
TEST(ElementKindsDataTest, RichTextItems)
{
    Held<ElementData> rich = load(R"J({"class_type": "RichTextElement", "vertical_space": 4,
        "width": 300, "height": 60.5, "format_txt": "<color=#ff0000ff>%s", "default_font_size": 18,
        "items": [
            {"color": {"r": 255, "g": 128, "b": 0}, "opacity": 128, "txt": "Hello", "props": ["a", 3, "b"]},
            {"color": {"r": 255, "g": 128, "b": 0.5}, "opacity": 300},
            "not an object"
        ]})J");
    auto* r = static_cast<RichTextElementData*>(rich.get());
    EXPECT_FLOAT_EQ(r->vertical_space, 4.0f);
    EXPECT_FLOAT_EQ(r->width, 300.0f);
    EXPECT_FLOAT_EQ(r->height, 60.5f);
    EXPECT_EQ(r->format_txt, "<color=#ff0000ff>%s");
    EXPECT_EQ(r->default_font_size, 18);
    // The plain string at the end is not skipped: it becomes an item with default values (empty
    // text, opacity 255), so the items keep their positions from the JSON.
    ASSERT_EQ(r->items.size(), 3u);
    EXPECT_EQ(r->items[0].color.g, 128);
    EXPECT_EQ(r->items[0].color.b, 0);
    EXPECT_EQ(r->items[0].opacity, 128);
    EXPECT_EQ(r->items[0].txt, "Hello");
    // Inside props it is the other way round: the number 3 is dropped and "b" moves up.
    EXPECT_EQ(r->items[0].props, (std::vector<std::string>{"a", "b"}));
    // One bad channel, the 0.5 for blue, discards the whole colour, although red and green were
    // fine.
    EXPECT_EQ(r->items[1].color, ElementData::Color());
    // Opacity keeps the low eight bits like a colour channel: 300 becomes 44, not 255.
    EXPECT_EQ(r->items[1].opacity, 300 & 0xFF);
    EXPECT_EQ(r->items[2].txt, "");
    EXPECT_EQ(r->items[2].opacity, 255);

    // The item list belongs to the derived record, so its clone has to copy it together with the
    // format text and the size.
    Held<ElementData> copy(rich->clone());
    auto* c = static_cast<RichTextElementData*>(copy.get());
    ASSERT_EQ(c->items.size(), 3u);
    EXPECT_EQ(c->items[0].txt, "Hello");
    EXPECT_EQ(c->format_txt, r->format_txt);
    EXPECT_FLOAT_EQ(c->height, 60.5f);
}
