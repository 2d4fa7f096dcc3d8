#include "System/Model/SourceStonesModel.h"

#include "System/Model/ModelMgr.h"

SourceStonesModel::SourceStonesModel() { ModelMgr::getInstance()->addModel(this); }
