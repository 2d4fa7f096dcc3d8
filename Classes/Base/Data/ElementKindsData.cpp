/*
 * Adds the loading and cloning of fields that particular element kinds have beyond the common
 * ones, and holds the factory that maps a class type to a record class. Each Load runs the base
 * Load first and then reads its own keys. Each clone lets the base create and fill the copy, then
 * adds its own fields. A new kind therefore needs Load, clone, newRecord and an entry in
 * newElementData.
 */
#include "Base/Data/ElementKindsData.h"

#include "Base/Data/BulletData.h"

#include <climits>

void ButtonElementData::Load(const rapidjson::Value& json)
{
    ElementData::Load(json);
    readInt(json, "pressed_am_idx", pressed_am_idx);
    readInt(json, "disabled_am_idx", disabled_am_idx);
    readBool(json, "disabled", disabled);
    readString(json, "normal_text", normal_text);
    readString(json, "press_text", press_text);
}

// The base clone creates the object through newRecord, which this class overrides, so the cast
// finds a button record. A field missing from the list below would silently keep its default in
// the copy.
ElementData* ButtonElementData::clone() const
{
    ElementData* copy = ElementData::clone();
    if (auto* to = dynamic_cast<ButtonElementData*>(copy)) {
        to->pressed_am_idx = pressed_am_idx;
        to->disabled_am_idx = disabled_am_idx;
        to->disabled = disabled;
        to->normal_text = normal_text;
        to->press_text = press_text;
    }
    return copy;
}

void ProgressElementData::Load(const rapidjson::Value& json)
{
    ElementData::Load(json);
    readInt(json, "type", type);
    readBool(json, "reverse_direction", reverse_direction);
    readBool(json, "reverse_percent", reverse_percent);
}

// Follows the same pattern as the button: the base copies the common fields and children, and only
// the three members declared here remain.
ElementData* ProgressElementData::clone() const
{
    ElementData* copy = ElementData::clone();
    if (auto* to = dynamic_cast<ProgressElementData*>(copy)) {
        to->type = type;
        to->reverse_direction = reverse_direction;
        to->reverse_percent = reverse_percent;
    }
    return copy;
}

void RichTextItemInfo::Load(const rapidjson::Value& json)
{
    ElementData::readColor(json, "color", color);
    // Read through an int because the reader has no uint8_t form. The member is assigned only when
    // a value was found, so an item without "opacity" stays at 255.
    int alpha = 0;
    if (ConfData::readInt(json, "opacity", alpha)) opacity = static_cast<uint8_t>(alpha);
    ConfData::readString(json, "txt", txt);
    if (const rapidjson::Value* list = ConfData::member(json, "props"); list && list->IsArray()) {
        // Entries that are not texts are skipped, so positions in props can differ from those in
        // the JSON list.
        for (const auto& p : list->GetArray())
            if (p.IsString()) props.emplace_back(p.GetString(), p.GetStringLength());
    }
}

void RichTextElementData::Load(const rapidjson::Value& json)
{
    ElementData::Load(json);
    readFloat(json, "vertical_space", vertical_space);
    readFloat(json, "width", width);
    readFloat(json, "height", height);
    // A missing or empty list leaves the items unchanged.
    if (const rapidjson::Value* list = member(json, "items"); list && list->IsArray() && !list->Empty()) {
        items.resize(list->Size());
        for (rapidjson::SizeType i = 0; i < list->Size(); ++i) items[i].Load((*list)[i]);
    }
    readString(json, "format_txt", format_txt);
    readString(json, "default_font", default_font);
    readInt(json, "default_font_size", default_font_size);
}

ElementData* RichTextElementData::clone() const
{
    ElementData* copy = ElementData::clone();
    if (auto* to = dynamic_cast<RichTextElementData*>(copy)) {
        to->vertical_space = vertical_space;
        to->width = width;
        to->height = height;
        // The items are held by value, so this assignment copies their texts and props as well.
        to->items = items;
        to->format_txt = format_txt;
        to->default_font = default_font;
        to->default_font_size = default_font_size;
    }
    return copy;
}

void TextInputElementData::Load(const rapidjson::Value& json)
{
    ElementData::Load(json);
    // Any JSON number is accepted here, so 12.9 gives 12 and -3.7 gives -3; a text leaves the
    // default of 10.
    if (const rapidjson::Value* n = member(json, "max_length"); n && n->IsNumber()) {
        // Truncated in double precision so that every whole number keeps its value.
        const double d = n->GetDouble();
        // The limits are tested before the cast, since converting a double outside the int range
        // is undefined in C++. For example, 1e10 becomes INT_MAX.
        max_length = d >= 2147483647.0 ? INT_MAX : d <= -2147483648.0 ? INT_MIN : static_cast<int>(d);
    }
    readFloat(json, "width", width);
    readFloat(json, "height", height);
    readString(json, "placeholder_txt", placeholder_txt);
    readString(json, "txt", txt);
    readString(json, "default_font", default_font);
    readInt(json, "default_font_size", default_font_size);
    readInt(json, "edit_type", edit_type);
}

ElementData* TextInputElementData::clone() const
{
    ElementData* copy = ElementData::clone();
    if (auto* to = dynamic_cast<TextInputElementData*>(copy)) {
        to->max_length = max_length;
        to->width = width;
        to->height = height;
        to->placeholder_txt = placeholder_txt;
        to->txt = txt;
        to->default_font = default_font;
        to->default_font_size = default_font_size;
        to->edit_type = edit_type;
    }
    return copy;
}

// Keys that are absent keep the defaults, a grid of one column and one row without spacing.
void GridElementData::Load(const rapidjson::Value& json)
{
    ElementData::Load(json);
    readInt(json, "cols", cols);
    readInt(json, "rows", rows);
    readFloat(json, "col_spacing", col_spacing);
    readFloat(json, "row_spacing", row_spacing);
}

ElementData* GridElementData::clone() const
{
    ElementData* copy = ElementData::clone();
    if (auto* to = dynamic_cast<GridElementData*>(copy)) {
        to->cols = cols;
        to->rows = rows;
        to->col_spacing = col_spacing;
        to->row_spacing = row_spacing;
    }
    return copy;
}

// The match is exact and case-sensitive, and any other text, the empty one included, gives a plain
// ElementData. The record comes back with defaults only; the caller has to call Load on it and
// takes over its reference, as ElementData::Load does for its children.
ElementData* ElementData::newElementData(const std::string& classType)
{
    if (classType == "ProgressElement") return new ProgressElementData();
    if (classType == "RichTextElement") return new RichTextElementData();
    if (classType == "TextInputElement") return new TextInputElementData();
    if (classType == "GridElement") return new GridElementData();
    if (classType == "ButtonElement" || classType == "BuyButtonElement") return new ButtonElementData();
    if (classType == "LaserBullet") return new LaserBulletData();
    if (classType == "FlameBullet") return new FlameBulletData();
    if (classType == "ShortCircuit") return new ShortCircuitData();
    return new ElementData();
}
