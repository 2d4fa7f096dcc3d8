// The mine service's table questions.

#include <algorithm>

#include "Base/Data/Tables/GameData.h"
#include "Base/App/Util.h"
#include "System/Model/MineModel.h"
#include "System/Model/PlayerModel.h"
#include "System/Model/PlayerVarData.h"

namespace {

// The row where clamping stops, and also the last level for which getUpgradeTimeStr gives a time.
constexpr int kTopRow = 10;

// 1 for "gold", 2 for "tili", 0 otherwise (animation families).
int kindCode(const std::string& kind)
{
    if (kind == "tili") return 2;
    if (kind == "gold") return 1;
    return 0;
}

// Picture and animation tier: levels up to 4, 5 to 7, above 7.
int tierOf(int level)
{
    return level <= 4 ? 0 : level <= 7 ? 1 : 2;
}

// A whole-number field of a table row; 0 without the row.
int fieldOf(const MineData* r, int MineData::*field)
{
    // The pointer to member lets the price and time questions share one null test. A result of 0
    // can therefore mean a missing row as well as a stored 0.
    return r ? r->*field : 0;
}

// The names and pictures of the three kinds of mine.
struct MineKind {
    const char* kind;
    const char* name;
    const char* nameImage;
    const char* imageStem; // + "_<tier>"
};
const MineKind kMineKinds[] = {
    {"gold", "铸币厂", "GongChang_WenZi_ZhuBiChang.png", "GongChang_ZhuBiChang"},
    {"tili", "能量厂", "GongChang_WenZi_NengLiangChang.png", "GongChang_NengLiangChang"},
    {"exp", "炼油厂", "GongChang_WenZi_LianYouChang.png", "GongChang_LianYouChang"},
};

// The kind's entry, or none for any other name.
const MineKind* mineKind(const std::string& kind)
{
    for (const MineKind& k : kMineKinds) {
        if (kind == k.kind) return &k;
    }
    return nullptr;
}

} // namespace

MineData* MineModel::row(const std::string& kind, int n, bool clamp)
{
    // "gold" with n = 12 looks up "gold_10" when clamped and "gold_12" when not. Only the upper
    // end is limited.
    if (clamp) n = std::min(n, kTopRow);
    return GameData::getInstance()->getMineDataByName(Util::createString("%s_%d", kind.c_str(), n));
}

int MineModel::getBuildPrice(const std::string& kind, int level)
{
    return fieldOf(row(kind, level, false), &MineData::level_money);
}

int MineModel::getRebuildPrice(const std::string& kind, int level)
{
    return fieldOf(row(kind, level, false), &MineData::change_money);
}

int MineModel::getUpgradeTime(const std::string& kind, int level)
{
    return fieldOf(row(kind, level, true), &MineData::level_time);
}

int MineModel::getStarPrice(const std::string& kind, int star)
{
    return fieldOf(row(kind, star, true), &MineData::star_money);
}

int MineModel::getProduction(const std::string& kind, int level, int star)
{
    // Levels and stars share the same rows: level 4 with star 2 reads the base amount from kind_4
    // and the rate from kind_2.
    MineData* levelRow = row(kind, level, true);
    if (!levelRow) return 0;
    const int base = levelRow->item_num;
    if (star == 0) return base;
    MineData* starRow = row(kind, star, true);
    if (!starRow) return base;
    // The cast cuts the fraction off: a base of 15 at a rate of 1.5 gives 22, not 23.
    return static_cast<int>(static_cast<float>(base) * starRow->star_rate);
}

int MineModel::getMineTime(const std::string& kind, int level, int star)
{
    MineData* levelRow = row(kind, level, true);
    int seconds = levelRow ? levelRow->level_save_time : 0;
    if (star != 0) {
        // The star part is added in seconds, not multiplied as in getProduction, and a missing row
        // adds nothing.
        if (MineData* starRow = row(kind, star, true)) seconds += starRow->star_save_time;
    }
    return seconds;
}

std::string MineModel::getBuildPriceStr(const std::string& kind, int level)
{
    return Util::createString("%d", getBuildPrice(kind, level));
}

std::string MineModel::getRebuildPriceStr(const std::string& kind, int level)
{
    return Util::createString("%d", getRebuildPrice(kind, level));
}

std::string MineModel::getStarPriceStr(const std::string& kind, int star)
{
    return Util::createString("%d", getStarPrice(kind, star));
}

std::string MineModel::getProductionStr(const std::string& kind, int level, int star)
{
    return Util::createString("%d", getProduction(kind, level, star));
}

std::string MineModel::getMineTimeStr(const std::string& kind, int level, int star)
{
    return getTimeStr(getMineTime(kind, level, star));
}

std::string MineModel::getUpgradeTimeStr(const std::string& kind, int level)
{
    // Must be tested before the lookup, since getUpgradeTime clamps: level 11 would otherwise show
    // the time of row 10.
    if (level > kTopRow) return "--------";
    return getTimeStr(getUpgradeTime(kind, level));
}

std::string MineModel::getTimeStr(int seconds)
{
    const int days = seconds / 86400;
    // Each unit keeps what the larger one leaves over: 90061 seconds is 1 day, 25 % 24 = 1 hour
    // and 1501 % 60 = 1 minute. Units that are zero are left out, so 0 seconds gives an empty
    // text.
    const int hours = (seconds / 3600) % 24;
    const int minutes = (seconds / 60) % 60;
    std::string text;
    if (days >= 1) text += Util::createString("%d天", days);
    if (hours >= 1) text += Util::createString("%d小时", hours);
    if (minutes >= 1) text += Util::createString("%d分钟", minutes);
    // Seconds appear only below one hour: 3599 shows 59 minutes and 59 seconds, while 3601 shows
    // just 1 hour.
    if (seconds < 3600 && seconds % 60 >= 1) text += Util::createString("%d秒", seconds % 60);
    return text;
}

std::string MineModel::getName(const std::string& kind)
{
    const MineKind* k = mineKind(kind);
    return k ? k->name : std::string();
}

std::string MineModel::getNameImage(const std::string& kind)
{
    const MineKind* k = mineKind(kind);
    return k ? k->nameImage : "GongChang_KongKuang.png";
}

std::string MineModel::getImage(const std::string& kind, int level, bool small, bool glow)
{
    const MineKind* k = mineKind(kind);
    // File names count tiers from 1, so "gold" at level 5 (tier 1) gives "GongChang_ZhuBiChang_2".
    // An unknown or empty kind gets the empty-slot picture without a tier.
    std::string name = k ? Util::createString("%s_%d", k->imageStem, tierOf(level) + 1) : "GongChang_KongKuang";
    // small wins over glow: with both set, only the small suffix is added.
    if (small) {
        name += "_Xiao";
    } else if (glow) {
        name += "_WaiFaGuang";
    }
    return name + ".png";
}

int MineModel::getStatusAMId(const std::string& kind, int level, int status)
{
    const int k = kindCode(kind);
    const int t = tierOf(level);
    // Masking drops the levelling-up bit, so 18 (16 + 2) counts as 2. Ids 0 to 8 are the default
    // animations, 9 to 17 those for waiting output, in threes per kind, and 18 to 20 building,
    // which has no tiers. "tili" at level 6 with status 3 gives 9 + 6 + 1 = 16.
    switch (status & 15) {
    case 3: return 9 + 3 * k + t;
    case 1: return 18 + k;
    default: return 3 * k + t;
    }
}

int MineModel::getCollectAMId(const std::string& kind)
{
    return kindCode(kind);
}

bool MineModel::isLock(int slot, std::string& msg)
{
    if (slot == 3) {
        const bool locked = player_model.isVipFuncLocked("tip108");
        // msg is written only for a locked slot; otherwise the caller's text stays as it was.
        if (locked) msg = player_model.getVipFuncLockMsg("tip108");
        return locked;
    }
    const std::string name = Util::createString("factory_level%d", slot);
    ValueData* value = GameData::getInstance()->getValueDataByName(name);
    if (!value) {
        engine::logError("MineModel::isLock: no value row \"%s\"; the slot is left open", name.c_str());
        return false;
    }
    const int level = static_cast<int>(value->number);
    // Reaching the level is enough: with a required level of 15, a player at 14 is locked out and
    // one at 15 is not.
    if (level > PlayerVarData::getInstance()->roleLevel.value) {
        msg = Util::createString("%d级开放", level);
        return true;
    }
    return false;
}
