#pragma once
// The plain records an element keeps and hands out: its animation queue's
// entries, the entries of the stack of shown screens and the restrain table.
// BaseElement names them as BaseElement::AmInfo, ::SceneInfo and
// ::PropMaskRateMap.

#include <map>
#include <string>
#include <vector>

#include "Base/Data/Param.h"

// One queued or playing animation: its movement name and loop value
// (-1: the animation's own setting).
struct ElementAmInfo {
    std::string name;
    int loop = -1;
};

// One entry of the stack of shown screens.
struct ElementSceneInfo {
    std::string name;
    std::vector<InitParam> initParams;
};

// Restrain table: attacker mask x 256 + defender mask (low 16 bits) to a
// damage factor. Empty until the data loader hands its map on.
using PropMaskRateMap = std::map<unsigned short, float>;
