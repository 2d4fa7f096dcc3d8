#pragma once
// Enemy collection: first version with the look-up the spawn references use.
// It holds no enemies yet.

#include <string>

#include "System/Model/BaseModel.h"

class EnemyModel;

class EnemiesModel : public BaseModel {
public:
    EnemiesModel();

    // The model filed under an enemy name, or none.
    EnemyModel* getEnemy(const std::string& name);
};

extern EnemiesModel& enemies_model;
