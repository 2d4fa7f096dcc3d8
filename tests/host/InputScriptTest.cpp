// The desktop host's input script: "after" sections wait for a printed line,
// and their frames count from the frame that printed it; "until" sections cut
// the one above short; a recording plays back as it was made.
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

// An "until" section ends the one above as soon as its line is printed: the
// events of that section still to come are skipped (a pilot dodging until the
// battle is over). Without the cut flags such a line is a bad line.
TEST(InputScriptWaits, AnUntilLineCutsTheSectionAboveShort)
{
    const std::string text = "after go\n1 touch_began 1 1\n50 touch_moved 2 2\nuntil done\n2 touch_ended 3 3\n";
    EXPECT_FALSE(parse(text).ok) << "an until line needs the cut flags";
    std::istringstream in(text);
    std::vector<host::InputEvent> events;
    std::vector<std::string> waits;
    std::vector<bool> cuts;
    std::string error;
    ASSERT_TRUE(host::parseInputScript(in, "walk.txt", events, &error, &waits, &cuts)) << error;
    EXPECT_EQ((std::vector<bool>{false, true}), cuts);
    std::vector<std::string> delivered;
    host::InputPlayer player(
        events, waits, [&delivered](const host::InputEvent& e) { delivered.push_back(e.kind); }, cuts);
    player.beforeFrame(1);
    player.onLine("go", 1);
    player.beforeFrame(2); // go + 1
    EXPECT_EQ((std::vector<std::string>{"touch_began"}), delivered);
    player.onLine("done", 5); // the touch_moved of go + 50 is still to come: skipped
    for (unsigned long frame = 6; frame < 60; ++frame) player.beforeFrame(frame);
    EXPECT_EQ((std::vector<std::string>{"touch_began", "touch_ended"}), delivered);
    EXPECT_EQ(1u, player.skipped());
    EXPECT_EQ(0u, player.undelivered());
}

// What a run delivers, written by the recorder and read back, plays the same
// events at the same frames: each after the scene line it followed, events
// before any scene line by frame from the start.
TEST(InputRecorder, ARecordingPlaysTheSameEventsAfterTheSameLines)
{
    host::InputEvent began, back, moved;
    began.kind = "touch_began";
    began.x = 10.5f;
    began.y = 20.0f;
    back.kind = "back";
    moved.kind = "touch_moved";
    moved.x = 12.0f;
    moved.y = 22.0f;
    moved.id = 2;
    // The run: the lines it printed (frame, text) and the events delivered before a frame.
    const std::vector<std::pair<unsigned long, std::string>> lines = {
        {2, "loading"}, {5, "scene stack: a"}, {6, "scene: a"}, {9, "other"}, {12, "scene stack: a > b"}};
    const std::vector<std::pair<unsigned long, host::InputEvent>> sent = {{3, began}, {8, back}, {20, moved}};
    std::ostringstream out;
    host::InputRecorder recorder(out);
    size_t l = 0, e = 0;
    for (unsigned long frame = 1; frame <= 25; ++frame) {
        for (; e < sent.size() && sent[e].first == frame; ++e) recorder.onEvent(sent[e].second, frame);
        for (; l < lines.size() && lines[l].first == frame; ++l) recorder.onLine(lines[l].second, frame);
    }
    EXPECT_EQ("3 touch_began 10.5 20\nafter scene: a\n2 back\nafter scene stack: a > b\n8 touch_moved 12 22 2\n",
              out.str());

    Parsed p = parse(out.str());
    ASSERT_TRUE(p.ok) << p.error;
    std::vector<std::pair<unsigned long, std::string>> played;
    unsigned long now = 0;
    host::InputPlayer player(p.events, p.waits, [&](const host::InputEvent& ev) { played.push_back({now, ev.kind}); });
    l = 0;
    for (now = 1; now <= 25; ++now) {
        player.beforeFrame(now);
        for (; l < lines.size() && lines[l].first == now; ++l) player.onLine(lines[l].second, now);
    }
    EXPECT_EQ(
        (std::vector<std::pair<unsigned long, std::string>>{{3, "touch_began"}, {8, "back"}, {20, "touch_moved"}}),
        played);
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
