/*
 * Computes the content size of three kinds of label, and the shown lines of the first two. Their
 * setters here store the new value and then run the virtual relayout(), so lines and size match
 * the fields on return. The bitmap kind measures with its own font and falls back to the
 * system-font layout without one; the atlas kind needs just a character count.
 */
#include "engine/2d/Label.h"

#include "engine/2d/BitmapFont.h"
#include "engine/base/MakeAutoreleased.h"
#include "engine/base/Utf8.h"
#include "engine/renderer/ShaderCache.h"

#include <algorithm>

namespace engine {

Label::Label()
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setShaderProgram(ShaderCache::getInstance()->getProgram(ShaderCache::SHADER_POSITION_TEXTURE_COLOR));
    // During construction this runs Label's own version, even for a LabelBMFont; the create
    // functions lay out again once the fields are set.
    relayout();
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize)
{
    Label* l = autoreleased(new Label());
    l->m_text = text;
    l->m_font = fontName;
    l->m_fontSize = fontSize;
    l->relayout();
    return l;
}

void Label::relayout()
{
    m_lines = wrapText(m_text, m_fontSize, m_dimensions.width);
    TextMetrics& metrics = TextMetrics::getInstance();
    Size s(0, static_cast<float>(m_lines.size()) * metrics.lineHeight(m_fontSize));
    for (const std::string& line : m_lines) s.width = std::max(s.width, metrics.lineWidth(line, m_fontSize));
    if (m_dimensions.width > 0) s.width = m_dimensions.width;
    if (m_dimensions.height > 0) s.height = m_dimensions.height;
    setContentSize(s);
}

void Label::setString(const std::string& text)
{
    m_text = text;
    relayout();
}

void Label::setFontSize(float size)
{
    m_fontSize = size;
    relayout();
}

void Label::setDimensions(const Size& d)
{
    m_dimensions = d;
    relayout();
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile)
{
    LabelBMFont* l = autoreleased(new LabelBMFont());
    l->m_text = text;
    l->m_fntFile = fntFile;
    l->relayout();
    return l;
}

void LabelBMFont::setFntFile(const std::string& file)
{
    m_fntFile = file;
    relayout();
}

const BitmapFont* LabelBMFont::getFont() const
{
    // Looked up each time, not stored, so a purge of the font cache leaves no stale pointer here.
    return m_fntFile.empty() ? nullptr : BitmapFont::get(m_fntFile);
}

void LabelBMFont::relayout()
{
    const BitmapFont* font = getFont();
    if (!font) return Label::relayout();
    m_lines.clear();
    size_t start = 0;
    // A trailing newline yields a last empty line, so "a\n" gives two lines; an empty text gives
    // one.
    while (true) {
        size_t end = m_text.find('\n', start);
        m_lines.push_back(m_text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    Size s(0, static_cast<float>(m_lines.size()) * font->lineHeight());
    for (const std::string& line : m_lines) s.width = std::max(s.width, font->lineWidth(line));
    if (m_dimensions.width > 0) s.width = m_dimensions.width;
    if (m_dimensions.height > 0) s.height = m_dimensions.height;
    setContentSize(s);
}

LabelAtlas::LabelAtlas()
{
    setAnchorPoint(Vec2(0, 0));
}

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startChar)
{
    LabelAtlas* l = autoreleased(new LabelAtlas());
    l->m_charMap = charMapFile;
    l->m_itemWidth = itemWidth;
    l->m_itemHeight = itemHeight;
    l->m_startChar = startChar;
    // Comes last because it computes the size from the item width and height.
    l->setString(text);
    return l;
}

void LabelAtlas::setString(const std::string& text)
{
    m_text = text;
    // Three characters with items of 10 by 12 give 30 by 12.
    setContentSize(
        Size(static_cast<float>(utf8Length(text)) * static_cast<float>(m_itemWidth), static_cast<float>(m_itemHeight)));
}

} // namespace engine
