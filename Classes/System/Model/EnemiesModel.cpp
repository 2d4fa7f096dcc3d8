#include "System/Model/EnemiesModel.h"

#include "System/Model/ModelMgr.h"

EnemiesModel::EnemiesModel() { ModelMgr::getInstance()->addModel(this); }

EnemyModel* EnemiesModel::getEnemy(const std::string& /*name*/)
{
    return nullptr;
}
