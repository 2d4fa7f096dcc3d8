// Rich-text markup (runs, tags, colours, line separators, objects, the
// deferred layout, counting and cutting) and grids of child elements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Element/Kinds/GridElement.h"
#include "Base/Element/Kinds/RichTextElement.h"
#include "KindsFixture.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/RichText.h"

namespace {

using engine::ui::RichElement;
using engine::ui::RichElementCustomNode;
using engine::ui::RichElementText;

// Fixture for markup checks: rich() builds a fresh element, shown() feeds it markup and runs a
// frame, and text() narrows a resulting piece to a text run.
class KindsRichTextTest : public KindsTest {
protected:
    // The extra fields are spliced in just before the closing brace, so a non-empty argument has
    // to start with a comma to keep the JSON valid.
    RichTextElement* rich(const std::string& extra = "")
    {
        return build<RichTextElement>(R"({"class_type": "RichTextElement", "width": 300, "height": 60)" + extra + "}");
    }
    // The markup laid out (the layout waits for the next action step).
    static const std::vector<RichElement*>& shown(RichTextElement* r, const std::string& markup)
    {
        r->parse(markup);
        frames(1);
        // This hands on the element's own list, not a snapshot, so read it before the next parse
        // and layout change it.
        return r->getAddedElements();
    }
    // Gives null for a piece that holds a node instead of text, which is why callers assert on it
    // where the kind of piece is in question.
    static const RichElementText* text(RichElement* e) { return dynamic_cast<RichElementText*>(e); }
};

TEST_F(KindsRichTextTest, SetUpSizesTheWidgetAndHoldsItInAUILayer)
{
    RichTextElement* r = rich(R"(, "vertical_space": 4, "default_font_size": 20)");
    engine::ui::RichText* widget = r->getRichText();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->getContentSize(), engine::Size(300, 60));
    EXPECT_FALSE(widget->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(widget->getVerticalSpace(), 4);
    EXPECT_EQ(r->getContentSize(), engine::Size(300, 60));
    EXPECT_EQ(r->getAnchorInPoints(), r->getAnchorPointInPoints());
    EXPECT_EQ(r->getFontName(), "raw/Pirulen.ttf");
    EXPECT_EQ(r->getFontSize(), 20);
    // A size below the font size grows to it.
    RichTextElement* small = build<RichTextElement>(R"({"class_type": "RichTextElement", "width": 5})");
    // No height is given here and the width is only 5, so both sides end up at 16, the font size
    // used when the data names none.
    EXPECT_EQ(small->getRichText()->getContentSize(), engine::Size(16, 16));
}

// The empty tag <> puts colour, opacity, font and size back to the defaults. An unreadable colour
// leaves white at full opacity, a tag with no text after it adds no run, and text after an
// unclosed < is dropped.
TEST_F(KindsRichTextTest, TagsSetTheNextRunAndColoursReadAsRGBA)
{
    RichTextElement* r = rich();
    struct Run {
        std::string text;
        engine::Color3B colour;
        uint8_t opacity;
        std::string font;
        float size;
    };
    struct Case {
        std::string markup;
        std::vector<Run> runs;
    };
    const engine::Color3B white(255, 255, 255);
    // The expected values list every property of a run, also those its tag leaves out, so a
    // property carried over from an earlier tag shows up as a failure. In the sixth case "b" is
    // white again although "a" was green.
    const Case cases[] = {
        {"<color=#FF0000FF>5<> gold",
         {{"5", engine::Color3B(255, 0, 0), 255, "raw/Pirulen.ttf", 16}, {" gold", white, 255, "raw/Pirulen.ttf", 16}}},
        {"<size=30, font=raw/Other.ttf>big", {{"big", white, 255, "raw/Other.ttf", 30}}},
        // six digits read shifted: red 0, green 255, blue 0, opacity 0
        {"<color=#FF0000>six", {{"six", engine::Color3B(0, 255, 0), 0, "raw/Pirulen.ttf", 16}}},
        {"<color=red>bad", {{"bad", white, 255, "raw/Pirulen.ttf", 16}}},
        {"<bold,size=12>bare", {{"bare", white, 255, "raw/Pirulen.ttf", 12}}}, // a bare word is ignored
        {"<color=#00FF0080>a<size=20>b",
         {{"a", engine::Color3B(0, 255, 0), 0x80, "raw/Pirulen.ttf", 16},
          {"b", white, 255, "raw/Pirulen.ttf", 20}}}, // a tag replaces, not adds
        {"tail<size=40>", {{"tail", white, 255, "raw/Pirulen.ttf", 16}}},
        {"open<size=40 never closed", {{"open", white, 255, "raw/Pirulen.ttf", 16}}},
        {"", {}},
    };
    // One element serves all the cases in turn, so each case also proves that the pieces of the
    // one before are gone. The empty markup comes last and must leave none.
    for (const Case& c : cases) {
        const std::vector<RichElement*>& added = shown(r, c.markup);
        // This has to stop the test on a mismatch, as the loop below indexes both lists by the
        // same i.
        ASSERT_EQ(added.size(), c.runs.size()) << c.markup;
        for (size_t i = 0; i < c.runs.size(); ++i) {
            const RichElementText* t = text(added[i]);
            ASSERT_NE(t, nullptr) << c.markup;
            EXPECT_EQ(t->getText(), c.runs[i].text) << c.markup;
            EXPECT_EQ(t->getColor(), c.runs[i].colour) << c.markup << " run " << i;
            EXPECT_EQ(t->getOpacity(), c.runs[i].opacity) << c.markup << " run " << i;
            EXPECT_EQ(t->getFontName(), c.runs[i].font) << c.markup;
            EXPECT_EQ(t->getFontSize(), c.runs[i].size) << c.markup;
            EXPECT_EQ(t->getTag(), 0);
        }
        // The widget keeps its own list of pieces. Comparing its size as well catches pieces
        // dropped from the element's list but still held by the widget.
        EXPECT_EQ(r->getRichText()->getElements().size(), c.runs.size()) << "the previous text's pieces left";
    }
}

// In these literals \\n is a backslash and the letter n, which separates lines, while \n is a real
// line feed and stays inside the run's text.
TEST_F(KindsRichTextTest, BackslashNStartsLinesAndALineFeedIsText)
{
    RichTextElement* r = rich();
    struct Case {
        std::string markup;
        std::vector<std::string> texts;
        std::vector<bool> newLines;
    };
    // The new-line flag belongs to the run after the separator, even with a tag in between: in the
    // second case "b" carries it, and "c", which follows <> on the same line, does not.
    const Case cases[] = {
        {"one\\ntwo", {"one", "two"}, {false, true}},
        {"<size=20>a\\n<color=#FF0000FF>b<>c", {"a", "b", "c"}, {false, true, false}},
        {"a\\n\\nb", {"a", "b"}, {false, true}}, // an empty line adds nothing
        {"\\nb", {"b"}, {true}},
        {"a\nb", {"a\nb"}, {false}},
    };
    for (const Case& c : cases) {
        const std::vector<RichElement*>& added = shown(r, c.markup);
        ASSERT_EQ(added.size(), c.texts.size()) << c.markup;
        for (size_t i = 0; i < added.size(); ++i) {
            EXPECT_EQ(text(added[i])->getText(), c.texts[i]) << c.markup;
            EXPECT_EQ(added[i]->isNewLine(), c.newLines[i]) << c.markup << " run " << i;
        }
    }
}

// Each run here is a name. An image that exists becomes a sprite, a known element name becomes
// that element, and an unknown element name stays as plain text. A missing image leaves nothing,
// not even its name.
TEST_F(KindsRichTextTest, RunsNamingObjectsShowThemOrFallBack)
{
    image("icons/gem.png");
    group("richkind", R"([{"c_name": "richkind/star", "class_type": "GridElement"}])");
    RichTextElement* r = rich();
    const std::vector<RichElement*>& added =
        shown(r, "<newline=1>icons/gem.png<>missing.png<>richkind/star<>nobody/here<>am/none.ExportJson");
    // Five names give four pieces, so the indices below move up by one after the gap: the star is
    // piece 1 and "nobody/here" is piece 2.
    ASSERT_EQ(added.size(), 4u) << "a missing image is dropped";
    auto* gem = dynamic_cast<RichElementCustomNode*>(added[0]);
    ASSERT_NE(gem, nullptr);
    EXPECT_NE(dynamic_cast<engine::Sprite*>(gem->getCustomNode()), nullptr);
    EXPECT_TRUE(gem->isNewLine());
    auto* star = dynamic_cast<RichElementCustomNode*>(added[1]);
    ASSERT_NE(star, nullptr);
    auto* made = dynamic_cast<GridElement*>(star->getCustomNode());
    ASSERT_NE(made, nullptr);
    // The rich text owns the elements it makes from markup, and the end of this test relies on
    // that link being undone.
    EXPECT_EQ(made->getOwner(), r);
    ASSERT_NE(text(added[2]), nullptr);
    EXPECT_EQ(text(added[2])->getText(), "nobody/here");
    ASSERT_NE(text(added[3]), nullptr);
    EXPECT_EQ(text(added[3])->getText(), "am/none.ExportJson");

    // A new text lets the element made for the old one go.
    made->retain();
    // From here on the list held in "added" describes the new text, so its old pieces must not be
    // used again.
    shown(r, "plain");
    EXPECT_EQ(made->getOwner(), nullptr);
    // The owned list may be null when nothing is owned, and that counts as zero.
    EXPECT_EQ(r->getOwnedElements() ? r->getOwnedElements()->size() : 0u, 0u);
    made->release();
}

// parse() only stores the markup and leaves the pieces alone until a frame runs. The three calls
// below therefore still show "start", and the next frame lays out "third" without passing through
// the other two.
TEST_F(KindsRichTextTest, SeveralParsesInOneFrameGiveOneLayoutOfTheLast)
{
    RichTextElement* r = rich(R"(, "format_txt": "start")");
    EXPECT_TRUE(r->getAddedElements().empty()); // nothing before the first action step
    frames(1);
    ASSERT_EQ(r->getAddedElements().size(), 1u);
    r->parse("first");
    r->parse("second");
    r->parse("<size=9>third");
    EXPECT_EQ(text(r->getAddedElements()[0])->getText(), "start");
    frames(1);
    ASSERT_EQ(r->getAddedElements().size(), 1u);
    EXPECT_EQ(text(r->getAddedElements()[0])->getText(), "third");
    // The stored markup keeps its tags, whereas the piece's text above has them taken out.
    EXPECT_EQ(r->getMarkup(), "<size=9>third");
}

// Each item carries its own text, properties, colour and opacity. The second item has an empty
// text and adds no piece, hence one piece from two items.
TEST_F(KindsRichTextTest, ItemsOfTheDataAreShownWhenThereIsNoFormatText)
{
    RichTextElement* r = rich(R"(, "items": [{"txt": "hi", "props": ["size=22"], "color": {"r": 1, "g": 2, "b": 3},
        "opacity": 40}, {"txt": ""}])");
    frames(1);
    ASSERT_EQ(r->getAddedElements().size(), 1u);
    const RichElementText* t = text(r->getAddedElements()[0]);
    EXPECT_EQ(t->getColor(), engine::Color3B(1, 2, 3));
    EXPECT_EQ(t->getOpacity(), 40);
    EXPECT_EQ(t->getFontSize(), 22);
}

TEST(RichTextMarkupTest, CountAndCutKeepTagsAndSeparators)
{
    std::string plain;
    // The count is in bytes, not characters: the two Chinese characters take three bytes each in
    // UTF-8, and a, b, the backslash, n and c add five, which makes 11. The tags are left out of
    // both the count and the plain text.
    EXPECT_EQ(RichTextElement::getTextCount("<color=#FF0000FF>红色<>ab\\nc", plain), 11);
    EXPECT_EQ(plain, "红色ab\\nc");

    struct Case {
        std::string markup;
        int n;
        std::string kept;
    };
    const std::string m = "<size=20>ab<color=#FF0000FF>红色<>cd";
    // Here n counts characters and tags are free. A tag is kept once the cut reaches text behind
    // it: n = 2 stops before the colour tag and n = 3 takes it along with 红. A leading tag stays
    // even at n = 0. The separator counts as two, so 3 and 4 both end after it.
    const Case cases[] = {
        {m, 0, "<size=20>"},
        {m, 1, "<size=20>a"},
        {m, 2, "<size=20>ab"},
        {m, 3, "<size=20>ab<color=#FF0000FF>红"},
        {m, 4, "<size=20>ab<color=#FF0000FF>红色"},
        {m, 5, m.substr(0, m.size() - 1)},
        {m, 6, m},
        {m, 60, m},
        {"ab\\ncd", 3, "ab\\n"}, // the separator is never split
        {"ab\\ncd", 4, "ab\\n"},
        {"ab\\ncd", 5, "ab\\nc"},
        {"", 3, ""},
    };
    for (const Case& c : cases) {
        // Starting from -1 makes a call that never sets the position fail, also where the kept
        // part is empty and 0 is expected.
        int cut = -1;
        EXPECT_EQ(RichTextElement::getSubText(c.markup, c.n, cut), c.kept) << c.markup << " n " << c.n;
        // The position is a byte offset into the markup, tags included. For n = 3 it is 9 + 2 + 17
        // + 3 = 31.
        EXPECT_EQ(cut, static_cast<int>(c.kept.size())) << c.markup << " n " << c.n;
    }
}

// Fixture for grids whose items have known, different sizes, 50 x 40 and 30 x 60, so that a
// column's width and a row's height can come from different items.
class KindsGridTest : public KindsTest {
protected:
    void SetUp() override
    {
        KindsTest::SetUp();
        // Items sized by rich texts (their size is width x height).
        group("gridkind", R"([{"c_name": "gridkind/wide", "class_type": "RichTextElement", "width": 50, "height": 40},
            {"c_name": "gridkind/tall", "class_type": "RichTextElement", "width": 30, "height": 60}])");
    }
    GridElement* grid(const std::string& extra)
    {
        return build<GridElement>(R"({"class_type": "GridElement")" + extra + "}");
    }
};

// A column is as wide as its widest item and a row as high as its highest. Each column and each
// row here holds one item of either kind, giving 50 + 5 + 50 = 105 by 60 + 3 + 60 = 123.
TEST_F(KindsGridTest, ItemsFillRowsFromTheTopLeftOnTheirCellsBottomLine)
{
    GridElement* g = grid(R"(, "cols": 2, "rows": 2, "col_spacing": 5, "row_spacing": 3)");
    for (const char* name : {"gridkind/wide", "gridkind/tall", "gridkind/tall", "gridkind/wide"})
        ASSERT_NE(g->addItemElement(name), nullptr);
    // columns 50 and 50 wide (+5), rows 60 and 60 high (+3)
    EXPECT_EQ(g->getContentSize(), engine::Size(105, 123));
    struct Place {
        int index;
        float x, y; // the scaled bottom-left corner
    };
    // Since y grows upwards, the first row lies at 60 + 3 = 63 and the second at 0. The second
    // column starts at 50 + 5 = 55.
    const Place places[] = {{0, 0, 63}, {1, 55, 63}, {2, 0, 0}, {3, 55, 0}};
    for (const Place& p : places) {
        BaseElement* item = g->getItemElement(p.index);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getParent(), g);
        const engine::Vec2 anchor = item->getAnchorPointInPoints();
        // A position refers to the anchor point, so the anchor's offset is taken off to get the
        // left edge. This holds as the items are unscaled.
        EXPECT_FLOAT_EQ(item->getPositionX() - anchor.x, p.x) << "item " << p.index;
        EXPECT_FLOAT_EQ(item->getPositionY() - anchor.y, p.y) << "item " << p.index;
    }
    EXPECT_EQ(g->getItemElement(4), nullptr);
    EXPECT_EQ(g->getItemElement(-1), nullptr);
}

// A 2 x 2 grid has four cells. A fifth item is still added and counted, but it gets no place and
// stays at the origin, and neither the size nor the other items move.
TEST_F(KindsGridTest, MoreItemsThanCellsLeaveTheLayoutAlone)
{
    GridElement* g = grid(R"(, "cols": 2, "rows": 2)");
    for (int i = 0; i < 4; ++i) g->addItemElement("gridkind/wide");
    const engine::Size full = g->getContentSize();
    const engine::Vec2 last = g->getItemElement(3)->getPosition();
    BaseElement* fifth = g->addItemElement("gridkind/tall");
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(g->getItemCount(), 5);
    EXPECT_EQ(g->getContentSize(), full);
    EXPECT_EQ(g->getItemElement(3)->getPosition(), last);
    EXPECT_EQ(fifth->getPosition(), engine::Vec2(0, 0));
    // An unknown name adds nothing, so the count stays at five.
    EXPECT_EQ(g->addItemElement("gridkind/none"), nullptr);
    EXPECT_EQ(g->getItemCount(), 5);

    g->removeAllItems();
    EXPECT_EQ(g->getItemCount(), 0);
    EXPECT_EQ(fifth->getParent(), nullptr);
    EXPECT_EQ(g->getContentSize(), engine::Size(0, 0));
}

TEST_F(KindsGridTest, ScaledItemsCountWithTheirScale)
{
    GridElement* g = grid(R"(, "cols": 2)");
    BaseElement* a = g->addItemElement("gridkind/wide");
    a->setScale(2);
    g->addItemElement("gridkind/tall");
    // The scale was changed after the item had been added, so the layout is asked for again before
    // sizes are read.
    g->updateUi();
    // The doubled item takes 100 x 80 and the other 30 x 60: widths add up to 130 and the higher
    // one sets the row's 80.
    EXPECT_EQ(g->getContentSize(), engine::Size(130, 80));
    EXPECT_FLOAT_EQ(a->getPositionX(), a->getAnchorPointInPoints().x * 2);
    BaseElement* b = g->getItemElement(1);
    EXPECT_FLOAT_EQ(b->getPositionX() - b->getAnchorPointInPoints().x, 100); // after the doubled item
    EXPECT_FLOAT_EQ(b->getPositionY() - b->getAnchorPointInPoints().y, 0);
}

} // namespace
