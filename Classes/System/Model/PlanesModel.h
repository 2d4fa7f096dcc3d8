#pragma once
// Plane collection: first version with the look-ups the element scripts use.
// It holds no planes yet, so every look-up answers none or 0.

#include <string>

#include "System/Model/BaseModel.h"

class PlaneModel;

class PlanesModel : public BaseModel {
public:
    PlanesModel();
    PlanesModel& operator=(const PlanesModel& other) = default;

    // The model of a plane name, or none when the collection does not hold it.
    PlaneModel* getPlane(const std::string& name);
    // Parameter `type` (1 to 3) of a passive skill at its plane's level; 0 for
    // an unknown skill.
    float getSkillParam(const std::string& skillName, int type);
};

extern PlanesModel& planes_model;
