// The desktop host's input script: "after" sections wait for a printed line,
// and their frames count from the frame that printed it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/InputScript.h"

namespace {

struct Parsed {
    bool ok = false;
    std::vector<host::InputEvent> events;
    std::vector<std::string> waits;
    std::string error;
};

Parsed parse(const std::string& text, bool withWaits = true)
{
    Parsed p;
    std::istringstream in(text);
    p.ok = host::parseInputScript(in, "walk.txt", p.events, &p.error, withWaits ? &p.waits : nullptr);
    return p;
}

TEST(InputScriptWaits, AfterLinesStartSectionsAndAreCheckedLikeOtherLines)
{
    Parsed p = parse("5 back\nafter scene stack: a > b  \n2 touch_began 1 2\n1 back\nafter menu*\n");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ((std::vector<std::string>{"scene stack: a > b", "menu*"}), p.waits);
    ASSERT_EQ(3u, p.events.size());
    // Sorted by frame within their section, sections in file order.
    EXPECT_EQ(0u, p.events[0].section);
    EXPECT_EQ(1u, p.events[1].section);
    EXPECT_EQ(1ul, p.events[1].frame);
    EXPECT_EQ("touch_began", p.events[2].kind);

    struct Bad {
        const char* text;
        bool withWaits;
    };
    for (const Bad& b : {Bad{"after\n", true}, Bad{"after   \n", true}, Bad{"after x\n", false}}) {
        Parsed bad = parse(b.text, b.withWaits);
        EXPECT_FALSE(bad.ok) << b.text;
        EXPECT_NE(std::string::npos, bad.error.find("walk.txt:1: bad input line")) << bad.error;
    }
}

TEST(InputScriptWaits, AWaitMatchesAWholeLineOrAPrefix)
{
    struct Case {
        const char* wait;
        const char* line;
        bool matches;
    };
    const Case cases[] = {
        {"scene stack: a", "scene stack: a", true},
        {"scene stack: a", "scene stack: a > b", false},
        {"scene stack: a*", "scene stack: a > b", true},
        {"scene stack: a*", "scene: a", false},
        {"*", "anything", true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.matches, host::matchesWait(c.wait, c.line)) << c.wait << " / " << c.line;
}

TEST(InputScriptWaits, EventsWaitForTheirLineAndCountFromItsFrame)
{
    Parsed p = parse("2 back\nafter ready\n3 touch_began 1 1\nafter done\n1 touch_ended 1 1\n");
    ASSERT_TRUE(p.ok) << p.error;
    std::vector<std::string> delivered;
    host::InputPlayer player(p.events, p.waits,
                             [&delivered](const host::InputEvent& e) { delivered.push_back(e.kind); });
    unsigned long frame = 1;
    auto step = [&](const char* printed = nullptr) {
        player.beforeFrame(frame);
        if (printed) player.onLine(printed, frame);
        ++frame;
    };
    // "ready" printed before the first section is delivered does not count.
    step("ready");
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(nullptr, player.waitingFor());
    step(); // frame 2: "back"
    ASSERT_EQ(1u, delivered.size());
    ASSERT_NE(nullptr, player.waitingFor());
    EXPECT_EQ("ready", *player.waitingFor());
    for (int i = 0; i < 50; ++i) step("something else");
    EXPECT_EQ(1u, delivered.size());
    const unsigned long readyFrame = frame;
    step("ready");
    while (frame < readyFrame + 3) step("done"); // before its section is delivered: ignored
    EXPECT_EQ(1u, delivered.size());
    step(); // readyFrame + 3
    EXPECT_EQ(2u, delivered.size());
    EXPECT_EQ("done", *player.waitingFor());
    step("done");
    step();
    EXPECT_EQ((std::vector<std::string>{"back", "touch_began", "touch_ended"}), delivered);
    EXPECT_EQ(0u, player.undelivered());
    EXPECT_EQ(nullptr, player.waitingFor());
}

} // namespace

TEST(InputScriptShots, AScreenshotLineNamesOneFile)
{
    Parsed p = parse("after menu\n3 screenshot shots/menu.png\n");
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(1u, p.events.size());
    EXPECT_EQ("screenshot", p.events[0].kind);
    EXPECT_EQ("shots/menu.png", p.events[0].file);
    EXPECT_EQ(3ul, p.events[0].frame);
    for (const char* bad : {"3 screenshot\n", "3 screenshot a.png b.png\n"}) {
        Parsed b = parse(bad);
        EXPECT_FALSE(b.ok) << bad;
        EXPECT_NE(std::string::npos, b.error.find("walk.txt:1: bad input line")) << b.error;
    }
}
