/*
 * Lays out a list of elements as positioned nodes inside one container. Changes to the list or the
 * settings just mark the layout dirty, and visit runs formatText before drawing, so many changes
 * cost one layout. formatText starts from nothing each time: it splits the elements into pieces on
 * lines, measures the lines, then positions the pieces. Placements and the line count describe the
 * last layout, so call formatText before reading them after a change.
 */
#include "engine/ui/RichText.h"

#include "engine/base/MakeAutoreleased.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace ui {

RichElementText* RichElementText::create(intptr_t tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                         const std::string& fontName, float fontSize, bool newLine)
{
    auto* e = autoreleased(new RichElementText());
    e->m_tag = tag;
    e->m_color = color;
    e->m_opacity = opacity;
    e->m_text = text;
    e->m_fontName = fontName;
    e->m_fontSize = fontSize;
    e->m_newLine = newLine;
    return e;
}

RichElementCustomNode* RichElementCustomNode::create(intptr_t tag, const Color3B& color, uint8_t opacity, Node* node,
                                                     bool newLine)
{
    // Refusing null here lets formatText use the custom node without a check.
    if (!node) return nullptr;
    auto* e = autoreleased(new RichElementCustomNode());
    e->m_tag = tag;
    e->m_color = color;
    e->m_opacity = opacity;
    e->m_node = node;
    // This reference keeps the node alive while a relayout takes it out of the container and puts
    // it back.
    node->retain();
    e->m_newLine = newLine;
    return e;
}

RichElementCustomNode::~RichElementCustomNode()
{
    safeRelease(m_node);
}

RichText::RichText()
{
    m_anchorPoint = Vec2(0.5f, 0.5f);
    m_container = NodeRGBA::create();
    m_container->setCascadeColorEnabled(true);
    m_container->setCascadeOpacityEnabled(true);
    // The qualified call goes past any addChild of Widget, so the container is added as a plain
    // node child.
    NodeRGBA::addChild(m_container, 0, INVALID_TAG);
}

RichText::~RichText()
{
    // The renderers come down while the elements still hold their custom nodes.
    clearRenderers();
    for (RichElement* e : m_elements) e->release();
}

RichText* RichText::create()
{
    auto* r = autoreleased(new RichText());
    r->setCascadeColorEnabled(true);
    r->setCascadeOpacityEnabled(true);
    return r;
}

void RichText::ignoreContentAdaptWithSize(bool ignore)
{
    if (m_ignoreSize == ignore) return;
    m_ignoreSize = ignore;
    m_dirty = true;
}

// With content adaptation on, the next layout replaces this size with the measured one.
void RichText::setSize(const Size& size)
{
    Widget::setSize(size);
    m_dirty = true;
}

void RichText::setVerticalSpace(float space)
{
    m_verticalSpace = space;
    m_dirty = true;
}

void RichText::pushBackElement(RichElement* element)
{
    if (!element) return;
    element->retain();
    m_elements.push_back(element);
    m_dirty = true;
}

void RichText::insertElement(RichElement* element, int index)
{
    if (!element) return;
    element->retain();
    // A negative index inserts at the front.
    if (index < 0) index = 0;
    if (static_cast<size_t>(index) >= m_elements.size())
        m_elements.push_back(element);
    else
        m_elements.insert(m_elements.begin() + index, element);
    m_dirty = true;
}

void RichText::removeElement(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_elements.size()) return;
    // Kept in a local because erase drops the list's pointer while its reference is still to be
    // released. Placements hold plain pointers to elements, so they too must be cleared before
    // that release.
    RichElement* e = m_elements[static_cast<size_t>(index)];
    m_elements.erase(m_elements.begin() + index);
    m_dirty = true;
    // The old pieces may still show the element's node: take them down first.
    clearRenderers();
    e->release();
}

// Removes the first match if the element is in the list more than once, and does nothing if it is
// absent.
void RichText::removeElement(RichElement* element)
{
    auto it = std::find(m_elements.begin(), m_elements.end(), element);
    if (it != m_elements.end()) removeElement(static_cast<int>(it - m_elements.begin()));
}

void RichText::clearRenderers()
{
    m_placements.clear();
    m_lineCount = 0;
    // Without cleanup, a custom node's running actions and timers survive, since the same node
    // returns with the next layout.
    if (m_container) m_container->removeAllChildrenWithCleanup(false);
}

namespace {

// Refers to its placement by index, because m_placements can move its storage as it grows.
struct Piece {
    size_t placement;
    Size size;
};

} // namespace

void RichText::formatText()
{
    if (!m_dirty) return;
    m_dirty = false;
    clearRenderers();

    // A width of 0 turns wrapping off even when the size is fixed.
    const bool wrap = !m_ignoreSize && getContentSize().width > 0;
    const float width = getContentSize().width;
    std::vector<std::vector<Piece>> lines(1);
    float x = 0; // used width of the current line

    auto newLine = [&]() {
        lines.emplace_back();
        x = 0;
    };
    auto place = [&](RichElement* e, Node* renderer, const std::string& text, const Size& size) {
        m_placements.push_back(Placement{e, renderer, static_cast<int>(lines.size()) - 1, text});
        lines.back().push_back(Piece{m_placements.size() - 1, size});
        x += size.width;
    };

    for (RichElement* e : m_elements) {
        if (e->isNewLine() && !lines.back().empty()) newLine();
        if (e->getType() == RichElement::Type::Text) {
            auto* t = static_cast<RichElementText*>(e);
            const std::string& text = t->getText();
            size_t from = 0;
            while (from < text.size()) {
                const bool lineEmpty = lines.back().empty();
                TextBreak b{text.size() - from, text.size()};
                if (wrap) {
                    // A wide custom node can leave the line over-full: no room then.
                    b = breakText(text, from, t->getFontSize(), std::max(0.0f, width - x), lineEmpty);
                } else {
                    size_t nl = text.find('\n', from);
                    // take is a length and next a position in the text: for "ab\ncd" the first
                    // round gives take 2 and next 3, which skips the line feed.
                    if (nl != std::string::npos) b = TextBreak{nl - from, nl + 1};
                }
                // Tries the same text again on an empty line, where breakText takes at least one
                // character, so the loop moves on.
                if (b.take == 0 && b.next == from) { // nothing fits beside what the line holds
                    newLine();
                    continue;
                }
                std::string piece = text.substr(from, b.take);
                from = b.next;
                if (!piece.empty()) {
                    Label* label = Label::create(piece, t->getFontName(), t->getFontSize());
                    label->setAnchorPoint(Vec2(0, 0));
                    label->setColor(t->getColor());
                    label->setOpacity(t->getOpacity());
                    place(e, label, piece, label->getContentSize());
                }
                // Text left over goes on in a new line. A run ending in a line feed also opens
                // one, so the next element after "ab\n" starts below it.
                if (from < text.size() || (from > 0 && text[from - 1] == '\n')) newLine();
            }
        } else {
            Node* node = static_cast<RichElementCustomNode*>(e)->getCustomNode();
            // Measured with the node's scale but without its rotation.
            Size size(node->getContentSize().width * node->getScaleX(),
                      node->getContentSize().height * node->getScaleY());
            if (wrap && x + size.width > width && !lines.back().empty()) newLine();
            if (auto* rgba = dynamic_cast<NodeRGBA*>(node)) {
                rgba->setColor(e->getColor());
                rgba->setOpacity(e->getOpacity());
            }
            place(e, node, "", size);
        }
    }
    // Drops the one empty line a final line feed leaves, so "ab\n" counts as one line.
    if (lines.back().empty() && lines.size() > 1) lines.pop_back();

    // Line heights and the widget size.
    std::vector<float> heights;
    float widest = 0, total = 0;
    for (const auto& line : lines) {
        float h = 0, w = 0;
        for (const Piece& p : line) {
            // An empty line keeps height 0: unwrapped "a\n\nb" makes three lines, and the middle
            // one adds just its vertical space.
            h = std::max(h, p.size.height);
            w += p.size.width;
        }
        heights.push_back(h);
        widest = std::max(widest, w);
        total += h;
    }
    if (m_placements.empty()) {
        heights.clear();
        total = 0;
    }
    m_lineCount = static_cast<int>(heights.size());
    // Space goes between lines, not after the last: three lines of 20 with a space of 5 make 70.
    if (m_lineCount > 1) total += m_verticalSpace * static_cast<float>(m_lineCount - 1);
    // The qualified call avoids this class's setSize, which would mark the layout dirty again and
    // repeat it on each visit.
    if (m_ignoreSize) Widget::setSize(Size(widest, total));

    // Place the pieces from the top.
    float top = getContentSize().height;
    for (size_t li = 0; li < heights.size(); ++li) {
        float bottom = top - heights[li];
        float px = 0;
        for (const Piece& p : lines[li]) {
            Node* r = m_placements[p.placement].renderer;
            Vec2 anchor = r->isIgnoreAnchorPointForPosition() ? Vec2() : r->getAnchorPointInPoints();
            // A position places the anchor point, so the scaled anchor offset is added to bring
            // the lower-left corner to (px, bottom). A 40 by 20 node with a centred anchor and
            // scale 2 goes to px + 40, bottom + 20.
            r->setPosition(px + anchor.x * r->getScaleX(), bottom + anchor.y * r->getScaleY());
            m_container->addChild(r);
            px += p.size.width;
        }
        top = bottom - m_verticalSpace;
    }
}

void RichText::visit()
{
    formatText();
    Widget::visit();
}

// Copies the settings but not the elements.
void RichText::copySpecialProperties(Widget* model)
{
    if (auto* m = dynamic_cast<RichText*>(model)) {
        m_ignoreSize = m->m_ignoreSize;
        m_verticalSpace = m->m_verticalSpace;
        m_dirty = true;
    }
}

} // namespace ui
} // namespace engine
