#pragma once
// Data records of the element kinds with keys of their own: buttons, progress
// bars, rich texts, text inputs and grids. Each reads the element keys first,
// then its own; ToJsonVal and isEqual cover the element keys only.

#include "Base/Data/ElementData.h"

#include <string>
#include <vector>

// "ButtonElement" and "BuyButtonElement".
class ButtonElementData : public ElementData {
public:
    void Load(const rapidjson::Value& json) override;
    ElementData* clone() const override;
    ElementData* newRecord() const override { return new ButtonElementData(); }

    int pressed_am_idx = -1;
    int disabled_am_idx = -1;
    bool disabled = false;
    std::string normal_text;
    std::string press_text;
};

class ProgressElementData : public ElementData {
public:
    void Load(const rapidjson::Value& json) override;
    ElementData* clone() const override;
    ElementData* newRecord() const override { return new ProgressElementData(); }

    int type = 0;
    bool reverse_direction = false;
    bool reverse_percent = false;
};

// One piece of rich text.
class RichTextItemInfo {
public:
    RichTextItemInfo() = default;
    RichTextItemInfo(const RichTextItemInfo&) = default;
    RichTextItemInfo& operator=(const RichTextItemInfo&) = default;
    virtual ~RichTextItemInfo() = default;

    virtual void Load(const rapidjson::Value& json);

    ElementData::Color color;
    uint8_t opacity = 255;
    std::string txt;
    std::vector<std::string> props;
};

class RichTextElementData : public ElementData {
public:
    void Load(const rapidjson::Value& json) override;
    ElementData* clone() const override;
    ElementData* newRecord() const override { return new RichTextElementData(); }

    float vertical_space = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    std::vector<RichTextItemInfo> items;
    std::string format_txt;
    std::string default_font = "raw/Pirulen.ttf";
    int default_font_size = 16;
};

class TextInputElementData : public ElementData {
public:
    void Load(const rapidjson::Value& json) override;
    ElementData* clone() const override;
    ElementData* newRecord() const override { return new TextInputElementData(); }

    int max_length = 10; // any JSON number, truncated toward zero
    float width = 0.0f;
    float height = 0.0f;
    std::string placeholder_txt;
    std::string txt;
    std::string default_font;
    int default_font_size = 16;
    int edit_type = 0;
};

class GridElementData : public ElementData {
public:
    void Load(const rapidjson::Value& json) override;
    ElementData* clone() const override;
    ElementData* newRecord() const override { return new GridElementData(); }

    int cols = 1;
    int rows = 1;
    float col_spacing = 0.0f;
    float row_spacing = 0.0f;
};
