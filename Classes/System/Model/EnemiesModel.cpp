#include "System/Model/EnemiesModel.h"

#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/ItemTables.h"
#include "System/Model/EnemyModel.h"
#include "System/Model/ModelMgr.h"

EnemiesModel::EnemiesModel()
{
    ModelMgr::getInstance()->addModel(this);
}

EnemiesModel::~EnemiesModel()
{
    clear();
}

void EnemiesModel::clear()
{
    m_byName.clear();
    ModelList::releaseAll(m_enemies);
}

void EnemiesModel::init()
{
    clear();
    for (const EnemyData& row : GameData::getInstance()->getEnemyTable()) {
        EnemyModel* model = new EnemyModel(&row);
        m_enemies.push_back(model);
        m_byName[row.name] = model;
    }
}

EnemyModel* EnemiesModel::getEnemy(const std::string& name)
{
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}
