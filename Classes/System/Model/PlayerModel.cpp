/*
 * Turns the figures cached in PlayerVarData, the "tili" item count and the role and VIP tables
 * into values that widgets can show. The constructor ties each ModelValue to a getter, and init()
 * subscribes to the cache, so that a changed figure notifies the values computed from it. Nothing
 * computed is stored here: a read runs the getter again. Some getters also schedule a callback,
 * which cancels itself and then either notifies, so that the next read schedules it again, or asks
 * the server for new figures through PlayerVarData.
 */
#include "System/Model/PlayerModel.h"

#include <climits>
#include <ctime>

#include "Base/Data/Tables/ConfigData.h"
#include "Base/Data/Tables/GameData.h"
#include "Base/Data/Tables/PlaneTables.h"
#include "Base/Data/Tables/SideTables.h"
#include "Base/App/Util.h"
#include "System/Model/ItemsModel.h"
#include "System/Model/ItemsVarData.h"
#include "System/Model/ModelMgr.h"
#include "System/Model/PlayerVarData.h"
#include "System/UI/PlayerLevelUp.h"
#include "engine/platform/Log.h"

namespace {

constexpr float kRefreshInterval = 0.5f;
const char* const kStaminaItem = "tili";

// The role row of a player level (row L - 1); null outside the table.
RoleData* roleRow(int level)
{
    // Levels count from 1 and rows from 0, so level 1 reads row 0 and level 0 asks for row -1,
    // which gives null. Callers must check the result.
    return GameData::getInstance()->getRoleData(level - 1);
}

// value x 100 / divisor in single precision, truncated toward zero (saturating
// at the int range); a divisor of 0 gives `whenZero` and a log line naming the
// role row's column.
int percentOf(int value, int divisor, int whenZero, const char* column, int level)
{
    if (divisor == 0) {
        engine::logDebug("PlayerModel: role row of level %d has \"%s\" 0", level, column);
        return whenZero;
    }
    // The value becomes a float before the multiplication, so a large value times 100 cannot
    // overflow an int. 50 of 120 gives 41.67, returned as 41.
    const float percent = static_cast<float>(value) * 100.0f / static_cast<float>(divisor);
    // Converting a float outside the int range is undefined, so both bounds are tested before the
    // cast. As a float, 2147483647 rounds up to 2147483648, the first value that no longer fits,
    // hence >=.
    if (percent >= 2147483647.0f) return INT_MAX;
    if (percent <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(percent);
}

} // namespace

PlayerModel& PlayerModel::operator=(const PlayerModel& other)
{
    if (this == &other) return *this;
    BaseModel::operator=(other);
    m_data = other.m_data;
    m_uid = other.m_uid;
    return *this;
}

PlayerModel::PlayerModel() : m_data(PlayerVarData::getInstance())
{
    // The getters capture this, so each value reads the object it is a member of.
    skill_points.setGetter([this] { return getSkillPoints(); });
    skill_points_status.setGetter([this] { return getSkillPointsStatus(); });
    could_buy_skill_points.setGetter([this] { return getCouldBuySkillPoints(); });
    tili_status.setGetter([this] { return getTiliStatus(); });
    tili_percent.setGetter([this] { return getTiliPercent(); });
    tili.setGetter([this] { return getTili(); });
    tili_last.setGetter([this] { return getTiliLast(); });
    tili_max.setGetter([this] { return getMaxTili(); });
    tili_max_last.setGetter([this] { return getMaxTiliLast(); });
    display_name.setGetter([this] { return getDisplayName(); });
    display_grade.setGetter([this] { return getDisplayGrade(); });
    display_grade_last.setGetter([this] { return getDisplayGradeLast(); });
    vip_grade.setGetter([this] { return getVipGrade(); });
    exp_percent.setGetter([this] { return getExpPercent(); });
    curr_time.setGetter([this] { return getDisplayTime(); });
    tili_bought_times.setGetter([this] { return getTiliBoughtTimes(); });
    tili_next_time.setGetter([this] { return getTiliNextTime(); });
    tili_all_time.setGetter([this] { return getTiliAllTime(); });
    display_tili_interval.setGetter([this] { return getDisplayTiliInterval(); });
    uid.setGetter([this] { return m_uid; });
    ModelMgr::getInstance()->addModel(this);
}

// Notifies the values that depend on the stamina count, the level's maximum or the cool-down end.
// init() calls it for a changed item count and a changed level.
void PlayerModel::notifyStamina()
{
    tili_status.notifyListener();
    tili_percent.notifyListener();
    tili_next_time.notifyListener();
    tili_all_time.notifyListener();
}

void PlayerModel::init()
{
    const intptr_t key = listenerKey(this);
    // Two values hang on this figure, because could_buy_skill_points is just the test for 0
    // points.
    m_data->skillPoints.addListener(
        [this](int) {
            skill_points.notifyListener();
            could_buy_skill_points.notifyListener();
        },
        key);
    m_data->skillCdTime.addListener([this](int) { skill_points_status.notifyListener(); }, key);
    ItemsVarData::getInstance()->getItem(kStaminaItem).addListener([this](int) { notifyStamina(); }, key);
    // The stamina maximum comes from the level's role row, so a new level changes the status and
    // percentage even when the item count stays the same.
    m_data->roleLevel.addListener(
        [this](int oldLevel) {
            notifyStamina();
            // A notification that carries the level already cached opens no level-up window.
            if (oldLevel != m_data->roleLevel.value) PlayerLevelUp::create();
        },
        key);
    m_data->powerCdTime.addListener(
        [this](int) {
            tili_percent.notifyListener();
            tili_next_time.notifyListener();
            tili_all_time.notifyListener();
        },
        key);
}

void PlayerModel::reset()
{
    // Only the account id is held here; the other figures belong to PlayerVarData, which has its
    // own reset().
    m_uid.clear();
}

// ---- values -----------------------------------------------------------------

int PlayerModel::getPlayerGrade()
{
    return m_data->roleLevel.value;
}
int PlayerModel::getSkillPoints()
{
    return m_data->skillPoints.value;
}
bool PlayerModel::getCouldBuySkillPoints()
{
    return m_data->skillPoints.value == 0;
}
std::string PlayerModel::getDisplayName()
{
    return m_data->nickName.value;
}
int PlayerModel::getVipGrade()
{
    return m_data->vipLevel.value;
}
int PlayerModel::getTiliBoughtTimes()
{
    return m_data->powerBoughtTimes.value;
}
int PlayerModel::getRoleIcon()
{
    return m_data->headerIcon.value;
}
int PlayerModel::getDiamondBought()
{
    return m_data->sumDiamond.value;
}
int PlayerModel::getMoneySpent()
{
    return m_data->sumAmount.value;
}

int PlayerModel::getMaxTili()
{
    RoleData* row = roleRow(getPlayerGrade());
    return row ? row->max_power : -1;
}

int PlayerModel::getMaxTiliLast()
{
    // At level 1 this asks for level 0, which has no row, so the result is -1.
    RoleData* row = roleRow(getPlayerGrade() - 1);
    return row ? row->max_power : -1;
}

std::string PlayerModel::getDisplayGrade()
{
    return Util::createString("%d", getPlayerGrade());
}
std::string PlayerModel::getDisplayGradeLast()
{
    return Util::createString("%d", getPlayerGrade() - 1);
}

int PlayerModel::getExpPercent()
{
    RoleData* row = roleRow(getPlayerGrade());
    if (!row) return 100;
    // 150 of 200 gives 75, and 250 of 200 gives 125, so a progress bar has to limit the value
    // itself.
    return percentOf(m_data->currentExp.value, row->exp, 100, "exp", getPlayerGrade());
}

std::string PlayerModel::getDisplayExperiece()
{
    RoleData* row = roleRow(getPlayerGrade());
    if (!row) return std::string();
    return Util::createString("%d/%d", m_data->currentExp.value, row->exp);
}

std::string PlayerModel::getDeblockingMsg()
{
    RoleData* row = roleRow(getPlayerGrade());
    return row ? row->deblocking : std::string();
}

// ---- stamina ----------------------------------------------------------------

int PlayerModel::getTili()
{
    return ItemsVarData::getInstance()->getItemCount(kStaminaItem);
}

int PlayerModel::getTiliLast()
{
    // Takes the recorded change back out of the present count: 70 now after a change of -6 gives
    // 76.
    return getTili() - items_model.getItemChangeCount(kStaminaItem);
}

int PlayerModel::getTiliPercent()
{
    RoleData* row = roleRow(getPlayerGrade());
    if (!row) return 0;
    const int percent = percentOf(getTili(), row->max_power, 0, "max_power", getPlayerGrade());
    if (percent < 0) return 0;
    // Stamina can exceed the level's maximum: 150 of 120 is 125 percent and is returned as 100.
    return percent > 100 ? 100 : percent;
}

std::string PlayerModel::getTiliNextTime()
{
    // Cancelling first leaves one pending timer however often the value is read. Once the
    // remaining time is 0 no timer is set, and the count-down rests until the next notification.
    unschedule(&PlayerModel::updateTiliTime);
    int d = m_data->powerCdTime.value - Util::getCurrTime();
    if (d < 0) d = 0;
    if (d > 0) schedule(&PlayerModel::updateTiliTime, kRefreshInterval);
    return Util::secsToTimeStr(d);
}

// Schedules nothing itself: updateTiliTime(), armed by reading tili_next_time, notifies this value
// too. Stamina at or above the maximum adds no time.
std::string PlayerModel::getTiliAllTime()
{
    int d = m_data->powerCdTime.value - Util::getCurrTime();
    if (d < 0) d = 0;
    const int missing = getMaxTili() - getTili();
    if (missing >= 1) d += missing * ConfigData::tili_interval;
    return Util::secsToTimeStr(d);
}

// Reading the status also plans the server refresh for the moment the cool-down ends: an end time
// of 1000 read at 940 schedules updateTiliData() in 60 seconds. An end time of 0 plans none.
std::string PlayerModel::getTiliStatus()
{
    unschedule(&PlayerModel::updateTiliData);
    if (m_data->powerCdTime.value != 0) {
        float interval = static_cast<float>(m_data->powerCdTime.value - Util::getCurrTime());
        // An end time already past would give a zero or negative delay; the minimum leaves half a
        // second between a read and the request.
        if (interval < kRefreshInterval) interval = kRefreshInterval;
        schedule(&PlayerModel::updateTiliData, interval);
    }
    RoleData* row = roleRow(getPlayerGrade());
    if (!row) return "玩家等级错误";
    return Util::createString("%d/%d", getTili(), row->max_power);
}

void PlayerModel::updateTiliData(float)
{
    unschedule(&PlayerModel::updateTiliData);
    // Refresh only while some widget shows the stamina.
    if (tili_status.hasActiveListener()) m_data->updateTiliPoints(nullptr);
}

void PlayerModel::updateTiliTime(float)
{
    // The timer must be cancelled before notifying: a listener that reads tili_next_time schedules
    // a new one, which a later cancel would remove.
    unschedule(&PlayerModel::updateTiliTime);
    tili_next_time.notifyListener();
    tili_all_time.notifyListener();
}

std::string PlayerModel::getDisplayTiliInterval()
{
    // The interval is in seconds and the division drops the remainder, so 360 shows as 6 minutes.
    return Util::createString("%d分", ConfigData::tili_interval / 60);
}

// ---- skill points -----------------------------------------------------------

std::string PlayerModel::getSkillPointsStatus()
{
    // Has three outcomes: empty text without a cool-down, a count-down refreshed every half second
    // while it runs, and zeros plus a server request once it is over.
    unschedule(&PlayerModel::updateSkillPointsStatus);
    const int t = m_data->skillCdTime.value;
    if (t == 0) return std::string();
    const int d = t - Util::getCurrTime();
    if (d >= 0) {
        schedule(&PlayerModel::updateSkillPointsStatus, kRefreshInterval);
        return Util::secsToTimeStr(d);
    }
    // Replaces a request still waiting, so repeated reads lead to one request, half a second after
    // the last of them.
    unschedule(&PlayerModel::updateSkillPointsData);
    scheduleOnce(&PlayerModel::updateSkillPointsData, kRefreshInterval);
    return "00:00:00";
}

void PlayerModel::updateSkillPointsStatus(float)
{
    unschedule(&PlayerModel::updateSkillPointsStatus);
    skill_points_status.notifyListener();
}

void PlayerModel::updateSkillPointsData(float)
{
    // The reply writes skillCdTime, whose listener from init() notifies skill_points_status, and
    // the text is then worked out from the new end time.
    m_data->updateSkillPoints(nullptr);
}

// ---- clock ------------------------------------------------------------------

std::string PlayerModel::getDisplayTime()
{
    unschedule(&PlayerModel::updateTime);
    // The clock has no end time, so every read schedules the next tick. Half a second is short
    // enough to show each second.
    schedule(&PlayerModel::updateTime, kRefreshInterval);
    std::time_t now = Util::getCurrTime();
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

void PlayerModel::updateTime(float)
{
    unschedule(&PlayerModel::updateTime);
    curr_time.notifyListener();
}

// ---- locks ------------------------------------------------------------------

int PlayerModel::getSystemLockGrade(int system)
{
    for (const RoleData& row : GameData::getInstance()->getRoleTable()) {
        if (row.deblocking_system == system) return row.level;
    }
    return 0;
}

bool PlayerModel::isSystemLocked(int system)
{
    // A system without a row has lock level 0 and counts as open. With lock level 12, a player of
    // level 11 is locked out and one of level 12 is not.
    return getPlayerGrade() < getSystemLockGrade(system);
}

std::string PlayerModel::getSystemLockMsg(int system)
{
    return Util::createString("玩家等级%d级解锁", getSystemLockGrade(system));
}

int PlayerModel::getVipFuncLockGrade(const std::string& name)
{
    for (const VipData& row : GameData::getInstance()->getVipTable()) {
        if (row.vip_item != name) continue;
        // The values are tried from VIP 1 upwards: 0, 0, 2 gives 3. Only the first row of that
        // name is examined.
        for (int n = 1; n <= 16; ++n) {
            if (row.getVipValue(n) > 0) return n;
        }
        return -1;
    }
    return 0;
}

bool PlayerModel::isVipFuncLocked(const std::string& name)
{
    const int grade = getVipFuncLockGrade(name);
    // The -1 of a function that no VIP level grants needs its own test, since a VIP level of 0 or
    // more is never below it. A grade of 0 leaves the function open to everyone.
    return getVipGrade() < grade || grade < 0;
}

std::string PlayerModel::getVipFuncLockMsg(const std::string& name)
{
    const int grade = getVipFuncLockGrade(name);
    if (grade < 0) return "功能未开启";
    return Util::createString("VIP%d开启", grade);
}
