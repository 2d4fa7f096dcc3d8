#include "System/Model/StagesModel.h"

#include "System/Model/ModelMgr.h"

StagesModel::StagesModel() { ModelMgr::getInstance()->addModel(this); }
