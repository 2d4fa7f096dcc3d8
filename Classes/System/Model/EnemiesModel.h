#pragma once
// The enemy catalogue (the global `enemies_model`): one EnemyModel per row of
// the enemy table, rebuilt by init() after each login. Game thread only.

#include <string>
#include <unordered_map>

#include "System/Model/BaseModel.h"
#include "System/Model/ModelList.h"

class EnemyModel;

class EnemiesModel : public BaseModel {
public:
    EnemiesModel();
    ~EnemiesModel() override;

    // Destroys the previous models, then builds one per row in table order;
    // a later row of the same name replaces the earlier one in the look-up.
    void init() override;

    ModelList::Models* getEnemies() { return &m_enemies; }
    // The model filed under an enemy name, or none.
    EnemyModel* getEnemy(const std::string& name);

private:
    void clear();

    ModelList::Models m_enemies; // owned: one reference each
    std::unordered_map<std::string, EnemyModel*> m_byName;
};

extern EnemiesModel& enemies_model;
