/*
 * Steps a battle replay frame by frame with scripted input and reports its lines. runBattle
 * installs the game, view and content, in that order, before it starts a replay, then hands the
 * loop to playBattle, printing through say.
 */
#include "host/BattleRun.h"

#include <cstdio>

#include "System/Battle/BattleReplay.h"
#include "System/GameSetup.h"
#include "engine/base/Director.h"

namespace host {

namespace {
void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    // Flushed per line so a reader on a pipe sees it at once.
    std::fflush(stdout);
}
} // namespace

size_t playBattle(BattleReplay& replay, long frames, long hashEvery, const std::vector<InputEvent>& events,
                  const std::function<void(const std::string&)>& line, const std::function<void(long)>& onFrame)
{
    // Events must be sorted by frame, from 1 on: delivery waits at the first one whose frame isn't
    // the current.
    size_t next = 0;
    bool endSaid = false;
    for (long frame = 1; frame <= frames; ++frame) {
        if (onFrame) onFrame(frame);
        while (next < events.size() && events[next].frame == static_cast<unsigned long>(frame)) deliver(events[next++]);
        replay.step();
        if (replay.isEnded() && !endSaid) {
            line(replay.endLine());
            endSaid = true;
        }
        // hashEvery must not be zero; 100 frames at 60 give lines at 60 and 100.
        if (frame % hashEvery == 0 || frame == frames) line(replay.hashLine());
    }
    return events.size() - next;
}

int runBattle(const BattleOptions& options, const std::vector<InputEvent>& events,
              const std::function<void(long)>& onFrame)
{
    GameSetup::install();
    BattleReplay::setUpView();
    BattleReplay::loadContent();
    int status = 0;
    {
        // The inner scope destroys the replay before the director goes.
        BattleReplay replay;
        if (!replay.start(options.stage, options.pilot, options.seed)) {
            std::fprintf(stderr, "vireth: the battle of '%s' could not start\n", options.stage.c_str());
            status = 1;
        } else {
            const size_t left = playBattle(replay, options.frames, options.hashEvery, events, say, onFrame);
            if (left > 0)
                std::fprintf(stderr, "vireth: %zu input event(s) from frame %lu on were not delivered\n", left,
                             events[events.size() - left].frame);
        }
    }
    engine::Director::destroyInstance();
    return status;
}

} // namespace host
