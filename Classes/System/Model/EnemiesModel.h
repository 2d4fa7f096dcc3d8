#pragma once
// Enemy collection: first version with the look-up the spawn references use.
// It holds no enemies yet.

#include <string>

class EnemyModel;

class EnemiesModel {
public:
    // The model filed under an enemy name, or none.
    EnemyModel* getEnemy(const std::string& name);
};

extern EnemiesModel enemies_model;
