#include "System/Model/BaseModel.h"
#include "System/Model/ModelMgr.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

BaseModel::BaseModel() : self([this]() -> BaseModel* { return this; }) {}

BaseModel::~BaseModel()
{
    if (m_scheduled) engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    // A registered model (a copy made by a script or a test) must not stay
    // in the registry that resets and initialises every model.
    ModelMgr::getInstance()->removeModel(this);
}

BaseModel& BaseModel::operator=(const BaseModel& /*other*/)
{
    // "self" keeps reading this model and keeps its bindings.
    return *this;
}

void BaseModel::scheduleSelector(engine::RefMemberFuncFloat selector, float time, bool once)
{
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    m_scheduled = true;
    if (once) {
        scheduler->schedule(selector, this, 0.0f, 0, time, false);
    } else {
        scheduler->schedule(selector, this, time, false);
    }
}

void BaseModel::unscheduleSelector(engine::RefMemberFuncFloat selector)
{
    engine::Director::getInstance()->getScheduler()->unschedule(selector, this);
}

bool BaseModel::isSelectorScheduled(engine::RefMemberFuncFloat selector) const
{
    return engine::Director::getInstance()->getScheduler()->isScheduled(selector, const_cast<BaseModel*>(this));
}
