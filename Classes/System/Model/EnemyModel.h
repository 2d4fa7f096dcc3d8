#pragma once
// The view model of one enemy of the enemy table: names, icons, grade frame,
// stone icon, level and the boss flag that the stage models set. Game thread
// only.

#include <string>

#include "System/Model/BaseModel.h"

class EnemyData;

class EnemyModel : public BaseModel {
public:
    // The row is never absent.
    explicit EnemyModel(const EnemyData* row);

    ModelValue<std::string> name;
    ModelValue<std::string> am_name;
    ModelValue<std::string> icon_file;
    ModelValue<std::string> side_icon_file;
    ModelValue<std::string> icon_grade_file;
    ModelValue<std::string> icon_stone_file;
    ModelValue<bool> has_icon_stone_file;
    ModelValue<bool> isBoss;
    ModelValue<int> level;
    ModelValue<std::string> levelStr;

    std::string getName() const;
    std::string getCName() const;
    // Group and name of the element that stands for this enemy in a stage.
    virtual std::string getInStageCName();
    std::string getIconFile() const;
    // "side_icon", or "icon" when it is empty.
    std::string getSideIconFile() const;
    std::string getIconGradePath() const;
    std::string getIconStonePath() const;
    bool getHasIconStonePath() const;
    int getLevel() const;
    // "Lv%d".
    std::string getLevelStr() const;
    bool getIsBoss() const { return m_isBoss; }
    // Notifies nothing.
    void setIsBoss(bool boss) { m_isBoss = boss; }

private:
    const EnemyData* m_row;
    bool m_isBoss = false;
};
