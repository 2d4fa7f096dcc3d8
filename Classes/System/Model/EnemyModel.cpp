#include "System/Model/EnemyModel.h"

#include "Base/Data/Tables/ItemTables.h"
#include "Base/App/Util.h"
#include "System/Model/ItemsModel.h"

EnemyModel::EnemyModel(const EnemyData* row) : m_row(row)
{
    name.setGetter([this] { return getName(); });
    am_name.setGetter([this] { return getCName(); });
    icon_file.setGetter([this] { return getIconFile(); });
    side_icon_file.setGetter([this] { return getSideIconFile(); });
    icon_grade_file.setGetter([this] { return getIconGradePath(); });
    icon_stone_file.setGetter([this] { return getIconStonePath(); });
    has_icon_stone_file.setGetter([this] { return getHasIconStonePath(); });
    isBoss.setGetter([this] { return getIsBoss(); });
    level.setGetter([this] { return getLevel(); });
    levelStr.setGetter([this] { return getLevelStr(); });
}

std::string EnemyModel::getName() const
{
    return m_row->name;
}
std::string EnemyModel::getCName() const
{
    return m_row->c_name;
}
std::string EnemyModel::getInStageCName()
{
    return m_row->in_stage_c_name;
}
std::string EnemyModel::getIconFile() const
{
    return m_row->icon;
}
std::string EnemyModel::getSideIconFile() const
{
    return m_row->side_icon.empty() ? m_row->icon : m_row->side_icon;
}
std::string EnemyModel::getIconGradePath() const
{
    return ItemsModel::getIconGradePath(m_row->enemy_grade);
}
std::string EnemyModel::getIconStonePath() const
{
    return m_row->stone_icon;
}
bool EnemyModel::getHasIconStonePath() const
{
    return !m_row->stone_icon.empty();
}
int EnemyModel::getLevel() const
{
    return m_row->level;
}
std::string EnemyModel::getLevelStr() const
{
    return Util::createString("Lv%d", m_row->level);
}
