/*
 * Loads an element record from JSON, copies it in depth, writes part of it back and compares two
 * records. The plain values go through one shared field table, while nested records, scripts,
 * watchers and child elements are handled by hand beside it. Load fills the table fields first,
 * because the derived file type depends on them, and then recurses into the children, whose class
 * is picked by newElementData. A record owns one reference to each of its watchers and children
 * and gives them back in clearChildren.
 */
#include "Base/Data/ElementData.h"

#include "Base/Data/FieldTable.h"
#include "Base/Data/TextUtil.h"
#include "Base/Data/WatcherData.h"

#include <rapidjson/document.h>

namespace {

// The value is a function-local static, so the reference that asObject passes on stays valid after
// the call.
const rapidjson::Value& emptyObject()
{
    static const rapidjson::Value value(rapidjson::kObjectType);
    return value;
}

// Array elements that should be objects; anything else reads as {}.
const rapidjson::Value& asObject(const rapidjson::Value& v)
{
    return v.IsObject() ? v : emptyObject();
}

} // namespace

// --- sub-records -----------------------------------------------------------

bool ElementData::readColor(const rapidjson::Value& json, const char* key, Color& out)
{
    const rapidjson::Value* c = member(json, key);
    if (!c || !c->IsObject()) return false;
    const rapidjson::Value* r = member(*c, "r");
    const rapidjson::Value* g = member(*c, "g");
    const rapidjson::Value* b = member(*c, "b");
    // All three channels are checked before the first is written, so a failed read leaves out as
    // it was. Callers that ignore the result, such as MotionStreak::Load, rely on this to keep
    // their default color.
    if (!r || !g || !b || !r->IsInt() || !g->IsInt() || !b->IsInt()) return false;
    out.r = static_cast<uint8_t>(r->GetInt());
    out.g = static_cast<uint8_t>(g->GetInt());
    out.b = static_cast<uint8_t>(b->GetInt());
    return true;
}

// The radius is read only for type 1: {"type":1,"circle":{"r":20}} gives r = 20, while the same
// circle under type 0 is ignored and r keeps its value.
void ElementData::CollisionShape::Load(const rapidjson::Value& json)
{
    readInt(json, "type", type);
    if (type == 1) {
        const rapidjson::Value* circle = member(json, "circle");
        if (circle && circle->IsObject()) readFloat(*circle, "r", r);
    }
}

// Copies the shape's own fields and nothing of the ConfData base. A field added to the class has
// to be added here too, as it is not covered by the field table.
void ElementData::CollisionShape::copyFrom(const CollisionShape& o)
{
    type = o.type;
    r = o.r;
}

// A key that is absent leaves its member alone, so {"enable":true} on a new streak gives fade 0.8,
// width 0 and a white color.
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

// The order must match the indices in slot(), since Load and ToJsonVal pair key i with slot i.
const char* const ElementData::AmAction::kSlotKeys[5] = {"normal", "move_left", "move_left_back", "move_right",
                                                         "move_right_back"};

// Only the normal slot starts at index 0. The other four stay at -1, which ElementData::Load takes
// as "not given" when it looks for turn actions.
ElementData::AmAction::AmAction()
{
    normal.idx = 0;
}

// Gives null outside 0..4. The loops in the code here stay within that range and use the result
// without a check.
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
    // The cast is harmless because the non-const overload only picks an address and changes
    // nothing.
    return const_cast<AmAction*>(this)->slot(i);
}

void ElementData::AmAction::Load(const rapidjson::Value& json)
{
    for (int i = 0; i < 5; ++i) {
        const rapidjson::Value* entry = member(json, kSlotKeys[i]);
        if (!entry || !entry->IsObject()) continue;
        AmSlot* s = slot(i);
        readString(*entry, "name", s->name);
        // The index matters only without a name: {"name":"run","idx":3} stores "run" and leaves
        // idx at its default, while {"idx":3} stores 3.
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

// Load and copyElementFieldsTo store newly created objects without retaining them, so this release
// gives back the reference each one was created with. Emptying the lists afterwards keeps a later
// call from releasing the same pointers twice.
void ElementData::clearChildren()
{
    for (WatcherData* w : watchers) w->release();
    watchers.clear();
    for (ElementData* e : elements) e->release();
    elements.clear();
}

// Starts from a clean state, so a second Load cannot keep an old type or name. A record with a
// reference stops there with FILE_NONE, whatever its am_file says. The extensions are searched
// anywhere in the path, case-sensitively, and the first match in the order below wins.
void ElementData::deriveFileType()
{
    fileType = FILE_NONE;
    amName.clear();
    if (!reference.empty()) return;
    if (am_file.find(".ExportJson") != std::string::npos) {
        fileType = FILE_EXPORT_JSON;
        amName = TextUtil::getFileBaseName(am_file);
    } else if (am_file.find(".json") != std::string::npos) {
        // A scene file carries "classname" at its top; anything else,
        // unreadable files included, is taken for a Spine skeleton.
        rapidjson::Document doc;
        // This opens and parses the file while the record loads. The IsObject test has to come
        // before HasMember, which RapidJSON allows on objects only.
        bool scene = TextUtil::readJson(am_file.c_str(), doc) && doc.IsObject() && doc.HasMember("classname");
        fileType = scene ? FILE_SCENE : FILE_SPINE;
    } else if (am_file.find(".png") != std::string::npos || am_file.find(".jpg") != std::string::npos) {
        fileType = FILE_SPRITE;
    } else if (am_file.find(".plist") != std::string::npos) {
        fileType = FILE_PARTICLE;
    }
}

namespace {

using fields::kNotCompared;
using Row = fields::Field<ElementData>;
using E = ElementData;

// The value fields in reading order; the number is the place in the written
// form (ToJsonVal), which isEqual compares except for the two names.
const Row kValueFields[] = {
    {"c_name", &E::c_name, 1, kNotCompared},
    {"i_name", &E::i_name, 2, kNotCompared},
    {"display_name", &E::display_name},
    {"reference", &E::reference, 3},
    {"class_type", &E::class_type, 4},
    {"hp", &E::hp, 5},
    {"denfence", &E::denfence},
    {"dodge", &E::dodge},
    {"critical", &E::critical},
    {"healing", &E::healing},
    {"ignore_defence", &E::ignore_defence},
    {"power_recover", &E::power_recover},
    {"attack", &E::attack, 12},
    {"attack_rate", &E::attack_rate},
    {"score", &E::score, 16},
    {"contact_group", &E::contact_group, 6},
    {"contact_mask", &E::contact_mask, 7},
    {"enable_contact_with_cls_event", &E::enable_contact_with_cls_event},
    {"enable_contact_with_grp_event", &E::enable_contact_with_grp_event},
    {"enable_contact_with_tag_event", &E::enable_contact_with_tag_event},
    {"tag", &E::tag},
    {"collision_type", &E::collision_type},
    {"collision_rect_width", &E::collision_rect_width},
    {"collision_rect_height", &E::collision_rect_height},
    {"clip_percent", &E::clip_percent},
    {"not_a_target", &E::not_a_target},
    {"change_target", &E::change_target},
    {"target_ignore_owner", &E::target_ignore_owner},
    {"target_find_strategy", &E::target_find_strategy},
    {"prop_mask", &E::prop_mask},
    {"prop_mask_inherit", &E::prop_mask_inherit},
    {"prop_mask_from_owner", &E::prop_mask_from_owner},
    {"restrain_effect_scale_x", &E::restrain_effect_scale_x},
    {"restrain_effect_scale_y", &E::restrain_effect_scale_y},
    {"restrain_effect_x", &E::restrain_effect_x},
    {"restrain_effect_y", &E::restrain_effect_y},
    {"v", &E::v, 9},
    {"direction", &E::direction, 10},
    {"am_direction", &E::am_direction, 11},
    {"am_rotation", &E::am_rotation},
    {"am_rotate", &E::am_rotate, 14},
    {"rotate_x", &E::rotate_x, 17},
    {"rotate_y", &E::rotate_y, 18},
    {"standby_time", &E::standby_time, 13},
    {"x", &E::x, 20},
    {"y", &E::y, 21},
    {"ap_x", &E::ap_x},
    {"ap_y", &E::ap_y},
    {"scale_x", &E::scale_x},
    {"scale_y", &E::scale_y},
    {"visible", &E::visible, 19},
    {"z_order", &E::z_order, 15},
    {"touch_enable", &E::touch_enable},
    {"drag_source_enable", &E::drag_source_enable},
    {"drag_target_enable", &E::drag_target_enable},
    {"am_file", &E::am_file, 8},
    {"cache_am_file", &E::cache_am_file},
    {"allow_batch_optimise", &E::allow_batch_optimise},
    {"lua_file", &E::lua_file},
    {"createIn", &E::createIn},
};

} // namespace

// Built on the first call and then shared by all records. Rows are read in table order but written
// by their number: "v" (9) stands before "am_file" (8) in the table, yet is written after it.
const fields::Table<ElementData>& ElementData::valueFields()
{
    static const fields::Table<ElementData> table(kValueFields);
    return table;
}

void ElementData::Load(const rapidjson::Value& json)
{
    valueFields().load(json, *this);
    // The file type follows "reference" and "am_file".
    deriveFileType();
    if (const rapidjson::Value* shape = member(json, "collision_shape"); shape && shape->IsObject())
        collision_shape.Load(*shape);
    if (const rapidjson::Value* streak = member(json, "motion_streak"); streak && streak->IsObject())
        motion_streak.Load(*streak);

    if (const rapidjson::Value* list = member(json, "init_params"); list && list->IsArray()) {
        for (const auto& text : list->GetArray()) {
            if (!text.IsString()) continue;
            InitParam param;
            // A text that does not parse is dropped without affecting the entries after it. The
            // length is passed along so that a NUL byte does not cut the text short.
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
            // The flag is raised by the record's own scripts and, further down, by its watchers.
            // Child elements keep their own flag and do not raise the parent's.
            if (script.timeScale) hasTimeScaleScript = true;
            initScripts.push_back(script);
        }
    }

    if (const rapidjson::Value* actions = member(json, "am_actions"); actions && actions->IsObject()) {
        am_actions.Load(*actions);
        // Only the two forward slots count. {"move_left":{"idx":2}} sets the flag,
        // {"move_left_back":{"idx":2}} alone does not.
        hasTurnActions = !am_actions.move_left.name.empty() || am_actions.move_left.idx >= 0 ||
                         !am_actions.move_right.name.empty() || am_actions.move_right.idx >= 0;
    }

    if (const rapidjson::Value* list = member(json, "watchers"); list && list->IsArray() && !list->Empty()) {
        // Existing watchers are replaced only by a list with entries; a missing or empty list
        // leaves them in place. The elements below follow the same rule.
        for (WatcherData* w : watchers) w->release();
        watchers.clear();
        for (const auto& entry : list->GetArray()) {
            WatcherData* watcher = new WatcherData();
            // An entry that is not an object still yields a watcher with default values, so the
            // list keeps its length and positions.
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
            std::string childType;
            // The type is needed before the child exists, because it decides which class to
            // create. The child reads the same key again as an ordinary field in its own Load.
            readString(obj, "class_type", childType);
            ElementData* child = ElementData::newElementData(childType);
            // Load is virtual and handles "elements" itself, so nesting is followed as deep as the
            // JSON goes.
            child->Load(obj);
            elements.push_back(child);
        }
    }
}

// The target must be a different record: its children are released before the source's are copied,
// which would empty the source if both were the same.
void ElementData::copyElementFieldsTo(ElementData* to) const
{
    to->setIndex(getIndex());
    valueFields().copy(*this, *to);
    to->collision_shape.copyFrom(collision_shape);
    to->am_actions.copyFrom(am_actions);
    to->motion_streak.copyFrom(motion_streak);
    to->initParams = initParams;
    to->initScripts = initScripts;
    // The derived values are copied rather than worked out again, so cloning does not open the
    // animation file a second time.
    to->fileType = fileType;
    to->amName = amName;
    to->hasTurnActions = hasTurnActions;
    to->hasTimeScaleScript = hasTimeScaleScript;

    to->clearChildren();
    for (const WatcherData* w : watchers) {
        WatcherData* copy = new WatcherData();
        copy->copyFrom(*w);
        to->watchers.push_back(copy);
    }
    // clone is virtual, so each child keeps its class and own fields, and the copy shares no child
    // with the source.
    for (const ElementData* e : elements) to->elements.push_back(e->clone());
}

// newRecord is virtual, so the overrides in derived classes can call this method and get back an
// object of their own class to fill in.
ElementData* ElementData::clone() const
{
    ElementData* copy = newRecord();
    copyElementFieldsTo(copy);
    return copy;
}

void ElementData::ToJsonVal(rapidjson::Value& json, rapidjson::Document::AllocatorType& allocator) const
{
    using rapidjson::Value;
    // An object passed in keeps its members and gets the new ones appended; any other value is
    // replaced by an empty object.
    if (!json.IsObject()) json.SetObject();
    valueFields().write(*this, json, allocator);

    Value actions(rapidjson::kObjectType);
    for (int i = 0; i < 5; ++i) {
        const AmSlot* s = am_actions.slot(i);
        Value slot(rapidjson::kObjectType);
        fields::add(slot, "name", s->name, allocator);
        slot.AddMember("idx", s->idx, allocator);
        // AddMember moves the slot into the parent and leaves it null, hence a new one in each
        // round. The key is referenced, not copied, which is fine for a static literal.
        actions.AddMember(rapidjson::StringRef(AmAction::kSlotKeys[i]), slot, allocator);
    }
    json.AddMember("am_actions", actions, allocator);

    Value watcherList(rapidjson::kArrayType);
    for (const WatcherData* w : watchers) {
        Value obj(rapidjson::kObjectType);
        w->ToJsonVal(obj, allocator);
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

// Children are compared by position, so the same elements in another order make the records
// unequal.
bool ElementData::isEqual(const ElementData* other) const
{
    if (!other) return false;
    if (other == this) return true;
    if (!valueFields().equal(*this, *other)) return false;
    for (int i = 0; i < 5; ++i)
        if (!(*am_actions.slot(i) == *other->am_actions.slot(i))) return false;
    // The sizes must match before the loops below, which index both lists with one counter.
    if (watchers.size() != other->watchers.size() || elements.size() != other->elements.size()) return false;
    for (size_t i = 0; i < watchers.size(); ++i)
        if (!watchers[i]->isEqual(other->watchers[i])) return false;
    for (size_t i = 0; i < elements.size(); ++i)
        if (!elements[i]->isEqual(other->elements[i])) return false;
    return true;
}
