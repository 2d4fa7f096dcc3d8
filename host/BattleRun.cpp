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
    std::fflush(stdout);
}
} // namespace

int runBattle(const BattleOptions& options, const std::vector<InputEvent>& events)
{
    GameSetup::install();
    BattleReplay::setUpView();
    BattleReplay::loadContent();
    int status = 0;
    {
        BattleReplay replay;
        if (!replay.start(options.stage, options.pilot, options.seed)) {
            std::fprintf(stderr, "vireth: the battle of '%s' could not start\n", options.stage.c_str());
            status = 1;
        } else {
            size_t next = 0;
            bool endSaid = false;
            for (long frame = 1; frame <= options.frames; ++frame) {
                while (next < events.size() && events[next].frame == static_cast<unsigned long>(frame))
                    deliver(events[next++]);
                replay.step();
                if (replay.isEnded() && !endSaid) {
                    say(replay.endLine());
                    endSaid = true;
                }
                if (frame % options.hashEvery == 0 || frame == options.frames) say(replay.hashLine());
            }
            if (next < events.size())
                std::fprintf(stderr, "vireth: %zu input event(s) from frame %lu on were not delivered\n",
                             events.size() - next, events[next].frame);
        }
    }
    engine::Director::destroyInstance();
    return status;
}

} // namespace host
