#pragma once
// Builders of the attraction, sync and constraint commands, one small free
// function per command name; the command tables list them
// (ElementCommands.cpp). Arguments are positional; the open-ended commands
// default their duration to -1 (run until their own end).

#include <vector>

#include "Base/Data/Param.h"

class BaseElement;
namespace engine {
class Action;
} // namespace engine

namespace attract_commands {

using Params = std::vector<Param>;
using Named = std::vector<InitParam>;

engine::Action* stretchToTarget(BaseElement&, const Params& p, const Named&);
engine::Action* attractByTarget(BaseElement&, const Params& p, const Named&);
engine::Action* attractByOwner(BaseElement&, const Params& p, const Named&);
engine::Action* syncPosWithOwner(BaseElement&, const Params& p, const Named&);
engine::Action* syncPosWithContact(BaseElement&, const Params& p, const Named&);
engine::Action* syncOffsetPosWithOwner(BaseElement&, const Params& p, const Named&);
engine::Action* syncOpacityWithOwner(BaseElement&, const Params& p, const Named&);
engine::Action* syncOpacityWithHp(BaseElement&, const Params& p, const Named&);
engine::Action* syncHpWithOwner(BaseElement&, const Params& p, const Named&);
engine::Action* constraitPosInAxis(BaseElement&, const Params& p, const Named&);
engine::Action* constraitPosInParent(BaseElement&, const Params& p, const Named&);

} // namespace attract_commands
