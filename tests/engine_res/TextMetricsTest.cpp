// The text metric: the system font's own advances, line breaking, and labels
// that wrap at their dimension width.
#include "TestSupport.h"

#include "engine/2d/Label.h"
#include "engine/2d/TextMetrics.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The figures are wqy-microhei's (fonts-wqy-microhei, which install-deps puts
// on every machine): 2048 units per em, every CJK character one em wide.
float units(int u, float size)
{
    return static_cast<float>(u) / 2048.0f * size;
}
float lineHeight(float size)
{
    return 2401.0f / 2048.0f * size; // (ascender - descender) per em
}

} // namespace

class TextMetricsTest : public restest::ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        const std::string& path = TextMetrics::getInstance().fontPath();
        ASSERT_NE(path.find("wqy-microhei"), std::string::npos) << "font: '" << path << "'";
    }
};

TEST_F(TextMetricsTest, TextIsAsWideAsTheFontsAdvances)
{
    struct Case {
        const char* text;
        float size;
        Size expected;
    } cases[] = {
        {"", 20, Size(0, lineHeight(20))},
        {"abcd", 20, Size(units(1087 + 1200 + 948 + 1200, 20), lineHeight(20))},
        {"登录失败", 21, Size(84, lineHeight(21))}, // four characters, one em each
        {"ab\nabcdef", 10, Size(units(1087 + 1200 + 948 + 1200 + 1096 + 674, 10), 2 * lineHeight(10))},
        {"W i", 16, Size(units(1810 + 532 + 530, 16), lineHeight(16))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Size measured = measureText(c.text, c.size);
        EXPECT_FLOAT_EQ(measured.width, c.expected.width);
        EXPECT_FLOAT_EQ(measured.height, c.expected.height);
        Size label = Label::create(c.text, "Arial", c.size)->getContentSize();
        EXPECT_FLOAT_EQ(label.width, c.expected.width);
        EXPECT_FLOAT_EQ(label.height, c.expected.height);
    }
}

TEST_F(TextMetricsTest, LinesBreakBetweenCJKCharactersAndAtSpaces)
{
    using Lines = std::vector<std::string>;
    struct Case {
        const char* text;
        float size, width;
        Lines lines;
    } cases[] = {
        {"一二三四五六七", 20, 70, {"一二三", "四五六", "七"}},
        {"一二三，四五", 20, 80, {"一二三，", "四五"}}, // full-width punctuation is one em too
        // At 40: "ab" 44.7 wide, "ab cd" 97.0, a space 10.4.
        {"ab cd ef", 40, 60, {"ab", "cd", "ef"}}, // the space at a break is dropped
        {"ab cd ef", 40, 100, {"ab cd", "ef"}},
        {"abcdefgh", 40, 50, {"ab", "cd", "ef", "gh"}}, // a word wider than the line is cut
        {"ab中文", 20, 40, {"ab", "中文"}},             // a break before a CJK character
        {"中abc", 20, 30, {"中", "ab", "c"}},           // and after one
        {"一\n二", 20, 100, {"一", "二"}},
        {"一二\n\n三", 20, 0, {"一二", "", "三"}}, // no width: only the line feeds
        {"", 20, 50, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.width));
        EXPECT_EQ(wrapText(c.text, c.size, c.width), c.lines);
    }
}

TEST_F(TextMetricsTest, ALineThatHoldsSomethingMayTakeNothing)
{
    // 30 points left on a line that already holds something.
    struct Case {
        const char* text;
        size_t take, next;
    } cases[] = {
        {"abcd", 0, 0},   // one word that does not fit moves whole
        {"a bcd", 1, 2},  // cut at the space, which is skipped
        {" abcd", 0, 1},  // a space first: nothing, and the space goes
        {"一二三", 3, 3}, // one character (3 bytes) fits
        {"中abc", 3, 3},  // the word after it does not
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TextBreak b = breakText(c.text, 0, 20, 30, false);
        EXPECT_EQ(b.take, c.take);
        EXPECT_EQ(b.next, c.next);
    }
    // On an empty line the first character goes on it, however wide.
    TextBreak b = breakText("一二", 0, 20, 5, true);
    EXPECT_EQ(b.take, 3u);
    // A line feed ends the line there.
    b = breakText("a\nb", 0, 20, 500, true);
    EXPECT_EQ(b.take, 1u);
    EXPECT_EQ(b.next, 2u);
}

TEST_F(TextMetricsTest, ALabelWithADimensionWidthWrapsAndKeepsItsBox)
{
    Label* l = Label::create("一二三四五六七", "Arial", 20);
    EXPECT_EQ(l->getLines(), (std::vector<std::string>{"一二三四五六七"}));
    EXPECT_FALSE(l->hasDimensions());
    l->setDimensions(Size(70, 0)); // the height follows the lines
    EXPECT_TRUE(l->hasDimensions());
    EXPECT_EQ(l->getLines(), (std::vector<std::string>{"一二三", "四五六", "七"}));
    EXPECT_FLOAT_EQ(l->getContentSize().width, 70);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 3 * lineHeight(20));
    l->setDimensions(Size(70, 30)); // a set height stays; the view clips to it
    EXPECT_EQ(l->getLines().size(), 3u);
    EXPECT_EQ(l->getContentSize(), Size(70, 30));
    l->setString("一二");
    EXPECT_EQ(l->getLines(), (std::vector<std::string>{"一二"}));
}

TEST_F(TextMetricsTest, ALayoutLabelWithATextAreaWrapsInIt)
{
    const char* json = R"({"widgetTree": {"type": "Panel", "width": 100, "height": 100, "children": [
        {"type": "Label", "name": "msg", "text": "一二三四五六七", "fontSize": 20,
         "areaWidth": 70, "areaHeight": 50, "hAlign": 1, "vAlign": 2}]}})";
    ui::Widget* root = ui::LayoutReader::getInstance()->widgetFromJsonText(json, "area.ExportJson");
    ASSERT_NE(root, nullptr);
    auto* msg = dynamic_cast<ui::Text*>(root->findWidgetByName("msg"));
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->getContentSize(), Size(70, 50)); // the widget is its area
    EXPECT_EQ(msg->getLabel()->getLines(), (std::vector<std::string>{"一二三", "四五六", "七"}));
    EXPECT_EQ(msg->getLabel()->getHorizontalAlignment(), TextHAlignment::Center);
    EXPECT_EQ(msg->getLabel()->getVerticalAlignment(), TextVAlignment::Bottom);
}

// Measures without the font file and exits 0 when the estimate applied.
[[noreturn]] static void measureWithoutTheFont()
{
    setenv("VIRETH_FONT", "/nonexistent/font.ttf", 1);
    TextMetrics& m = TextMetrics::getInstance();
    const Size s = measureText("登录ab", 20); // half the size a character, one size a line
    const bool lines = wrapText("一二三四", 20, 20) == std::vector<std::string>{"一二", "三四"};
    std::exit(!m.hasFont() && m.fontPath().empty() && s == Size(40, 20) && lines ? 0 : 1);
}

// Not a fixture test: nothing may read the metric before the font is named.
TEST(TextMetricsFallback, WithoutTheFontFileTextIsEstimatedAndALineSaysSo)
{
    // In a fresh process (the metric is read once per process) whose font file does not exist.
#ifdef GTEST_FLAG_SET
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#else
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
#endif
    EXPECT_EXIT(measureWithoutTheFont(), ::testing::ExitedWithCode(0),
                "text: no system font file opens \\(/nonexistent/font.ttf\\)");
}
