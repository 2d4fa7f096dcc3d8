/*
 * Turns markup or ready-made data items into elements of the engine's rich-text widget. parse()
 * stores the markup and schedules parseFormatTxt(), which clears the old elements and sends each
 * line through piecesOf(), addItems() and elementOf(). Data items skip the markup and enter at
 * addItems(). m_added keeps a reference to each element added, so clearItems() can remove exactly
 * those. getTextCount() and getSubText() read markup with the same walker but need no widget.
 */
#include "Base/Element/Kinds/RichTextElement.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "Base/App/FileCache.h"
#include "Base/App/Util.h"
#include "Base/Element/Actions/CallActions.h"
#include "Base/Element/Kinds/RichTextMarkup.h"
#include "engine/2d/Sprite.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/MakeAutoreleased.h"
#include "engine/platform/Log.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UILayer.h"

using engine::ui::RichElement;

namespace {

const char* const kLineSeparator = "\\n";

// "#RRGGBBAA" (its first word) as 0xRRGGBBAA; white and opaque when it does
// not start with "#" and a hexadecimal digit. Longer numbers keep their low
// 32 bits.
uint32_t readColour(const std::string& value)
{
    const std::string word = BaseElement::parseParam(value, std::string());
    if (word.size() < 2 || word[0] != '#' || !std::isxdigit(static_cast<unsigned char>(word[1]))) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(std::strtoull(word.c_str() + 1, nullptr, 16) & 0xFFFFFFFFull);
}

} // namespace

RichTextElement* RichTextElement::create()
{
    return engine::autoreleased(new RichTextElement());
}

RichTextElement::~RichTextElement()
{
    // Balances the references taken in addItems() and initElement().
    for (RichElement* e : m_added) e->release();
    if (m_richText) m_richText->release();
}

void RichTextElement::initElement(const ElementData* data)
{
    BaseElement::initElement(data);
    m_richData = dynamic_cast<const RichTextElementData*>(data);
    if (!m_richData) return;
    m_fontName = m_richData->default_font;
    m_fontSize = m_richData->default_font_size;

    m_richText = engine::ui::RichText::create();
    m_richText->retain();
    m_richText->ignoreContentAdaptWithSize(false);
    const float size = static_cast<float>(m_fontSize);
    // Each side is at least one font size: a width of 0 with font size 16 gives 16.
    m_richText->setSize(engine::Size(std::max(m_richData->width, size), std::max(m_richData->height, size)));
    setContentSize(m_richText->getContentSize());
    m_anchorInPoints = getAnchorPointInPoints();
    m_richText->setVerticalSpace(m_richData->vertical_space);

    // The format text wins: items are laid out only when it is empty. Either way the layout runs
    // in a later action step, after the widget has joined its layer below.
    if (!m_richData->format_txt.empty()) {
        parse(m_richData->format_txt);
    } else if (!m_richData->items.empty()) {
        stopActionByTag(ITEMS_ACTION_TAG);
        engine::Action* call = CCCallMethod::create(&RichTextElement::initItems);
        call->setTag(ITEMS_ACTION_TAG);
        runAction(call);
    }

    engine::ui::UILayer* layer = engine::ui::UILayer::create();
    layer->setPosition(m_anchorInPoints);
    addChild(layer);
    layer->addWidget(m_richText);
    m_richText->setCascadeOpacityEnabled(true);
    m_richText->setCascadeColorEnabled(true);
}

void RichTextElement::parse(const std::string& markup)
{
    m_markup = markup;
    // A layout already waiting shows the new text. Replacing it would defer
    // the layout again: an action added during the action pass first runs in
    // the next one, so a typewriter calling every frame would never be shown.
    if (getActionByTag(PARSE_ACTION_TAG)) return;
    engine::Action* call = CCCallMethod::create(&RichTextElement::parseFormatTxt);
    call->setTag(PARSE_ACTION_TAG);
    runAction(call);
}

void RichTextElement::parseFormatTxt()
{
    // addItems() only appends, so the old pieces have to go first.
    clearItems();
    const std::vector<std::string> lines = Util::split(m_markup, kLineSeparator, true);
    for (size_t i = 0; i < lines.size(); ++i) parseTxt(lines[i], i > 0);
}

std::vector<RichTextItemInfo> RichTextElement::piecesOf(const std::string& line, bool startsNewLine)
{
    std::vector<RichTextItemInfo> pieces;
    // The properties start empty for each line, so a tag has no effect beyond the line it stands
    // in.
    std::vector<std::string> props;
    rich_markup::walk(
        line,
        [&](size_t start, size_t length) {
            RichTextItemInfo piece;
            piece.txt = line.substr(start, length);
            piece.props = props;
            // Only the line's first piece carries the break. The entry is added last, so it
            // overrides a "newline" given in the tag, because elementOf() keeps the last value of
            // a key.
            if (startsNewLine && pieces.empty()) piece.props.push_back("newline=1");
            pieces.push_back(piece);
        },
        [&](size_t start, size_t length) { Util::split(line.substr(start, length), ",", props); });
    return pieces;
}

void RichTextElement::parseTxt(const std::string& line, bool startsNewLine)
{
    const std::vector<RichTextItemInfo> pieces = piecesOf(line, startsNewLine);
    // A line without text yields no pieces and adds nothing, its line break included.
    if (!pieces.empty()) addItems(pieces);
}

void RichTextElement::initItems()
{
    if (m_richData) addItems(m_richData->items);
}

RichElement* RichTextElement::elementOf(const RichTextItemInfo& item)
{
    std::map<std::string, std::string> props;
    for (const std::string& prop : item.props) {
        const std::vector<std::string> kv = Util::split(prop, "=");
        // Entries that do not split into exactly a key and a value are ignored. A key that is
        // absent later reads as an empty string.
        if (kv.size() == 2) props[kv[0]] = kv[1];
    }
    auto prop = [&props](const char* key) {
        auto it = props.find(key);
        return it == props.end() ? std::string() : it->second;
    };

    engine::Color3B colour(item.color.r, item.color.g, item.color.b);
    uint8_t opacity = item.opacity;
    const std::string colourText = prop("color");
    // A "color" property replaces both the item's colour and its opacity, since the value carries
    // alpha too.
    if (!colourText.empty()) {
        const uint32_t rgba = readColour(colourText);
        // Each cast keeps the lowest byte after the shift: "#FF000080" gives red 255, green 0,
        // blue 0 and opacity 128.
        colour = engine::Color3B(static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16),
                                 static_cast<uint8_t>(rgba >> 8));
        opacity = static_cast<uint8_t>(rgba);
    }
    const bool newLine = parseParam(prop("newline"), 0) > 0;
    const std::string& text = item.txt;

    engine::Node* node = nullptr;
    // The order of these tests matters: "ui/a.png" also holds "/" but has to be taken as an image.
    // The names are searched for anywhere in the text, not just at its end.
    if (text.find(".png") != std::string::npos || text.find(".jpg") != std::string::npos) {
        node = Util::createSprite(text);
        if (!node) {
            engine::logError("element %s: rich text image \"%s\" cannot be shown", m_cName.c_str(), text.c_str());
            return nullptr;
        }
    } else if (text.find(".ExportJson") != std::string::npos) {
        FileCache::cacheFile(text, -1);
        const std::string name = Util::getFileBaseName(text);
        // The look-up by base name follows the caching of the file. If the data or the armature is
        // missing, node stays null and the piece ends up as text.
        if (engine::ArmatureDataManager::getInstance()->getAnimationData(name)) {
            if (engine::Armature* armature = engine::Armature::create(name)) {
                armature->getAnimation()->playWithIndex(parseParam(prop("play"), 0));
                node = armature;
            }
        }
    } else if (text.find('/') != std::string::npos) {
        node = createElement(text, "");
    }
    // Font and size do not apply to a node; only colour, opacity and the line break are passed on.
    if (node) return engine::ui::RichElementCustomNode::create(0, colour, opacity, node, newLine);

    const std::string font = prop("font");
    return engine::ui::RichElementText::create(0, colour, opacity, text, font.empty() ? m_fontName : font,
                                               static_cast<float>(parseParam(prop("size"), m_fontSize)), newLine);
}

void RichTextElement::addItems(const std::vector<RichTextItemInfo>& items)
{
    if (!m_richText) return;
    for (const RichTextItemInfo& item : items) {
        if (item.txt.empty()) continue;
        RichElement* element = elementOf(item);
        // A piece that cannot be shown is skipped and the following ones are still added.
        if (!element) continue;
        m_richText->pushBackElement(element);
        // This reference keeps the pointer in m_added valid whatever the widget does with the
        // element.
        element->retain();
        m_added.push_back(element);
    }
}

void RichTextElement::clearItems()
{
    std::vector<RichElement*> added;
    // The list is emptied before anything is removed, so a call that comes back here during the
    // removals finds no element to release twice.
    added.swap(m_added);
    for (RichElement* element : added) {
        if (m_richText) m_richText->removeElement(element);
        // An element made for a piece leaves with its piece, so texts shown
        // again and again (a typewriter) do not pile elements up.
        auto* custom = dynamic_cast<engine::ui::RichElementCustomNode*>(element);
        auto* made = custom ? dynamic_cast<BaseElement*>(custom->getCustomNode()) : nullptr;
        // Sprites and armatures are not BaseElements and need no step of their own. An element
        // with another owner is left alone.
        if (made && made->getOwner() == this) {
            // Without a parent there is nothing to leave, but its actions still have to be
            // stopped.
            if (made->getParent())
                made->RemoveSelf();
            else
                made->cleanup();
        }
        // The release comes last because the custom node above is reached through this element.
        element->release();
    }
}

int RichTextElement::getTextCount(const std::string& markup, std::string& plain)
{
    // The result is in bytes while getSubText() takes characters: a three-byte character adds 3
    // here. A backslash-n separator is part of the text and adds 2.
    plain.clear();
    rich_markup::walk(
        markup, [&](size_t start, size_t length) { plain.append(markup, start, length); }, [](size_t, size_t) {});
    return static_cast<int>(plain.size());
}

std::string RichTextElement::getSubText(const std::string& markup, int n, int& cut)
{
    int shown = 0;
    size_t end = std::string::npos;
    rich_markup::walk(
        markup,
        [&](size_t start, size_t length) {
            // The walk cannot be stopped early, so a set end marks the cut as found and later runs
            // are passed over.
            if (end != std::string::npos) return;
            const std::string run = markup.substr(start, length);
            const int chars = Util::getCharCount(run.c_str());
            // For "ab<size=20>cd" and n = 3, the first run brings shown to 2. The second starts at
            // byte 11 and needs one more character, so end is 12 and the result is "ab<size=20>c".
            if (shown + chars < n) {
                shown += chars;
                return;
            }
            end = start + static_cast<size_t>(Util::getCharSize(run, n - shown));
            // A cut between the backslash and the "n" moves one byte on, so that no lone backslash
            // is shown.
            if (end > 0 && end < markup.size() && markup[end - 1] == '\\' && markup[end] == 'n') ++end;
        },
        [](size_t, size_t) {});
    // The text has fewer than n characters, so the whole markup is kept.
    if (end == std::string::npos) end = markup.size();
    cut = static_cast<int>(end);
    return markup.substr(0, end);
}
