#pragma once
// A rich-text widget: a list of elements (coloured text runs and custom
// nodes) laid out left to right in lines.
//
// Layout (formatText, run by the headless draw and callable directly) makes
// one renderer per placed piece, children of the widget's renderer
// container, in element order:
// - Every element has a newline flag: a flagged element starts a new line,
//   unless the current line holds nothing yet.
// - With content adaptation off (ignoreContentAdaptWithSize(false)) text
//   wraps at the widget's width with the text metric and line breaking of
//   engine/2d/TextMetrics.h: a run that does not fit is cut at the last
//   break that fits (CJK between any two characters, other text at a space,
//   which is dropped; a run may also move whole to the next line, and an
//   empty line takes at least one character) and goes on in the next line; a
//   custom node that does not fit starts a new line unless the line is
//   empty. The size stays as set; lines hang from the top, and the view
//   shows only what lies in the box.
// - A line feed inside a run starts a new line.
// - With content adaptation on nothing wraps and the size becomes the
//   widest line by the sum of line heights and vertical spaces.
// - A line is as high as its highest piece; lines are separated by the
//   vertical space; pieces sit with their lower-left corner on the line's
//   bottom.
// Pieces take their element's colour and opacity; the widget's colour and
// opacity cascade over them when cascading is on (the widget default).

#include "engine/2d/Label.h"
#include "engine/ui/Widget.h"

#include <string>
#include <vector>

namespace engine {
namespace ui {

class RichElement : public Ref {
public:
    enum class Type { Text = 0, CustomNode = 1 };

    virtual Type getType() const = 0;
    intptr_t getTag() const { return m_tag; }
    const Color3B& getColor() const { return m_color; }
    uint8_t getOpacity() const { return m_opacity; }
    // Starts a new line before this element.
    void setNewLine(bool on) { m_newLine = on; }
    bool isNewLine() const { return m_newLine; }

protected:
    RichElement() = default;
    intptr_t m_tag = 0;
    Color3B m_color = Color3B::WHITE;
    uint8_t m_opacity = 255;
    bool m_newLine = false;
};

class RichElementText : public RichElement {
public:
    static RichElementText* create(intptr_t tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                   const std::string& fontName, float fontSize, bool newLine = false);
    Type getType() const override { return Type::Text; }
    const std::string& getText() const { return m_text; }
    const std::string& getFontName() const { return m_fontName; }
    float getFontSize() const { return m_fontSize; }

private:
    RichElementText() = default;
    std::string m_text;
    std::string m_fontName;
    float m_fontSize = 0;
};

// Shows a node of the caller's (retained by the element).
class RichElementCustomNode : public RichElement {
public:
    // None without a node.
    static RichElementCustomNode* create(intptr_t tag, const Color3B& color, uint8_t opacity, Node* node,
                                         bool newLine = false);
    ~RichElementCustomNode() override;
    Type getType() const override { return Type::CustomNode; }
    Node* getCustomNode() const { return m_node; }

private:
    RichElementCustomNode() = default;
    Node* m_node = nullptr;
};

class RichText : public Widget {
public:
    // Where a layout put one piece (renderer positions are in widget space).
    struct Placement {
        RichElement* element; // the element the piece belongs to
        Node* renderer;       // a Label for text, the custom node itself
        int line;             // 0 is the top line
        std::string text;     // the piece of a text run ("" for a custom node)
    };

    static RichText* create();
    ~RichText() override;
    std::string getDescription() const override { return "RichText"; }

    // false (the engine default is true): keep the set size and wrap at its width.
    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return m_ignoreSize; }
    void setSize(const Size& size) override;
    void setVerticalSpace(float space);
    float getVerticalSpace() const { return m_verticalSpace; }

    // Elements are retained while they are in the list.
    void pushBackElement(RichElement* element);
    void insertElement(RichElement* element, int index); // an index past the end appends
    void removeElement(int index);
    void removeElement(RichElement* element);
    const std::vector<RichElement*>& getElements() const { return m_elements; }

    // Lays the elements out when they or the settings changed since the last layout.
    void formatText();
    bool isLayoutDirty() const { return m_dirty; }
    const std::vector<Placement>& getPlacements() const { return m_placements; }
    int getLineCount() const { return m_lineCount; }
    Node* getRendererContainer() const { return m_container; }

    void visit() override;

protected:
    RichText();
    Widget* createCloneInstance() override { return RichText::create(); }
    void copySpecialProperties(Widget* model) override;

private:
    void clearRenderers();

    std::vector<RichElement*> m_elements; // retained
    std::vector<Placement> m_placements;
    NodeRGBA* m_container = nullptr; // a child; holds the renderers
    bool m_ignoreSize = true;
    float m_verticalSpace = 0;
    bool m_dirty = true;
    int m_lineCount = 0;
};

} // namespace ui
} // namespace engine
