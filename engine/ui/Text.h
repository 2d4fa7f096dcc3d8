/*
 * Each widget here wraps one label node, which it hands out as its virtual renderer and which
 * holds the string and font settings. Getters read straight from that label, while changes that
 * affect its measurements have to be followed by copying its size to the widget. Cloning starts
 * from an instance created with default arguments, with copySpecialProperties as the hook for
 * carrying over the model's values.
 */
#pragma once
// Text widgets: a system-font label, a bitmap-font label and an atlas
// (digit image) label. Their size is their label's (see the text metric in
// engine/2d/Label.h).

#include "engine/2d/Label.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class Text : public Widget {
public:
    static Text* create(const std::string& text = "", const std::string& fontName = "Arial", float fontSize = 20);
    ~Text() override;
    std::string getDescription() const override { return "Label"; }

    void setText(const std::string& text);
    void setString(const std::string& text) { setText(text); }
    // Refers to the label's own string, so copy it if it must outlast the label or a text change.
    const std::string& getStringValue() const { return m_label->getString(); }
    void setFontName(const std::string& name) { m_label->setFontName(name); }
    const std::string& getFontName() const { return m_label->getFontName(); }
    void setFontSize(float size);
    float getFontSize() const { return m_label->getFontSize(); }
    void setTextAreaSize(const Size& size);
    void setTextHorizontalAlignment(TextHAlignment a) { m_label->setHorizontalAlignment(a); }
    void setTextVerticalAlignment(TextVAlignment a) { m_label->setVerticalAlignment(a); }
    Node* getVirtualRenderer() override { return m_label; }
    Label* getLabel() const { return m_label; }

protected:
    Text();
    Widget* createCloneInstance() override { return Text::create(); }
    void copySpecialProperties(Widget* model) override;
    // Call after a change that alters the label's measurements; layouts such as
    // ListView::refreshView place a widget by its content size, not by its label's.
    void syncSize() { setContentSize(m_label->getContentSize()); }
    // Inline accessors use this without a null check, so it must be set before any of them runs.
    Label* m_label = nullptr;
};

class TextBMFont : public Widget {
public:
    static TextBMFont* create(const std::string& text = "", const std::string& fntFile = "");
    ~TextBMFont() override;
    std::string getDescription() const override { return "LabelBMFont"; }

    void setFntFile(const std::string& file)
    {
        // The font has to be set first, because the size read next is measured with it.
        m_label->setFntFile(file);
        setContentSize(m_label->getContentSize());
    }
    const std::string& getFntFile() const { return m_label->getFntFile(); }
    void setText(const std::string& text);
    void setString(const std::string& text) { setText(text); }
    const std::string& getStringValue() const { return m_label->getString(); }
    Node* getVirtualRenderer() override { return m_label; }

protected:
    TextBMFont();
    Widget* createCloneInstance() override { return TextBMFont::create(); }
    void copySpecialProperties(Widget* model) override;
    LabelBMFont* m_label = nullptr;
};

class TextAtlas : public Widget {
public:
    // All arguments have defaults so that createCloneInstance can build a blank instance.
    static TextAtlas* create(const std::string& text = "", const std::string& charMapFile = "", int itemWidth = 0,
                             int itemHeight = 0, const std::string& startChar = "0");
    ~TextAtlas() override;
    std::string getDescription() const override { return "LabelAtlas"; }

    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startChar);
    void setStringValue(const std::string& text);
    const std::string& getStringValue() const { return m_label->getString(); }
    Node* getVirtualRenderer() override { return m_label; }

protected:
    TextAtlas();
    Widget* createCloneInstance() override { return TextAtlas::create(); }
    void copySpecialProperties(Widget* model) override;
    LabelAtlas* m_label = nullptr;
    // The atlas settings are kept beside the label. The text is not among them: getStringValue
    // reads it from the label.
    std::string m_charMap;
    int m_itemWidth = 0;
    int m_itemHeight = 0;
    std::string m_startChar = "0";
};

} // namespace ui
} // namespace engine
