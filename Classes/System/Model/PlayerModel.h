#pragma once
// The view model of the player (the global `player_model`): level and
// experience, nickname and head icon, VIP level, stamina (the item "tili")
// with its recovery count-downs, skill points with their cool-down, the
// account id, and the system and VIP function locks. Count-down members arm
// their own 0.5 s refresh timer when read; a timer cancels itself before it
// notifies, so a count-down goes on only while some widget reads it again.
// Game thread only.

#include <string>

#include "System/Model/BaseModel.h"

class PlayerVarData;

class PlayerModel : public BaseModel {
public:
    PlayerModel();

    // Copies the model's state; its values keep their own getters and
    // bindings (a copied getter would read the other object, a copied
    // listener would redraw the other object's widgets).
    PlayerModel& operator=(const PlayerModel& other);

    void init() override;
    void reset() override;

    ModelValue<int> skill_points;
    ModelValue<std::string> skill_points_status;
    ModelValue<bool> could_buy_skill_points;
    ModelValue<std::string> tili_status;
    ModelValue<int> tili_percent;
    ModelValue<int> tili;
    ModelValue<int> tili_last;
    ModelValue<int> tili_max;
    ModelValue<int> tili_max_last;
    ModelValue<std::string> display_name;
    ModelValue<std::string> display_grade;
    ModelValue<std::string> display_grade_last;
    ModelValue<int> vip_grade;
    ModelValue<int> exp_percent;
    ModelValue<std::string> curr_time;
    ModelValue<int> tili_bought_times;
    ModelValue<std::string> tili_next_time;
    ModelValue<std::string> tili_all_time;
    ModelValue<std::string> display_tili_interval;
    ModelValue<std::string> uid;

    int getPlayerGrade();
    int getSkillPoints();
    bool getCouldBuySkillPoints();
    std::string getDisplayName();
    int getVipGrade();
    int getTiliBoughtTimes();
    int getRoleIcon();
    int getDiamondBought();
    int getMoneySpent();
    // "max_power" of the level's role row; -1 without a row.
    int getMaxTili();
    int getMaxTiliLast();
    std::string getDisplayGrade();
    std::string getDisplayGradeLast();
    // Experience within the level in percent, not clamped; 100 without a row
    // (and for a row whose "exp" is 0).
    int getExpPercent();
    std::string getDisplayExperiece();
    std::string getDeblockingMsg();
    int getTili();
    int getTiliLast();
    int getTiliPercent();
    std::string getTiliStatus();
    std::string getTiliNextTime();
    std::string getTiliAllTime();
    std::string getDisplayTiliInterval();
    std::string getSkillPointsStatus();
    std::string getDisplayTime();
    std::string getUid() const { return m_uid; }
    void setUid(const std::string& id) { m_uid = id; }

    // The level of the first role row that unlocks the system; 0 when none does.
    int getSystemLockGrade(int system);
    bool isSystemLocked(int system);
    std::string getSystemLockMsg(int system);
    // The lowest VIP level granting the function in its "vip_item" row; -1 when
    // none of the 16 does, 0 when no row names it.
    int getVipFuncLockGrade(const std::string& name);
    bool isVipFuncLocked(const std::string& name);
    std::string getVipFuncLockMsg(const std::string& name);

    void updateTime(float dt);
    void updateTiliTime(float dt);
    void updateTiliData(float dt);
    void updateSkillPointsStatus(float dt);
    void updateSkillPointsData(float dt);

private:
    void notifyStamina();

    PlayerVarData* m_data;
    std::string m_uid;
};

extern PlayerModel& player_model;
