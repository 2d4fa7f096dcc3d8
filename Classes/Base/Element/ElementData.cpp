/*
 * Loads element records from JSON, and copies, writes and compares them. Load reads the fields,
 * derives fileType, amName and the turn and time-scale flags from them, then builds the watcher
 * and child records, so nested elements load recursively. A record owns the entries of its
 * watchers and elements lists by reference count and gives them up in clearChildren. Cloning
 * carries over the derived values as well as the read ones, while ToJsonVal and isEqual work on a
 * much smaller set of fields. A new field therefore has to be added to Load and
 * copyElementFieldsTo, and to the other two only if it should be written or compared.
 */
#include "Base/Element/ElementData.h"

#include "Base/Element/ElementFactory.h"
#include "Base/App/Util.h"
#include "Base/Element/WatcherData.h"

#include <rapidjson/document.h>

namespace {

// One shared value with static lifetime, so asObject can hand out a reference that stays valid
// after the call.
const rapidjson::Value& emptyObject()
{
    static const rapidjson::Value value(rapidjson::kObjectType);
    return value;
}

// Array elements that should be objects; anything else reads as {}.
const rapidjson::Value& asObject(const rapidjson::Value& v)
{
    // A bad list entry still yields a record, built from {}, so the loaded list keeps the length
    // and positions of the JSON array.
    return v.IsObject() ? v : emptyObject();
}

// The text is copied into the allocator, but the key is only referenced: pass a literal or another
// string that outlives the JSON value. The text is taken as a C string, so it ends at its first
// null character.
void addString(rapidjson::Value& json, const char* key, const std::string& text,
               rapidjson::Document::AllocatorType& allocator)
{
    json.AddMember(rapidjson::StringRef(key), rapidjson::Value(text.c_str(), allocator), allocator);
}

} // namespace

// --- sub-records -----------------------------------------------------------

bool ElementData::readColor(const rapidjson::Value& json, const char* key, Color& out)
{
    // All or nothing: out is written only after r, g and b have all been found and are integers,
    // so a partial colour leaves the caller's value as it was.
    const rapidjson::Value* c = member(json, key);
    if (!c || !c->IsObject()) return false;
    const rapidjson::Value* r = member(*c, "r");
    const rapidjson::Value* g = member(*c, "g");
    const rapidjson::Value* b = member(*c, "b");
    if (!r || !g || !b || !r->IsInt() || !g->IsInt() || !b->IsInt()) return false;
    // The cast keeps the low eight bits and does not clamp: 256 becomes 0 and -1 becomes 255.
    out.r = static_cast<uint8_t>(r->GetInt());
    out.g = static_cast<uint8_t>(g->GetInt());
    out.b = static_cast<uint8_t>(b->GetInt());
    return true;
}

void ElementData::CollisionShape::Load(const rapidjson::Value& json)
{
    // The radius sits in a nested "circle" object and is looked up only for type 1; for other
    // types r keeps the value it had.
    readInt(json, "type", type);
    if (type == 1) {
        const rapidjson::Value* circle = member(json, "circle");
        if (circle && circle->IsObject()) readFloat(*circle, "r", r);
    }
}

void ElementData::CollisionShape::copyFrom(const CollisionShape& o)
{
    type = o.type;
    r = o.r;
}

void ElementData::MotionStreak::Load(const rapidjson::Value& json)
{
    readBool(json, "enable", enable);
    readFloat(json, "fade", fade);
    readFloat(json, "width", width);
    readFloat(json, "offset", offset);
    readColor(json, "color", color);
    readString(json, "img", img);
}

void ElementData::MotionStreak::copyFrom(const MotionStreak& o)
{
    enable = o.enable;
    fade = o.fade;
    width = o.width;
    offset = o.offset;
    color = o.color;
    img = o.img;
}

// Indexed in step with slot(): key i names the member that slot(i) returns. Load and ToJsonVal
// rely on this, so a reordering or a new slot must change both, and the loops that count to 5.
const char* const ElementData::AmAction::kSlotKeys[5] = {
    "normal", "move_left", "move_left_back", "move_right", "move_right_back"};

// Gives the normal slot animation 0 when the data names none. Load treats an idx of 0 or more in a
// move slot as a set animation, so the same start value there would make hasTurnActions true.
ElementData::AmAction::AmAction()
{
    normal.idx = 0;
}

// Null outside 0 to 4. The loops in this file use the result unchecked, which holds only while
// they stay in that range.
ElementData::AmSlot* ElementData::AmAction::slot(int i)
{
    switch (i) {
    case 0: return &normal;
    case 1: return &move_left;
    case 2: return &move_left_back;
    case 3: return &move_right;
    case 4: return &move_right_back;
    default: return nullptr;
    }
}

const ElementData::AmSlot* ElementData::AmAction::slot(int i) const
{
    // The cast picks the non-const overload; without it this method would call itself forever.
    // Nothing is modified, as the other overload only selects an address.
    return const_cast<AmAction*>(this)->slot(i);
}

void ElementData::AmAction::Load(const rapidjson::Value& json)
{
    for (int i = 0; i < 5; ++i) {
        const rapidjson::Value* entry = member(json, kSlotKeys[i]);
        if (!entry || !entry->IsObject()) continue;
        AmSlot* s = slot(i);
        readString(*entry, "name", s->name);
        // A name takes precedence over an index: for {"name": "fly", "idx": 3} the 3 is not read
        // and idx keeps its earlier value.
        if (s->name.empty()) readInt(*entry, "idx", s->idx);
    }
}

void ElementData::AmAction::copyFrom(const AmAction& o)
{
    for (int i = 0; i < 5; ++i) *slot(i) = *o.slot(i);
}

// --- the record --------------------------------------------------------------

ElementData::ElementData() = default;

ElementData::~ElementData()
{
    clearChildren();
}

// Drops this record's reference to each watcher and child, then empties the lists so that no
// released pointer stays behind. The destructor and copyElementFieldsTo both come through here.
void ElementData::clearChildren()
{
    for (WatcherData* w : watchers) w->release();
    watchers.clear();
    for (ElementData* e : elements) e->release();
    elements.clear();
}

// Sets fileType and amName from reference and am_file, so both must have been read first. The
// tests are case-sensitive, match anywhere in the path and stop at the first hit: "a.json.png"
// counts as JSON, not as a sprite. "hero.ExportJson" does not match ".json" because of its capital
// J. A path that matches nothing stays FILE_NONE, and amName is filled only for .ExportJson files.
void ElementData::deriveFileType()
{
    fileType = FILE_NONE;
    amName.clear();
    // A record that refers to another one stays FILE_NONE whatever its am_file says.
    if (!reference.empty()) return;
    if (am_file.find(".ExportJson") != std::string::npos) {
        fileType = FILE_EXPORT_JSON;
        amName = Util::getFileBaseName(am_file);
    } else if (am_file.find(".json") != std::string::npos) {
        // A scene file carries "classname" at its top; anything else,
        // unreadable files included, is taken for a Spine skeleton.
        rapidjson::Document doc;
        // This opens and parses the file while the record is loading, so each .json element costs
        // a file read here.
        bool scene = Util::readJson(am_file.c_str(), doc) && doc.IsObject() && doc.HasMember("classname");
        fileType = scene ? FILE_SCENE : FILE_SPINE;
    } else if (am_file.find(".png") != std::string::npos || am_file.find(".jpg") != std::string::npos) {
        fileType = FILE_SPRITE;
    } else if (am_file.find(".plist") != std::string::npos) {
        fileType = FILE_PARTICLE;
    }
}

// The order matters in two places: deriveFileType needs the fields read before it, and the flags
// are worked out from lists and slots just parsed. Scripts and parameters are appended to what the
// record holds, while a non-empty watcher or element list replaces the old one.
void ElementData::Load(const rapidjson::Value& json)
{
    readString(json, "c_name", c_name);
    readString(json, "i_name", i_name);
    readString(json, "display_name", display_name);
    readString(json, "reference", reference);
    readString(json, "class_type", class_type);
    readFloat(json, "hp", hp);
    readFloat(json, "denfence", denfence);
    readFloat(json, "dodge", dodge);
    readFloat(json, "critical", critical);
    readFloat(json, "healing", healing);
    readBool(json, "ignore_defence", ignore_defence);
    readFloat(json, "power_recover", power_recover);
    readFloat(json, "attack", attack);
    readFloat(json, "attack_rate", attack_rate);
    readInt(json, "score", score);
    readInt(json, "contact_group", contact_group);
    readInt(json, "contact_mask", contact_mask);
    readBool(json, "enable_contact_with_cls_event", enable_contact_with_cls_event);
    readBool(json, "enable_contact_with_grp_event", enable_contact_with_grp_event);
    readBool(json, "enable_contact_with_tag_event", enable_contact_with_tag_event);
    readInt(json, "tag", tag);
    // Anything but an object is skipped, which leaves the shape's current values in place.
    if (const rapidjson::Value* shape = member(json, "collision_shape"); shape && shape->IsObject())
        collision_shape.Load(*shape);
    readInt(json, "collision_type", collision_type);
    readFloat(json, "collision_rect_width", collision_rect_width);
    readFloat(json, "collision_rect_height", collision_rect_height);
    readFloat(json, "clip_percent", clip_percent);
    readBool(json, "not_a_target", not_a_target);
    readBool(json, "change_target", change_target);
    readBool(json, "target_ignore_owner", target_ignore_owner);
    readInt(json, "target_find_strategy", target_find_strategy);
    readInt(json, "prop_mask", prop_mask);
    readBool(json, "prop_mask_inherit", prop_mask_inherit);
    readBool(json, "prop_mask_from_owner", prop_mask_from_owner);
    readFloat(json, "restrain_effect_scale_x", restrain_effect_scale_x);
    readFloat(json, "restrain_effect_scale_y", restrain_effect_scale_y);
    readFloat(json, "restrain_effect_x", restrain_effect_x);
    readFloat(json, "restrain_effect_y", restrain_effect_y);
    readFloat(json, "v", v);
    readInt(json, "direction", direction);
    readInt(json, "am_direction", am_direction);
    readInt(json, "am_rotation", am_rotation);
    readBool(json, "am_rotate", am_rotate);
    readInt(json, "rotate_x", rotate_x);
    readInt(json, "rotate_y", rotate_y);
    readFloat(json, "standby_time", standby_time);
    readFloat(json, "x", x);
    readFloat(json, "y", y);
    readFloat(json, "ap_x", ap_x);
    readFloat(json, "ap_y", ap_y);
    readFloat(json, "scale_x", scale_x);
    readFloat(json, "scale_y", scale_y);
    readBool(json, "visible", visible);
    readInt(json, "z_order", z_order);
    readBool(json, "touch_enable", touch_enable);
    readBool(json, "drag_source_enable", drag_source_enable);
    readBool(json, "drag_target_enable", drag_target_enable);
    readString(json, "am_file", am_file);
    // Must follow the reading of both reference, near the top, and am_file, just above.
    deriveFileType();
    readBool(json, "cache_am_file", cache_am_file);
    if (const rapidjson::Value* streak = member(json, "motion_streak"); streak && streak->IsObject())
        motion_streak.Load(*streak);
    readBool(json, "allow_batch_optimise", allow_batch_optimise);
    readString(json, "lua_file", lua_file);
    readString(json, "createIn", createIn);

    // Entries that are not strings or do not parse are dropped, so initParams can be shorter than
    // the JSON array and its indexes need not match. The explicit length keeps text after an
    // embedded null character.
    if (const rapidjson::Value* list = member(json, "init_params"); list && list->IsArray()) {
        for (const auto& text : list->GetArray()) {
            if (!text.IsString()) continue;
            InitParam param;
            if (!param.parse(std::string(text.GetString(), text.GetStringLength()))) continue;
            param.valid = true;
            initParams.push_back(param);
        }
    }

    if (const rapidjson::Value* list = member(json, "init_scripts"); list && list->IsArray()) {
        for (const auto& text : list->GetArray()) {
            if (!text.IsString()) continue;
            Script script;
            if (!script.parse(std::string(text.GetString(), text.GetStringLength()))) continue;
            // The flag is only ever raised during loading, here or by a watcher below. A child
            // element's flag stays on the child and is not passed up.
            if (script.timeScale) hasTimeScaleScript = true;
            initScripts.push_back(script);
        }
    }

    if (const rapidjson::Value* actions = member(json, "am_actions"); actions && actions->IsObject()) {
        am_actions.Load(*actions);
        // Either plain turn slot is enough, by name or by index: {"move_left": {"idx": 2}} gives
        // true. The two "_back" slots do not count, so data holding only those leaves the flag
        // false.
        hasTurnActions = !am_actions.move_left.name.empty() || am_actions.move_left.idx >= 0 ||
                         !am_actions.move_right.name.empty() || am_actions.move_right.idx >= 0;
    }

    // An absent or empty list leaves the present watchers alone; only a list with entries replaces
    // them.
    if (const rapidjson::Value* list = member(json, "watchers"); list && list->IsArray() && !list->Empty()) {
        for (WatcherData* w : watchers) w->release();
        watchers.clear();
        for (const auto& entry : list->GetArray()) {
            // The pointer goes into the list without a retain, so the reference from new belongs
            // to the list and is paired with the release in clearChildren.
            WatcherData* watcher = new WatcherData();
            watcher->Load(asObject(entry));
            if (watcher->hasTimeScaleScript) hasTimeScaleScript = true;
            watchers.push_back(watcher);
        }
    }

    if (const rapidjson::Value* list = member(json, "elements"); list && list->IsArray() && !list->Empty()) {
        for (ElementData* e : elements) e->release();
        elements.clear();
        for (const auto& entry : list->GetArray()) {
            const rapidjson::Value& obj = asObject(entry);
            // The type is read ahead of the record because it decides which record class the
            // factory makes. The child's own Load then reads it again into its field.
            std::string childType;
            readString(obj, "class_type", childType);
            ElementData* child = ElementFactory::newElementData(childType);
            // Recursion happens here: the child loads its own watchers and elements before the
            // next sibling is created.
            child->Load(obj);
            elements.push_back(child);
        }
    }
}

// Overwrites the target with this record's fields and deep copies of its lists. The target must be
// a different record: its lists are cleared before the copying loops run, so a record copied onto
// itself would lose its watchers and children. Fields that a derived record class adds are not
// handled here.
void ElementData::copyElementFieldsTo(ElementData* to) const
{
    to->setIndex(getIndex());
    to->c_name = c_name;
    to->i_name = i_name;
    to->display_name = display_name;
    to->reference = reference;
    to->class_type = class_type;
    to->hp = hp;
    to->denfence = denfence;
    to->dodge = dodge;
    to->critical = critical;
    to->healing = healing;
    to->ignore_defence = ignore_defence;
    to->power_recover = power_recover;
    to->attack = attack;
    to->attack_rate = attack_rate;
    to->score = score;
    to->contact_group = contact_group;
    to->contact_mask = contact_mask;
    to->enable_contact_with_cls_event = enable_contact_with_cls_event;
    to->enable_contact_with_grp_event = enable_contact_with_grp_event;
    to->enable_contact_with_tag_event = enable_contact_with_tag_event;
    to->tag = tag;
    to->collision_shape.copyFrom(collision_shape);
    to->collision_type = collision_type;
    to->collision_rect_width = collision_rect_width;
    to->collision_rect_height = collision_rect_height;
    to->clip_percent = clip_percent;
    to->not_a_target = not_a_target;
    to->change_target = change_target;
    to->target_ignore_owner = target_ignore_owner;
    to->target_find_strategy = target_find_strategy;
    to->prop_mask = prop_mask;
    to->prop_mask_inherit = prop_mask_inherit;
    to->prop_mask_from_owner = prop_mask_from_owner;
    to->restrain_effect_scale_x = restrain_effect_scale_x;
    to->restrain_effect_scale_y = restrain_effect_scale_y;
    to->restrain_effect_x = restrain_effect_x;
    to->restrain_effect_y = restrain_effect_y;
    to->v = v;
    to->direction = direction;
    to->am_direction = am_direction;
    to->am_rotation = am_rotation;
    to->am_rotate = am_rotate;
    to->rotate_x = rotate_x;
    to->rotate_y = rotate_y;
    to->standby_time = standby_time;
    to->x = x;
    to->y = y;
    to->ap_x = ap_x;
    to->ap_y = ap_y;
    to->scale_x = scale_x;
    to->scale_y = scale_y;
    to->visible = visible;
    to->z_order = z_order;
    to->touch_enable = touch_enable;
    to->drag_source_enable = drag_source_enable;
    to->drag_target_enable = drag_target_enable;
    to->am_file = am_file;
    to->cache_am_file = cache_am_file;
    to->am_actions.copyFrom(am_actions);
    to->motion_streak.copyFrom(motion_streak);
    to->allow_batch_optimise = allow_batch_optimise;
    to->lua_file = lua_file;
    to->createIn = createIn;
    to->initParams = initParams;
    to->initScripts = initScripts;
    // Derived values are copied, not worked out again; calling deriveFileType for each copy would
    // parse a .json am_file every time.
    to->fileType = fileType;
    to->amName = amName;
    to->hasTurnActions = hasTurnActions;
    to->hasTimeScaleScript = hasTimeScaleScript;

    // Releases what the target held before; otherwise the copies would be added behind its old
    // entries.
    to->clearChildren();
    for (const WatcherData* w : watchers) {
        WatcherData* copy = new WatcherData();
        copy->copyFrom(*w);
        to->watchers.push_back(copy);
    }
    // Children go through clone, so each copy gets the record class of its own class_type and
    // brings its whole subtree along.
    for (const ElementData* e : elements) to->elements.push_back(e->clone());
}

// The factory chooses the record class from class_type, so the copy's class follows that text. The
// new record is returned without being added to any list; copyElementFieldsTo stores such a result
// directly in elements, where clearChildren later releases it.
ElementData* ElementData::clone() const
{
    ElementData* copy = ElementFactory::newElementData(class_type);
    copyElementFieldsTo(copy);
    return copy;
}

// Writes a chosen part of the record. Fields left out, such as dodge or init_params, do not
// survive writing and reloading. AddMember does not look for existing keys, so json should not
// already hold these names, or they appear twice.
void ElementData::ToJsonVal(rapidjson::Value& json, rapidjson::Document::AllocatorType& allocator) const
{
    using rapidjson::Value;
    // A value of another type is replaced by an empty object, since AddMember works only on
    // objects.
    if (!json.IsObject()) json.SetObject();
    addString(json, "c_name", c_name, allocator);
    addString(json, "i_name", i_name, allocator);
    addString(json, "reference", reference, allocator);
    addString(json, "class_type", class_type, allocator);
    json.AddMember("hp", hp, allocator);
    json.AddMember("contact_group", contact_group, allocator);
    json.AddMember("contact_mask", contact_mask, allocator);
    addString(json, "am_file", am_file, allocator);
    json.AddMember("v", v, allocator);
    json.AddMember("direction", direction, allocator);
    json.AddMember("am_direction", am_direction, allocator);
    json.AddMember("attack", attack, allocator);
    json.AddMember("standby_time", standby_time, allocator);
    json.AddMember("am_rotate", am_rotate, allocator);
    json.AddMember("z_order", z_order, allocator);
    json.AddMember("score", score, allocator);
    json.AddMember("rotate_x", rotate_x, allocator);
    json.AddMember("rotate_y", rotate_y, allocator);
    json.AddMember("visible", visible, allocator);
    json.AddMember("x", x, allocator);
    json.AddMember("y", y, allocator);

    Value actions(rapidjson::kObjectType);
    for (int i = 0; i < 5; ++i) {
        const AmSlot* s = am_actions.slot(i);
        // Name and idx are both written, even when the name is empty. On reloading, an empty name
        // makes Load read idx, so {"name": "", "idx": 2} comes back as index 2.
        Value slot(rapidjson::kObjectType);
        addString(slot, "name", s->name, allocator);
        slot.AddMember("idx", s->idx, allocator);
        // AddMember moves slot into actions and leaves it null, which is why a fresh value is made
        // on each pass. The key can be referenced without a copy because kSlotKeys holds literals.
        actions.AddMember(rapidjson::StringRef(AmAction::kSlotKeys[i]), slot, allocator);
    }
    json.AddMember("am_actions", actions, allocator);

    Value watcherList(rapidjson::kArrayType);
    for (const WatcherData* w : watchers) {
        Value obj(rapidjson::kObjectType);
        w->ToJsonVal(obj, allocator);
        // PushBack also moves its argument, so obj cannot be reused for the next entry.
        watcherList.PushBack(obj, allocator);
    }
    json.AddMember("watchers", watcherList, allocator);

    Value elementList(rapidjson::kArrayType);
    for (const ElementData* e : elements) {
        Value obj(rapidjson::kObjectType);
        e->ToJsonVal(obj, allocator);
        elementList.PushBack(obj, allocator);
    }
    json.AddMember("elements", elementList, allocator);
}

// Compares the fields ToJsonVal writes, except c_name and i_name: two records that differ only in
// those names are equal. Floats are compared exactly, with no tolerance.
bool ElementData::isEqual(const ElementData* other) const
{
    if (!other) return false;
    if (other == this) return true;
    if (reference != other->reference || class_type != other->class_type || hp != other->hp ||
        contact_group != other->contact_group || contact_mask != other->contact_mask ||
        am_file != other->am_file || v != other->v || direction != other->direction ||
        am_direction != other->am_direction || attack != other->attack ||
        standby_time != other->standby_time || am_rotate != other->am_rotate || z_order != other->z_order ||
        score != other->score || rotate_x != other->rotate_x || rotate_y != other->rotate_y ||
        visible != other->visible || x != other->x || y != other->y)
        return false;
    for (int i = 0; i < 5; ++i)
        if (!(*am_actions.slot(i) == *other->am_actions.slot(i))) return false;
    // The sizes must match before the loops, which index the other record's lists by this one's
    // length. Order counts too: the same children in another sequence make the records unequal.
    if (watchers.size() != other->watchers.size() || elements.size() != other->elements.size()) return false;
    for (size_t i = 0; i < watchers.size(); ++i)
        if (!watchers[i]->isEqual(other->watchers[i])) return false;
    for (size_t i = 0; i < elements.size(); ++i)
        if (!elements[i]->isEqual(other->elements[i])) return false;
    return true;
}
