#pragma once
// Text labels. Headless, measured with the one text metric of
// engine/2d/TextMetrics.h (the system font's advances), the same the view
// draws with:
//
//   Label (system font): lines are separated by "\n"; the label is as wide as
//     its longest line and (lines x line height) high. An empty text is 0 wide
//     and one line high. With a dimension width (setDimensions) the text
//     wraps at that width (CJK between any two characters, other text at
//     spaces); a set dimension replaces the measured size where it is not 0,
//     and the view clips the text to that box.
//   LabelBMFont: with a readable font file (engine/2d/BitmapFont.h) the
//     font's own advances and line height, lines separated by "\n" and not
//     wrapped; without a font file named, the system-font metric at the
//     label's nominal size (default 20).
//   LabelAtlas: characters x item width by item height.

#include "engine/renderer/ShaderHolder.h"
#include "engine/2d/Node.h"
#include "engine/2d/TextMetrics.h"

#include <string>
#include <vector>

namespace engine {

enum class TextHAlignment { Left = 0, Center = 1, Right = 2 };
enum class TextVAlignment { Top = 0, Center = 1, Bottom = 2 };

class Label : public NodeRGBA, public ShaderHolder {
public:
    static Label* create(const std::string& text = "", const std::string& fontName = "Arial", float fontSize = 20.0f);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontName(const std::string& name) { m_font = name; }
    const std::string& getFontName() const { return m_font; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    void setDimensions(const Size& d);
    const Size& getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextHAlignment a) { m_hAlign = a; }
    TextHAlignment getHorizontalAlignment() const { return m_hAlign; }
    void setVerticalAlignment(TextVAlignment a) { m_vAlign = a; }
    TextVAlignment getVerticalAlignment() const { return m_vAlign; }
    // The lines as shown: the text split at "\n" and, with a dimension width, wrapped.
    const std::vector<std::string>& getLines() const { return m_lines; }
    // Whether a set dimension bounds the text (the view clips to the box then).
    bool hasDimensions() const { return m_dimensions.width > 0 || m_dimensions.height > 0; }

protected:
    Label();
    virtual void relayout();

    std::string m_text;
    std::string m_font = "Arial";
    float m_fontSize = 20.0f;
    Size m_dimensions;
    TextHAlignment m_hAlign = TextHAlignment::Left;
    TextVAlignment m_vAlign = TextVAlignment::Top;
    std::vector<std::string> m_lines;
};

class BitmapFont;

class LabelBMFont : public Label {
public:
    static LabelBMFont* create(const std::string& text = "", const std::string& fntFile = "");
    void setFntFile(const std::string& file);
    const std::string& getFntFile() const { return m_fntFile; }
    // The font of the file; none when no file is named or it cannot be read.
    const BitmapFont* getFont() const;

protected:
    LabelBMFont() = default;
    void relayout() override;
    std::string m_fntFile;
};

class LabelAtlas : public NodeRGBA, public ShaderHolder {
public:
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                              int startChar);
    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    const std::string& getCharMapFile() const { return m_charMap; }
    int getItemWidth() const { return m_itemWidth; }
    int getItemHeight() const { return m_itemHeight; }
    int getStartChar() const { return m_startChar; }

protected:
    LabelAtlas();
    std::string m_text;
    std::string m_charMap;
    int m_itemWidth = 0;
    int m_itemHeight = 0;
    int m_startChar = 0;
};

} // namespace engine
