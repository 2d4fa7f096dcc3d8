#include "System/Model/PlanesModel.h"

#include "System/Model/ModelMgr.h"

PlanesModel::PlanesModel() { ModelMgr::getInstance()->addModel(this); }

PlaneModel* PlanesModel::getPlane(const std::string& /*name*/)
{
    return nullptr;
}

float PlanesModel::getSkillParam(const std::string& /*skillName*/, int /*type*/)
{
    return 0.0f;
}
