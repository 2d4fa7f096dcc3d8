// Rich-text layout: newline flags, wrapping, sizes, colours and holders.
#include "TestSupport.h"

#include "engine/2d/Sprite.h"
#include "engine/ui/RichText.h"

using namespace engine;
using namespace engine::ui;

// Checks how a rich text widget turns its pushed elements into placed pieces. The tests push
// elements, let formatText() or a drawn frame lay them out, and read the result from
// getPlacements(), whose entries carry a line number, the cut text, a renderer and the source
// element. One element can give several pieces, so placements and elements need not match in
// number. Expected sizes come largely from measureText(), the same metric as the layout, so they
// follow the font.
class RichTexts : public restest::ResourceTest {
protected:
    void TearDown() override
    {
        // The director goes before the base teardown clears the pool, so whatever its destruction
        // leaves there is still released.
        Director::destroyInstance();
        ResourceTest::TearDown();
    }
    static RichElementText* text(const std::string& s, bool newLine = false, float size = 20)
    {
        return RichElementText::create(0, Color3B::WHITE, 255, s, "Arial", size, newLine);
    }
    // Gives one entry per placement, not per line: an element cut into two pieces adds two
    // numbers.
    static std::vector<int> lines(RichText* r)
    {
        std::vector<int> out;
        for (const auto& p : r->getPlacements()) out.push_back(p.line);
        return out;
    }
};

TEST_F(RichTexts, NewlineFlagStartsALineUnlessTheLineIsEmpty)
{
    struct Case {
        std::vector<bool> flags;
        std::vector<int> lines;
    };
    const Case cases[] = {
        {{false, false, false}, {0, 0, 0}},        {{false, true, false}, {0, 1, 1}},
        {{false, true, true}, {0, 1, 2}},          {{true, false}, {0, 0}}, // nothing before it: no empty first line
        {{true, true, false, true}, {0, 1, 1, 2}},
    };
    // No size is set here, so only the flags can break a line.
    for (const Case& c : cases) {
        RichText* r = RichText::create();
        for (bool f : c.flags) r->pushBackElement(text("ab", f));
        r->formatText();
        EXPECT_EQ(lines(r), c.lines);
        // Lines count from zero, so the last piece's number plus one is the total.
        EXPECT_EQ(r->getLineCount(), c.lines.back() + 1);
    }
}

TEST_F(RichTexts, AdaptedSizeAndPlacesFollowTheTextMetric)
{
    RichText* r = RichText::create();
    r->setVerticalSpace(4);
    r->pushBackElement(text("ab"));
    r->pushBackElement(text("c", false, 40));
    r->pushBackElement(text("defg", true));
    // Pushing only marks the layout as stale; the places are worked out by formatText().
    EXPECT_TRUE(r->isLayoutDirty());
    r->formatText();
    EXPECT_FALSE(r->isLayoutDirty());
    const Size ab = measureText("ab", 20), c = measureText("c", 40), defg = measureText("defg", 20);
    EXPECT_FLOAT_EQ(r->getContentSize().width, std::max(ab.width + c.width, defg.width));
    // The first line is as tall as its tallest piece, the size 40 one, and the vertical space is
    // added once, between the two lines.
    EXPECT_FLOAT_EQ(r->getContentSize().height, c.height + 4 + defg.height); // line heights and the space
    const auto& p = r->getPlacements();
    ASSERT_EQ(p.size(), 3u);
    auto at = [&p](size_t i, float x, float y) {
        EXPECT_FLOAT_EQ(p[i].renderer->getPositionX(), x) << i;
        EXPECT_FLOAT_EQ(p[i].renderer->getPositionY(), y) << i;
    };
    // Heights count upwards from the bottom, so the last line is at 0 and the first rests above it
    // and the space. The small and the large piece share a bottom edge, not a top.
    at(0, 0, defg.height + 4); // on the first line's bottom
    at(1, ab.width, defg.height + 4);
    at(2, 0, 0);
    EXPECT_EQ(r->getRendererContainer()->getChildrenCount(), 3u);
}

TEST_F(RichTexts, FixedSizeWrapsAtItsWidthAndHangsLinesFromTheTop)
{
    // CJK characters are 20 wide at size 20; Latin text breaks at spaces.
    RichText* r = RichText::create();
    // Without this the widget would take its size from the text; now the 100 of the set size is
    // the wrapping limit.
    r->ignoreContentAdaptWithSize(false);
    r->setSize(Size(100, 200));
    r->setVerticalSpace(2);
    r->pushBackElement(text("一二"));             // 40 wide, 60 left
    // The 60 left hold three characters of 20. The other five take exactly 100, which still counts
    // as fitting.
    r->pushBackElement(text("三四五六七八九十")); // 3 fit, then 5 on the next line
    r->pushBackElement(text("ab cd", true));      // a line of its own
    r->pushBackElement(text(" efgh ijk lm"));     // breaks at its last space that fits, which goes
    r->formatText();
    std::vector<std::string> pieces;
    for (const auto& p : r->getPlacements()) pieces.push_back(p.text);
    // Four elements give six pieces. The space in front of "efgh" stays because it stands inside a
    // line, while the one before "ijk" falls at the break and is dropped.
    EXPECT_EQ(pieces, (std::vector<std::string>{"一二", "三四五", "六七八九十", "ab cd", " efgh", "ijk lm"}));
    EXPECT_EQ(lines(r), (std::vector<int>{0, 0, 1, 2, 2, 3}));
    EXPECT_EQ(r->getContentSize(), Size(100, 200)); // kept
    // All text here has size 20, so one height serves for every line.
    const float line = measureText("", 20).height;
    EXPECT_FLOAT_EQ(r->getPlacements()[1].renderer->getPositionX(), 40);
    EXPECT_FLOAT_EQ(r->getPlacements()[1].renderer->getPositionY(), 200 - line);
    EXPECT_FLOAT_EQ(r->getPlacements()[2].renderer->getPositionY(), 200 - 2 * line - 2);
    EXPECT_FLOAT_EQ(r->getPlacements()[4].renderer->getPositionX(), measureText("ab cd", 20).width);
    // Every piece lies inside the box.
    for (const auto& p : r->getPlacements())
        EXPECT_LE(p.renderer->getPositionX() + p.renderer->getContentSize().width, 100.001f) << p.text;
}

TEST_F(RichTexts, TextAfterANodeWiderThanTheLineStartsTheNextLine)
{
    RichText* r = RichText::create();
    r->ignoreContentAdaptWithSize(false);
    r->setSize(Size(50, 100));
    Node* wide = Node::create();
    wide->setContentSize(Size(80, 10));
    r->pushBackElement(RichElementCustomNode::create(0, Color3B::WHITE, 255, wide));
    r->pushBackElement(text("一二三四五六")); // 2 characters a line
    r->formatText();
    std::vector<std::string> pieces;
    for (const auto& p : r->getPlacements()) pieces.push_back(p.text);
    EXPECT_EQ(pieces, (std::vector<std::string>{"", "一二", "三四", "五六"}));
    EXPECT_EQ(lines(r), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(RichTexts, PiecesTakeElementColoursUnderTheWidgetsCascade)
{
    RichText* r = RichText::create();
    r->pushBackElement(RichElementText::create(7, Color3B(255, 0, 0), 128, "hi", "Arial", 20));
    r->setOpacity(128);
    r->formatText();
    // The cast also proves that a text element is rendered by a Label; the assertion below stops
    // the test before a null pointer is used.
    auto* label = dynamic_cast<Label*>(r->getPlacements()[0].renderer);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(label->getOpacity(), 128);
    // The label keeps its own 128, and the widget's 128 scales only what is displayed: 128 * 128 /
    // 255 is about 64.
    EXPECT_EQ(label->getDisplayedOpacity(), 64);
    EXPECT_EQ(r->getPlacements()[0].element->getTag(), 7);
}

TEST_F(RichTexts, CustomNodesAreHeldByTheirElementAndLeaveWithIt)
{
    Scene* scene = runScene();
    RichText* r = RichText::create();
    scene->addChild(r);
    Node* node = Node::create();
    node->setContentSize(Size(30, 10));
    // The test's own reference keeps the node readable after its element has gone; the release at
    // the end balances it.
    node->retain();
    EXPECT_EQ(RichElementCustomNode::create(0, Color3B::WHITE, 255, nullptr), nullptr);
    r->pushBackElement(text("ab"));
    r->pushBackElement(RichElementCustomNode::create(0, Color3B::WHITE, 255, node));
    step(); // the draw lays out
    EXPECT_FALSE(r->isLayoutDirty());
    EXPECT_EQ(node->getParent(), r->getRendererContainer());
    EXPECT_TRUE(node->isRunning());
    EXPECT_EQ(node->getPosition(), Vec2(measureText("ab", 20).width, 0)); // on the line's bottom
    // The reference from create() belonged to the autorelease pool and went at the end of the
    // frame, so it is not among the three.
    EXPECT_EQ(node->getReferenceCount(), 3u);                             // test, element, container

    r->removeElement(1);
    // Removal takes the node out of the container at once, without waiting for the next layout,
    // and drops both the element's and the container's reference.
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getReferenceCount(), 1u);
    step();
    EXPECT_EQ(r->getPlacements().size(), 1u);
    node->release();
}
