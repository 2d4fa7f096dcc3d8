#pragma once
// The mine service (the global `mine_model`): the mine screens' table
// questions (prices, production, durations, pictures, names, slot locks) and
// the eight mine requests, whose replies are applied to the caller's slot
// records. Its only state is whether the player owns a stamina factory.
// Game thread only.
//
// Slot records come from initMineList and belong to the caller. Each record
// knows the liveness token of its list: a reply that would write into a
// record whose list was cleared (or destroyed) since the request was sent is
// dropped without calling back.

#include <functional>
#include <string>

#include "System/Model/ServiceList.h"

class MineData;

struct MineItem {
    int index = 0;      // slot 0 to 3
    std::string mineId; // "gold", "tili", "exp"; empty for an empty slot
    int mineLevel = 0;
    int mineStar = 0;
    int status = 0; // low 4 bits: 1 building, 2 producing, 3 output waiting; 16: levelling up
    int cdtime = 0;
    int collectTime = 0;
    ServiceList<MineItem>::Token list; // the token of the list that holds the record
};

class MineModel {
public:
    static constexpr int kSlotCount = 4;

    using DoneFn = std::function<void()>;
    using BuildFn = std::function<void(int mineLevel, int mineStar, int status, int cdTime)>;
    using StatusFn = std::function<void(int status, int time)>;
    using StarFn = std::function<void(int mineStar)>;

    // ---- Table questions (MineTables.cpp) ----
    int getBuildPrice(const std::string& kind, int level);   // row not clamped
    int getRebuildPrice(const std::string& kind, int level); // row not clamped
    int getUpgradeTime(const std::string& kind, int level);
    int getStarPrice(const std::string& kind, int star);
    int getProduction(const std::string& kind, int level, int star);
    int getMineTime(const std::string& kind, int level, int star);
    std::string getBuildPriceStr(const std::string& kind, int level);
    std::string getRebuildPriceStr(const std::string& kind, int level);
    std::string getStarPriceStr(const std::string& kind, int star);
    std::string getProductionStr(const std::string& kind, int level, int star);
    std::string getMineTimeStr(const std::string& kind, int level, int star);
    // "--------" above level 10.
    std::string getUpgradeTimeStr(const std::string& kind, int level);

    static std::string getTimeStr(int seconds);
    static std::string getName(const std::string& kind);
    static std::string getNameImage(const std::string& kind);
    static std::string getImage(const std::string& kind, int level, bool small, bool glow);
    static int getStatusAMId(const std::string& kind, int level, int status);
    static int getCollectAMId(const std::string& kind);
    static bool isBuilding(int status) { return (status & 15) == 1; }
    static bool isMining(int status) { return (status & 15) == 2; }
    static bool isUpgrading(int status) { return (status & 240) == 16; }
    // Slot 3 opens with a VIP level, the others with a player level; msg gets
    // the reason when the slot is locked.
    bool isLock(int slot, std::string& msg);

    // ---- Slot records and requests (MineModel.cpp) ----
    void initMineList(ServiceList<MineItem>& list);
    void clear(ServiceList<MineItem>& list);

    void getMineList(ServiceList<MineItem>& list, DoneFn fn);               // 20200
    void updateMineInfo(MineItem& item, DoneFn fn);                         // 20200
    void build(int index, const std::string& kind, BuildFn fn);             // 20201
    void upgradeLevel(int index, StatusFn fn);                              // 20202
    void upgradeStar(int index, StarFn fn);                                 // 20203
    void rebuild(MineItem& item, const std::string& kind, DoneFn fn);       // 20204
    void collect(int index, StatusFn fn);                                   // 20205
    void accelerate(MineItem& item, const std::string& speedId, DoneFn fn); // 20206
    void clearTime(MineItem& item, DoneFn fn);                              // 20207

    bool bHasTiliFactory() const { return hasTiliFactory; }

    bool hasTiliFactory = false;

private:
    // The row kind_n, with n clamped to 10 when `clamp` is set; null when none.
    static MineData* row(const std::string& kind, int n, bool clamp);
};

extern MineModel mine_model;
