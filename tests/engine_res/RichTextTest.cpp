// Rich-text layout: newline flags, wrapping, sizes, colours and holders.
#include "TestSupport.h"

#include "engine/2d/Sprite.h"
#include "engine/ui/RichText.h"

using namespace engine;
using namespace engine::ui;

class RichTexts : public restest::ResourceTest {
protected:
    void TearDown() override
    {
        Director::destroyInstance();
        ResourceTest::TearDown();
    }
    static RichElementText* text(const std::string& s, bool newLine = false, float size = 20)
    {
        return RichElementText::create(0, Color3B::WHITE, 255, s, "Arial", size, newLine);
    }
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
    for (const Case& c : cases) {
        RichText* r = RichText::create();
        for (bool f : c.flags) r->pushBackElement(text("ab", f));
        r->formatText();
        EXPECT_EQ(lines(r), c.lines);
        EXPECT_EQ(r->getLineCount(), c.lines.back() + 1);
    }
}

TEST_F(RichTexts, AdaptedSizeAndPlacesFollowTheTextMetric)
{
    RichText* r = RichText::create();
    r->setVerticalSpace(4);
    r->pushBackElement(text("ab"));           // 20 x 20
    r->pushBackElement(text("c", false, 40)); // 20 x 40
    r->pushBackElement(text("defg", true));   // 40 x 20
    EXPECT_TRUE(r->isLayoutDirty());
    r->formatText();
    EXPECT_FALSE(r->isLayoutDirty());
    EXPECT_EQ(r->getContentSize(), Size(40, 64)); // widest line 40; 40 + 4 + 20
    const auto& p = r->getPlacements();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].renderer->getPosition(), Vec2(0, 24));
    EXPECT_EQ(p[1].renderer->getPosition(), Vec2(20, 24));
    EXPECT_EQ(p[2].renderer->getPosition(), Vec2(0, 0));
    EXPECT_EQ(r->getRendererContainer()->getChildrenCount(), 3u);
}

TEST_F(RichTexts, FixedSizeWrapsAtItsWidthAndHangsLinesFromTheTop)
{
    RichText* r = RichText::create();
    r->ignoreContentAdaptWithSize(false);
    r->setSize(Size(50, 100));
    r->setVerticalSpace(2);
    r->pushBackElement(text("xy"));                             // 20 wide, 30 left
    r->pushBackElement(text("abcdefgh"));                       // 3 chars fit, then 5 on the next line
    r->pushBackElement(text("\xE4\xB8\xAD\xE6\x96\x87", true)); // two characters
    r->formatText();
    std::vector<std::string> pieces;
    for (const auto& p : r->getPlacements()) pieces.push_back(p.text);
    EXPECT_EQ(pieces, (std::vector<std::string>{"xy", "abc", "defgh", "\xE4\xB8\xAD\xE6\x96\x87"}));
    EXPECT_EQ(lines(r), (std::vector<int>{0, 0, 1, 2}));
    EXPECT_EQ(r->getContentSize(), Size(50, 100)); // kept
    EXPECT_EQ(r->getPlacements()[1].renderer->getPosition(), Vec2(20, 80));
    EXPECT_EQ(r->getPlacements()[2].renderer->getPosition(), Vec2(0, 58));
    EXPECT_EQ(r->getPlacements()[3].renderer->getPosition(), Vec2(0, 36));
}

TEST_F(RichTexts, TextAfterANodeWiderThanTheLineStartsTheNextLine)
{
    RichText* r = RichText::create();
    r->ignoreContentAdaptWithSize(false);
    r->setSize(Size(50, 100));
    Node* wide = Node::create();
    wide->setContentSize(Size(80, 10));
    r->pushBackElement(RichElementCustomNode::create(0, Color3B::WHITE, 255, wide));
    r->pushBackElement(text("abcdefgh")); // 5 characters a line
    r->formatText();
    std::vector<std::string> pieces;
    for (const auto& p : r->getPlacements()) pieces.push_back(p.text);
    EXPECT_EQ(pieces, (std::vector<std::string>{"", "abcde", "fgh"}));
    EXPECT_EQ(lines(r), (std::vector<int>{0, 1, 2}));
}

TEST_F(RichTexts, PiecesTakeElementColoursUnderTheWidgetsCascade)
{
    RichText* r = RichText::create();
    r->pushBackElement(RichElementText::create(7, Color3B(255, 0, 0), 128, "hi", "Arial", 20));
    r->setOpacity(128);
    r->formatText();
    auto* label = dynamic_cast<Label*>(r->getPlacements()[0].renderer);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(label->getOpacity(), 128);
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
    node->retain();
    EXPECT_EQ(RichElementCustomNode::create(0, Color3B::WHITE, 255, nullptr), nullptr);
    r->pushBackElement(text("ab"));
    r->pushBackElement(RichElementCustomNode::create(0, Color3B::WHITE, 255, node));
    step(); // the draw lays out
    EXPECT_FALSE(r->isLayoutDirty());
    EXPECT_EQ(node->getParent(), r->getRendererContainer());
    EXPECT_TRUE(node->isRunning());
    EXPECT_EQ(node->getPosition(), Vec2(20, 0)); // on the line's bottom
    EXPECT_EQ(node->getReferenceCount(), 3u);    // test, element, container

    r->removeElement(1);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getReferenceCount(), 1u);
    step();
    EXPECT_EQ(r->getPlacements().size(), 1u);
    node->release();
}
