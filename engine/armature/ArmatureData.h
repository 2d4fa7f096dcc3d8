#pragma once
// Plain data of skeletal armatures, as read from an armature file
// (see ARMATURE_FORMAT.md). Shared, read-only after loading.

#include "engine/math/Vec2.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class DisplayType { Sprite = 0, Armature = 1, Particle = 2 };

struct ContourData {
    std::vector<Vec2> vertices; // collider polygon in the bone's space
};

struct DisplayData {
    std::string name; // frame or image name; armature name; particle file
    DisplayType displayType = DisplayType::Sprite;
    std::string plist; // particle definition file (Particle displays)
    std::vector<ContourData> contours;
};

struct BoneData {
    std::string name;
    std::string parentName;
    int zOrder = 0;
    std::vector<DisplayData> displays;
};

struct ArmatureData {
    std::string name;
    std::vector<BoneData> bones; // in file order
    const BoneData* getBoneData(const std::string& name) const;
};

struct MovementBoneData {
    std::string name;
    int displayIndex = 0; // display shown on frame 0
};

struct MovementData {
    std::string name;
    int durationFrames = 1; // frames of one pass at speed scale 1 (60 per second)
    bool loop = true;
    std::vector<MovementBoneData> bones;
    const MovementBoneData* getMovementBoneData(const std::string& bone) const;
};

struct AnimationData {
    std::string name;
    std::vector<MovementData> movements; // in file order
    const MovementData* getMovement(const std::string& name) const;
    int getMovementCount() const { return static_cast<int>(movements.size()); }
    std::vector<std::string> getMovementNames() const;
};

using ArmatureDataPtr = std::shared_ptr<const ArmatureData>;
using AnimationDataPtr = std::shared_ptr<const AnimationData>;

} // namespace engine
