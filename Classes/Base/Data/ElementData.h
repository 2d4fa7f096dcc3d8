#pragma once
// Definition of an element: one object of an element-group file
// ("newData/data_<group>.json"), or one entry of another record's "elements".
//
// Fields carry the names of their JSON keys ("denfence" is spelled so).
// Records are shared and reference counted; an element keeps a counted
// reference to its record.

#include "Base/Data/ConfData.h"
#include "Base/Data/FieldTable.h"
#include "Base/Data/Param.h"
#include "Base/Data/Script.h"

#include <cstdint>
#include <string>
#include <vector>

class WatcherData;

class ElementData : public ConfData {
public:
    // Visual file types derived from "am_file".
    enum FileType {
        FILE_NONE = 0,
        FILE_EXPORT_JSON = 1, // armature, or a UI layout when no armature has that name
        FILE_UI = 2,
        FILE_SCENE = 3,
        FILE_SPRITE = 4,
        FILE_PARTICLE = 5,
        FILE_SPINE = 6,
    };

    struct Color {
        uint8_t r = 255;
        uint8_t g = 255;
        uint8_t b = 255;
        bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b; }
    };
    // {"r","g","b"}: taken only when all three are JSON integers.
    static bool readColor(const rapidjson::Value& json, const char* key, Color& out);

    class CollisionShape : public ConfData {
    public:
        void Load(const rapidjson::Value& json) override;
        void copyFrom(const CollisionShape& o);
        int type = 0;   // 1: circle
        float r = 0.0f; // circle radius
    };

    class MotionStreak : public ConfData {
    public:
        void Load(const rapidjson::Value& json) override;
        void copyFrom(const MotionStreak& o);
        bool enable = false;
        float fade = 0.8f;
        float width = 0.0f;
        float offset = 0.0f;
        Color color;
        std::string img;
    };

    // An animation is played by name when the name is not empty, else by index.
    struct AmSlot {
        std::string name;
        int idx = -1;
        bool operator==(const AmSlot& o) const { return name == o.name && idx == o.idx; }
    };

    class AmAction : public ConfData {
    public:
        AmAction();
        void Load(const rapidjson::Value& json) override;
        void copyFrom(const AmAction& o);
        static const char* const kSlotKeys[5]; // "normal", "move_left", ...
        AmSlot normal;
        AmSlot move_left;
        AmSlot move_left_back;
        AmSlot move_right;
        AmSlot move_right_back;
        AmSlot* slot(int i);
        const AmSlot* slot(int i) const;
    };

    ElementData();
    ~ElementData() override;

    void Load(const rapidjson::Value& json) override;
    // A new record of this record's own class with every field copied,
    // children cloned and watchers copied.
    virtual ElementData* clone() const;
    // A new record with the defaults, of this record's own class (clone starts
    // from it, so a record keeps its class whatever its "class_type" names).
    virtual ElementData* newRecord() const { return new ElementData(); }
    // A new, empty record of the class kept for the class type
    // (ButtonElementData for "ButtonElement" and "BuyButtonElement", ...,
    // ElementData for any other text).
    static ElementData* newElementData(const std::string& classType);
    virtual void ToJsonVal(rapidjson::Value& json, rapidjson::Document::AllocatorType& allocator) const;
    // Equal on every key ToJsonVal writes except "c_name" and "i_name".
    virtual bool isEqual(const ElementData* other) const;

    // The plain value fields (key, member, place in the written form); Load,
    // the copy of clone, ToJsonVal and isEqual all walk it.
    static const fields::Table<ElementData>& valueFields();

    const std::string& getCName() const { return c_name; }
    const std::string& getIName() const { return i_name; }
    const std::string& getClassType() const { return class_type; }
    const std::string& getReference() const { return reference; }

    std::string c_name;
    std::string i_name;
    std::string display_name;
    std::string reference;
    std::string class_type;
    float hp = 1.0f;
    float denfence = 0.0f;
    float dodge = 0.0f;
    float critical = 0.0f;
    float healing = 0.0f;
    bool ignore_defence = false;
    float power_recover = 0.0f;
    float attack = 0.0f;
    float attack_rate = 1.0f;
    int score = 0;
    int contact_group = -1;
    int contact_mask = 0;
    bool enable_contact_with_cls_event = false;
    bool enable_contact_with_grp_event = false;
    bool enable_contact_with_tag_event = false;
    int tag = -1;
    CollisionShape collision_shape;
    int collision_type = 0;
    float collision_rect_width = -1.0f;
    float collision_rect_height = -1.0f;
    float clip_percent = 100.0f;
    bool not_a_target = false;
    bool change_target = false;
    bool target_ignore_owner = false;
    int target_find_strategy = 0;
    int prop_mask = 0;
    bool prop_mask_inherit = false;
    bool prop_mask_from_owner = true;
    float restrain_effect_scale_x = 1.0f;
    float restrain_effect_scale_y = 1.0f;
    float restrain_effect_x = 0.0f;
    float restrain_effect_y = 0.0f;
    float v = 0.0f;
    int direction = 90;
    int am_direction = 90;
    int am_rotation = 0;
    bool am_rotate = true;
    int rotate_x = 0;
    int rotate_y = 0;
    float standby_time = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float ap_x = 0.5f;
    float ap_y = 0.5f;
    float scale_x = 1.0f;
    float scale_y = 1.0f;
    bool visible = true;
    int z_order = 0;
    bool touch_enable = false;
    bool drag_source_enable = false;
    bool drag_target_enable = false;
    std::string am_file;
    bool cache_am_file = true;
    AmAction am_actions;
    MotionStreak motion_streak;
    bool allow_batch_optimise = false;
    std::string lua_file;
    std::string createIn = "this";
    std::vector<InitParam> initParams;
    std::vector<Script> initScripts;
    std::vector<WatcherData*> watchers; // owned references
    std::vector<ElementData*> elements; // owned references

    // Derived while loading.
    int fileType = FILE_NONE;
    std::string amName;
    bool hasTurnActions = false;
    bool hasTimeScaleScript = false;

protected:
    // Copies every element field (children cloned, watchers copied) into `to`.
    void copyElementFieldsTo(ElementData* to) const;

private:
    void deriveFileType();
    void clearChildren();
};
