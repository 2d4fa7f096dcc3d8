#include "System/Model/BaseModel.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

BaseModel::BaseModel() : self([this]() -> BaseModel* { return this; }) {}

BaseModel::~BaseModel()
{
    if (m_scheduled) engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

BaseModel& BaseModel::operator=(const BaseModel& other)
{
    if (this != &other) self = other.self;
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
