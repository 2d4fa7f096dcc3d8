// The battle fixture: the pack's trial stage fought by the trial pilot with a
// seeded random and a recorded finger, hashed at fixed frames and compared
// with the recorded run (trial_run.txt, which the desktop host's
// `vireth --battle` prints the same way); the end latch; what the trial
// stage is made to exercise.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Base/App/FileCache.h"
#include "Base/Element/BaseElement.h"
#include "System/Battle/BattleReplay.h"
#include "System/Battle/Bullets.h"
#include "System/Battle/Stage.h"
#include "System/Battle/World.h"
#include "System/GameSetup.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "host/BattleRun.h"
#include "host/InputScript.h"
#include "stage/BattleReplayFixture.h"

namespace {

const char* const kStage = "trial/stage";
const char* const kPilot = "trial/player";

// The recorded run: its settings from the first line
// ("# vireth --battle STAGE --seed N --frames N --hash-every N --input FILE"),
// its lines from the rest.
struct Recording {
    long seed = 0, frames = 0, every = 0;
    std::vector<std::string> lines;
};

Recording readRecording(const std::string& path)
{
    Recording r;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("# vireth", 0) == 0) {
            auto number = [&line](const std::string& option) {
                const size_t at = line.find(option + " ");
                return at == std::string::npos ? 0L : std::stol(line.substr(at + option.size() + 1));
            };
            r.seed = number("--seed");
            r.frames = number("--frames");
            r.every = number("--hash-every");
        } else if (!line.empty() && line[0] != '#') {
            r.lines.push_back(line);
        }
    }
    return r;
}

class BattleReplayTest : public BattleReplayFixture {
protected:
    // The lines of one run, as the host prints them.
    static std::vector<std::string> run(long seed, long frames, long every, const std::vector<host::InputEvent>& input)
    {
        std::vector<std::string> lines;
        BattleReplay replay;
        EXPECT_TRUE(replay.start(kStage, kPilot, seed));
        host::playBattle(replay, frames, every, input, [&lines](const std::string& line) { lines.push_back(line); });
        return lines;
    }
};

TEST_F(BattleReplayTest, TheTrialStageReplaysToItsRecordedHashes)
{
    const std::string dir = std::string(VIRETH_TEST_DATA_DIR) + "/";
    const Recording recorded = readRecording(dir + "trial_run.txt");
    ASSERT_GT(recorded.frames, 0);
    ASSERT_GT(recorded.every, 0);
    ASSERT_FALSE(recorded.lines.empty());
    std::vector<host::InputEvent> input;
    ASSERT_TRUE(host::readInputScript(dir + "trial_input.txt", input));

    const std::vector<std::string> lines = run(recorded.seed, recorded.frames, recorded.every, input);
    EXPECT_EQ(lines, recorded.lines) << "the trial battle no longer plays as recorded; if the change is meant, "
                                        "record it again with the command on the first line of trial_run.txt";
}

TEST_F(BattleReplayTest, TheSameSeedPlaysTheSameAndAnotherSeedDoesNot)
{
    const std::vector<host::InputEvent> none;
    const std::vector<std::string> first = run(3, 900, 100, none);
    engine::Director::destroyInstance();
    BattleReplay::setUpView();
    EXPECT_EQ(run(3, 900, 100, none), first);
    engine::Director::destroyInstance();
    BattleReplay::setUpView();
    EXPECT_NE(run(4, 900, 100, none), first); // wave 1 draws its planes
}

// The trial is a real fight: planes die to the pilot's guns and laser, the
// pilot is hit, every wave is met and the stage passes.
TEST_F(BattleReplayTest, TheTrialStageIsFoughtToItsEnd)
{
    BattleReplay replay;
    ASSERT_TRUE(replay.start(kStage, kPilot, 7));
    bool laserSeen = false;
    for (int frame = 0; frame < 1500 && !replay.isEnded(); ++frame) {
        replay.step();
        for (engine::Node* child : replay.getWorld()->getChildren())
            laserSeen = laserSeen || dynamic_cast<LaserBullet*>(child) != nullptr;
    }
    ASSERT_TRUE(replay.isEnded());
    EXPECT_TRUE(replay.isPassed());
    EXPECT_EQ(replay.getStage()->getWaves(), 3);
    EXPECT_GT(replay.getWorld()->getScore(), 0);
    EXPECT_LT(replay.getPilot()->getHp(), replay.getPilot()->getMaxHp());
    EXPECT_TRUE(laserSeen);
}

TEST_F(BattleReplayTest, ABattleEndsOnceWhateverArrivesInTheSameFrame)
{
    BattleReplay replay;
    ASSERT_TRUE(replay.start(kStage, kPilot, 7));
    for (int i = 0; i < 50; ++i) replay.step();
    // The stage passes and the pilot dies in one frame: the first end holds.
    replay.getStage()->stagePass();
    replay.getPilot()->die();
    replay.end(false);
    EXPECT_TRUE(replay.isEnded());
    EXPECT_TRUE(replay.isPassed());
    EXPECT_EQ(replay.getEndFrame(), 50u);
    // The arena stands still from then on.
    replay.step();
    const uint64_t after = replay.hash();
    for (int i = 0; i < 30; ++i) replay.step();
    EXPECT_EQ(replay.hash(), after);
    EXPECT_EQ(replay.endLine(), "battle end frame 50 passed");
}

TEST_F(BattleReplayTest, UnknownRecordsDoNotStart)
{
    BattleReplay noStage;
    EXPECT_FALSE(noStage.start("trial/none", kPilot, 1));
    BattleReplay noPilot;
    EXPECT_FALSE(noPilot.start(kStage, "trial/none", 1));
    BattleReplay notAStage;
    EXPECT_FALSE(notAStage.start("trial/scout", kPilot, 1));
}

// The pack's chapter stages move on: the planes of a wave fly on through the
// bottom edge (the world drops them there) or are shot, so the wave counter
// goes up. A wave whose planes can never leave (or a pattern that stacks
// dozens of them on one spot) would hold the battle until its time runs out.
TEST_F(BattleReplayTest, ThePacksStagesGetPastTheirFirstWaves)
{
    for (const char* stage :
         {"stages/stage1_1", "stages/stage1_2", "stages/stage1_3", "stages/stage2_1", "stages/elite1_1"}) {
        engine::Director::destroyInstance();
        BattleReplay::setUpView();
        BattleReplay replay;
        ASSERT_TRUE(replay.start(stage, kPilot, 1)) << stage;
        replay.getPilot()->setInvincible(true);
        while (replay.getFrame() < 3000 && !replay.isEnded() && replay.getStage()->getWaves() < 2) replay.step();
        EXPECT_GE(replay.getStage()->getWaves(), 2) << stage << " at frame " << replay.getFrame();
    }
}

// The first stage fought to its end by the winning pilot's finger (a plane
// that cannot be shot down): the boss dies, the stage passes, and what the
// stage made (planes, bullets, stones, loot, effects) has all left the arena
// and the plane once the last of it has had time to fly off or be collected.
TEST_F(BattleReplayTest, TheFirstStageLeavesNothingBehind)
{
    std::vector<host::InputEvent> input;
    ASSERT_TRUE(host::readInputScript(std::string(VIRETH_TEST_DATA_DIR) + "/stage1_1_input.txt", input));
    BattleReplay replay;
    ASSERT_TRUE(replay.start("stages/stage1_1", "planes/plane1", 5));
    BaseElement* pilot = replay.getPilot();
    pilot->setMaxHp(1.0e9f);
    pilot->setHp(1.0e9f);
    pilot->setAttack(1500.0f); // a plane of a later level: the boss falls within the input

    World* arena = replay.getWorld();
    // The arena's elements but the pilot's own shots (it keeps shooting).
    auto elements = [arena, pilot]() {
        size_t n = 0;
        for (engine::Node* child : arena->getChildren())
            if (auto* e = dynamic_cast<BaseElement*>(child))
                if (e->getOwner() != pilot) ++n;
        return n;
    };
    std::function<size_t(const engine::Node*)> subtree = [&subtree](const engine::Node* node) {
        size_t n = node->getChildrenCount();
        for (const engine::Node* child : node->getChildren()) n += subtree(child);
        return n;
    };
    replay.step();
    const size_t arenaAtStart = elements(), pilotAtStart = subtree(pilot);

    host::playBattle(replay, 9000, 9000, input, [](const std::string&) {});
    ASSERT_TRUE(replay.isEnded());
    EXPECT_TRUE(replay.isPassed());
    EXPECT_EQ(replay.getStage()->getWaves(), 4);
    EXPECT_GT(arena->getBlueStones() + arena->getGreenStones() + arena->getRedStones(), 0);
    // The end pauses the arena; let the last stones and sparks finish.
    arena->resume();
    for (int i = 0; i < 600; ++i) replay.step();
    std::string left;
    for (engine::Node* child : arena->getChildren())
        if (auto* e = dynamic_cast<BaseElement*>(child))
            if (e != pilot && e != replay.getStage() && e->getOwner() != pilot) left += " " + e->getCName();
    EXPECT_EQ(elements(), arenaAtStart) << "left in the arena:" << left;
    EXPECT_LE(subtree(pilot), pilotAtStart);
}

} // namespace
