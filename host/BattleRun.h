#pragma once
// The desktop host's battle mode (`vireth --battle STAGE`): a stage of the
// content pack fought without screens by a pilot element that follows the
// input script's finger, with the game's random source seeded. Every
// `hashEvery` frames (and after the last) it prints "battle frame F hash H",
// and once the battle ends "battle end frame F passed" (or "failed"): the
// lines a recorded run keeps (see System/Battle/BattleReplay.h).

#include <functional>
#include <string>
#include <vector>

#include "host/InputScript.h"

class BattleReplay;

namespace host {

struct BattleOptions {
    std::string stage;
    std::string pilot = "trial/player";
    long seed = 1;
    long frames = 600;
    long hashEvery = 60;
};

// 0 when the battle ran its frames, 1 when it could not start. `onFrame`
// (if set) is told each frame before its events are delivered.
int runBattle(const BattleOptions& options, const std::vector<InputEvent>& events,
              const std::function<void(long)>& onFrame = nullptr);

// Steps a started replay `frames` frames, delivering each event before its
// frame, and hands every line of the run to `line` as it comes; the events
// left undelivered are counted in the answer. The tests play recorded runs
// through this same loop.
size_t playBattle(BattleReplay& replay, long frames, long hashEvery, const std::vector<InputEvent>& events,
                  const std::function<void(const std::string&)>& line,
                  const std::function<void(long)>& onFrame = nullptr);

} // namespace host
