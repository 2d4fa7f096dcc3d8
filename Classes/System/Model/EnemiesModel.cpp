#include "System/Model/EnemiesModel.h"

EnemiesModel enemies_model;

EnemyModel* EnemiesModel::getEnemy(const std::string& /*name*/)
{
    return nullptr;
}
