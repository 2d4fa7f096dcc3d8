#pragma once
// Builders of the movement, direction and tracking commands, one small free
// function per command name; the command tables list them
// (ElementCommands.cpp). Arguments are positional with the defaults of each
// command; the random commands build nothing unless the duration and x lists
// are not empty and the y list is as long as the x list.

#include <vector>

#include "Base/Data/Param.h"

class BaseElement;
namespace engine {
class Action;
class Node;
} // namespace engine

namespace motion_commands {

using Params = std::vector<Param>;
using Named = std::vector<InitParam>;

// Element commands.
engine::Action* move(BaseElement&, const Params& p, const Named&);
engine::Action* moveDist(BaseElement&, const Params& p, const Named&);
engine::Action* moveToTarget(BaseElement&, const Params& p, const Named&);
engine::Action* accelerateTo(BaseElement&, const Params& p, const Named&);
engine::Action* trackBy(BaseElement&, const Params& p, const Named&);
engine::Action* directionBy(BaseElement&, const Params& p, const Named&);
engine::Action* directionTo(BaseElement&, const Params& p, const Named&);
engine::Action* directionAsOwner(BaseElement&, const Params& p, const Named&);
engine::Action* directionToTarget(BaseElement&, const Params& p, const Named&);
engine::Action* directionByTarget(BaseElement&, const Params& p, const Named&);
engine::Action* trackToTarget(BaseElement&, const Params& p, const Named&);
engine::Action* trackToOwner(BaseElement&, const Params& p, const Named&);
engine::Action* trackToTargetAndBack(BaseElement&, const Params& p, const Named&);
engine::Action* trackToTargetAndBackToOwner(BaseElement&, const Params& p, const Named&);

// Node commands (also on widgets).
engine::Action* moveToX(engine::Node&, const Params& p, const Named&);
engine::Action* moveToY(engine::Node&, const Params& p, const Named&);
engine::Action* moveToRnd(engine::Node&, const Params& p, const Named&);
engine::Action* moveByRnd(engine::Node&, const Params& p, const Named&);

} // namespace motion_commands
