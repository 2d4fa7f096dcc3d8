#pragma once
// A short formatted text: coloured runs in several fonts and sizes, forced
// line breaks, inline images, armatures and child elements, laid out by the
// engine's rich-text widget (held in a UI layer that is a child of the
// element).
//
// Markup, one line at a time (lines are separated by the two characters
// backslash and "n", not by a line feed):
//   text        a run, shown with the properties of the tag before it
//   <k=v,k=v>   the properties of the next run: "color" (#RRGGBBAA),
//               "font", "size", "newline", "play" (armature animation index)
//   <>          the defaults again
// A run naming a ".png"/".jpg" shows that image, one naming an ".ExportJson"
// an armature, one holding "/" an element of that data name; each falls back
// to text when the object cannot be made (an image is dropped instead).
//
// parse() only stores the text: the layout runs on the next action step
// (tag 998), so several calls in one frame give one layout of the last text;
// a call while a layout waits leaves that layout to show the new text.

#include <string>
#include <vector>

#include "Base/Element/BaseElement.h"
#include "Base/Data/ElementKindsData.h"

namespace engine {
namespace ui {
class RichElement;
class RichText;
} // namespace ui
} // namespace engine

class RichTextElement : public BaseElement {
public:
    static constexpr int PARSE_ACTION_TAG = 998;
    static constexpr int ITEMS_ACTION_TAG = 999;

    static RichTextElement* create();
    RichTextElement() = default;
    ~RichTextElement() override;

    void initElement(const ElementData* data) override;

    // Stores the markup and schedules one layout of it.
    void parse(const std::string& markup);
    const std::string& getMarkup() const { return m_markup; }
    // Removes the previous pieces and lays out the stored markup.
    void parseFormatTxt();
    // One line of markup into pieces, added to the widget.
    void parseTxt(const std::string& line, bool startsNewLine);
    void addItems(const std::vector<RichTextItemInfo>& items);
    void initItems();
    void clearItems();

    // The markup's text without tags into `plain`; its byte length.
    static int getTextCount(const std::string& markup, std::string& plain);
    // The markup cut after its first n characters of text (tags before the
    // cut kept, a backslash-n separator never split); `cut` is the kept length.
    static std::string getSubText(const std::string& markup, int n, int& cut);
    static std::string getSubText(const std::string& markup, int n)
    {
        int cut = 0;
        return getSubText(markup, n, cut);
    }

    engine::ui::RichText* getRichText() const { return m_richText; }
    const std::vector<engine::ui::RichElement*>& getAddedElements() const { return m_added; }
    int getFontSize() const { return m_fontSize; }
    const std::string& getFontName() const { return m_fontName; }

protected:
    // The pieces of one line of markup, in order (the line flag applied).
    static std::vector<RichTextItemInfo> piecesOf(const std::string& line, bool startsNewLine);
    // The rich element of one piece, or none when it shows nothing.
    engine::ui::RichElement* elementOf(const RichTextItemInfo& item);

    const RichTextElementData* m_richData = nullptr; // not owned
    engine::ui::RichText* m_richText = nullptr;      // retained
    std::vector<engine::ui::RichElement*> m_added;   // retained
    std::string m_markup;
    int m_fontSize = 16;
    std::string m_fontName;
};
