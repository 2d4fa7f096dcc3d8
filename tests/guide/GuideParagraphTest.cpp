// The guide's paragraphs: which one starts where, how steps follow each
// other, what is reported to the server, and when callers hear back.

#include "GuideFixture.h"

namespace guidetest {
namespace {

class GuideParagraphTest : public GuideFixture {};

TEST_F(GuideParagraphTest, AParagraphStartsOnItsSceneWhenUnfinishedAndTriggered)
{
    player()->unfinishedGuides = {3, 5};
    player()->roleLevel = 1;
    // The scene's entry checks: level 1 is below paragraph 3's trigger.
    BaseElement::pushScene("gt/menu");
    frames(2);
    EXPECT_FALSE(guide()->isGuideOn());
    EXPECT_TRUE(guide()->isRunning()); // the scene's entry resumed it

    player()->roleLevel = 2;
    ASSERT_TRUE(guide()->checkGuide());
    EXPECT_EQ(current(), "g3_1");
    EXPECT_FALSE(guide()->checkGuide()); // one guide at a time
    // Its watcher starts on the screen after the row's delay (0.5 s).
    frames(29);
    EXPECT_TRUE(WatchScreen::started().empty());
    frames(1);
    EXPECT_EQ(WatchScreen::started(), std::vector<std::string>{"gt/menu:guide_w"});

    // Switched off by the debug setting, nothing starts.
    guide()->reset();
    ConfigData::dbg_newbie_guide_disabled = true;
    EXPECT_FALSE(guide()->checkGuide());
    ConfigData::dbg_newbie_guide_disabled = false;
    // An empty list disables the check, repeatable paragraphs too.
    player()->unfinishedGuides.clear();
    BaseElement::pushScene("gt/map");
    frames(2);
    EXPECT_FALSE(guide()->checkGuide());
    // A repeatable paragraph starts although the server lists it finished;
    // paragraph 5 has no trigger and never starts by itself.
    player()->unfinishedGuides = {5};
    EXPECT_EQ(guide()->getData("gt/map"), row("g6_1"));
    player()->unfinishedGuides = {4};
    ASSERT_TRUE(guide()->checkGuide());
    EXPECT_EQ(current(), "g6_1");
}

TEST_F(GuideParagraphTest, UnfinishedAndTriggerTests)
{
    struct Unfinished {
        std::vector<int> list;
        const char* row;
        bool expected;
    };
    const Unfinished unfinished[] = {
        {{3, 5}, "g5_1", true}, {{3, 5}, "g3_1", true}, {{2, 7}, "g5_1", false}, {{}, "g5_1", false},
        {{}, "g6_1", true},     {{6}, "g6_1", true},    {{7, 5}, "g5_1", false}, // ascending: 7 ends the walk before 5
    };
    for (const auto& c : unfinished) {
        player()->unfinishedGuides = c.list;
        EXPECT_EQ(guide()->isGuideUnfinished(row(c.row)), c.expected) << c.row;
    }
    EXPECT_FALSE(guide()->isGuideUnfinished(nullptr));

    player()->roleLevel = 3;
    EXPECT_TRUE(guide()->isTrigOn(row("g6_1")));   // level 3 >= 1
    EXPECT_FALSE(guide()->isTrigOn(row("g5_1")));  // trigger 0: never by itself
    EXPECT_FALSE(guide()->isTrigOn(row("g8_1")));  // no such stage
    EXPECT_FALSE(guide()->isTrigOn(row("g9_1")));  // no plane selected
    EXPECT_FALSE(guide()->isTrigOn(row("g9_2")));  // no plane selected
    EXPECT_FALSE(guide()->isTrigOn(row("g10_1"))); // unknown trigger
    player()->roleLevel = 1;
    EXPECT_FALSE(guide()->isTrigOn(row("g3_1")));
}

TEST_F(GuideParagraphTest, StepsFollowAndAMarkedStepReportsTheParagraphEarly)
{
    player()->unfinishedGuides = {5};
    BaseElement::pushScene("gt/map");
    frames(2);
    int done = 0;
    guide()->startParagraph(5, [&done] { ++done; });
    EXPECT_EQ(current(), "g5_1");
    guide()->changeToNextGuide();
    EXPECT_EQ(current(), "g5_2");
    EXPECT_TRUE(finishedReports().empty());
    // Step 2 is marked done: the paragraph is reported, and again at its end.
    guide()->changeToNextGuide();
    EXPECT_EQ(current(), "g5_3");
    EXPECT_TRUE(player()->unfinishedGuides.empty());
    EXPECT_EQ(done, 0);
    guide()->changeToNextGuide();
    EXPECT_FALSE(guide()->isGuideOn());
    EXPECT_EQ(done, 1); // at once, when the guide stops by itself
    ASSERT_TRUE(serverSaw(10020, 2));
    EXPECT_EQ(finishedReports(), (std::vector<int>{5, 5}));
    // Completing with no guide on does nothing.
    guide()->changeToNextGuide();
    EXPECT_EQ(done, 1);
}

TEST_F(GuideParagraphTest, ARewardedStepCompletesWithTheReply)
{
    player()->unfinishedGuides = {3};
    guide()->startParagraph(row("g3_1"));
    guide()->changeToNextGuide();
    ASSERT_EQ(current(), "g3_2");
    // Step 2 waits for showGuide; completing it claims its reward first.
    server.script(10025, peers::Answer::stall());
    guide()->changeToNextGuide();
    ASSERT_TRUE(serverSaw(10025, 1));
    userdata::NewBieGuideRewardRequest claim;
    ASSERT_TRUE(claim.ParseFromString(framesOf(10025)[0].envelope.messagedata()));
    EXPECT_EQ(claim.guideid(), "g3_2");
    nettest::pumpFor(50);
    EXPECT_EQ(current(), "g3_2"); // no reply: the step stays
    EXPECT_TRUE(framesOf(10020).empty());
}

TEST_F(GuideParagraphTest, TheRewardReplyEndsTheParagraph)
{
    player()->unfinishedGuides = {3};
    guide()->startParagraph(row("g3_2"));
    guide()->changeToNextGuide();
    ASSERT_TRUE(nettest::pumpUntil([] { return !GuideCenter::getInstance()->isGuideOn(); }));
    ASSERT_TRUE(serverSaw(10020, 1));
    EXPECT_EQ(finishedReports(), std::vector<int>{3});
    EXPECT_TRUE(player()->unfinishedGuides.empty());
}

TEST_F(GuideParagraphTest, CallersByNumberHearBackOnALaterFrame)
{
    BaseElement::pushScene("gt/menu");
    frames(2);
    player()->unfinishedGuides = {3, 7};
    guide()->startParagraph(row("g3_1"));
    int asked = 0;
    // Another paragraph is on: `done` is queued and paragraph 3 goes on.
    guide()->startParagraph(7, [&asked] { ++asked; });
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(nettest::pumpUntil([&asked] { return asked == 1; }));
    EXPECT_EQ(current(), "g3_1");

    guide()->reset();
    // No such paragraph: nothing starts and `done` is never called.
    guide()->startParagraph(42, [&asked] { ++asked; });
    nettest::pumpFor(20);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(guide()->isGuideOn());
    // A finished one: `done` comes later, nothing starts.
    player()->unfinishedGuides = {3};
    guide()->startParagraph(7, [&asked] { ++asked; });
    EXPECT_FALSE(guide()->isGuideOn());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(nettest::pumpUntil([&asked] { return asked == 2; }));
    // Showing on demand without a guide: `done` runs once, later.
    guide()->showGuide([&asked] { ++asked; });
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(nettest::pumpUntil([&asked] { return asked == 3; }));
    nettest::pumpFor(20);
    EXPECT_EQ(asked, 3);
}

TEST_F(GuideParagraphTest, AStepShownOnDemandWaitsAndTheGameGoesOn)
{
    player()->unfinishedGuides = {3, 7};
    int ended = 0;
    guide()->startParagraph(3, [&ended] { ++ended; });
    EXPECT_EQ(current(), "g3_1");
    guide()->changeToNextGuide();
    // Step 2 has "auto_show" 0: the guide stays on, showing nothing, and the
    // end callback runs at once so the game can continue.
    EXPECT_EQ(current(), "g3_2");
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(guide()->isGuideShow());
    // A paragraph whose first step waits for showGuide likewise.
    guide()->reset();
    guide()->startParagraph(7, nullptr);
    EXPECT_EQ(current(), "g7_1");
    EXPECT_FALSE(guide()->isGuideShow());
}

TEST_F(GuideParagraphTest, PausedGuideSchedulesWait)
{
    player()->unfinishedGuides = {3};
    player()->roleLevel = 2;
    BaseElement::pushScene("gt/menu"); // its entry starts paragraph 3
    frames(2);
    ASSERT_EQ(current(), "g3_1");
    guide()->reset();
    guide()->pause();
    guide()->startParagraph(row("g3_1"));
    frames(60);
    EXPECT_TRUE(WatchScreen::started().empty()); // paused with the guide
    guide()->resume();
    frames(30);
    EXPECT_EQ(WatchScreen::started(), std::vector<std::string>{"gt/menu:guide_w"});
}

} // namespace
} // namespace guidetest
