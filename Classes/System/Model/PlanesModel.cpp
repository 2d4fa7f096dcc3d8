#include "System/Model/PlanesModel.h"

PlanesModel planes_model;

PlaneModel* PlanesModel::getPlane(const std::string& /*name*/)
{
    return nullptr;
}

float PlanesModel::getSkillParam(const std::string& /*skillName*/, int /*type*/)
{
    return 0.0f;
}
