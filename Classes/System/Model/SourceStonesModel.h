#pragma once
// Source-stone collection: first version, registered with the other global
// models; it holds no stones yet.

#include "System/Model/BaseModel.h"

class SourceStonesModel : public BaseModel {
public:
    SourceStonesModel();
};

extern SourceStonesModel& source_stones_model;
