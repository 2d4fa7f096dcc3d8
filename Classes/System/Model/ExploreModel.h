#pragma once
// The client's copy of the planet exploration state (four stars of four
// resource sites each, and the planes that can explore) and the exploration
// requests. The requests are static: each writes its reply into the list it
// was given (the model's own lists, which live as long as the process) before
// its callback. Star and site indexes outside 0 to 3, from a reply or a
// request, are skipped. Game thread only.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "System/Model/BaseModel.h"

class ExploreModel : public BaseModel {
public:
    static constexpr int kStarCount = 4;
    static constexpr int kSiteCount = 4;

    struct StarResource {
        bool present = false;
        std::string resID;
        int status = 0;
        int mineTime = 0;
        int collectTime = 0;
        bool fresh = false; // listed by an explore reply (not by a full refresh)
    };

    struct StarInfo {
        bool explored = false;
        bool hasGuard = false;
        bool hasMagicBox = false;
        int destroyTime = 0;
        int resourceCount = 0;
        std::array<StarResource, kSiteCount> resources;
        std::string guardStageId;
        int challengeTimes = 0;
        int escapeTime = 0;
        bool buff = false;
    };

    struct Plane {
        int cdTime = 0;
        std::string planeid;
    };

    using DoneFn = std::function<void()>;
    using Stars = std::vector<StarInfo>;
    using Planes = std::vector<Plane>;

    static ExploreModel* getInstance();

    ~ExploreModel() override;
    void init() override;

    static void StarAndResourceInfoReflash(Stars& stars, DoneFn fn); // 20300
    static void BeginExplore(int starIndex, const std::string& planeid, Stars& stars,
                             DoneFn fn);                                               // 20301
    static void CollectResource(int starIndex, int resIndex, Stars& stars, DoneFn fn); // 20302
    static void BuyPower(int starIndex, int resIndex, Stars& stars, DoneFn fn);        // 20303
    static void BuyGuradBuf(int starIndex, Stars& stars, DoneFn fn);                   // 20304
    static void SpeedUp(int starIndex, int resIndex, const std::string& speedId, Stars& stars,
                        DoneFn fn);                                                 // 20305
    static void MagicBoxRequest(int starIndex, DoneFn fn);                          // 20306
    static void TimeClearing(int starIndex, int resIndex, Stars& stars, DoneFn fn); // 20307
    static void PlaneInfoRequest(Planes& planes, DoneFn fn);                        // 20308

    Stars stars;
    Planes planes;
    // The star the exploration screen shows; init() puts it back to 0.
    static int m_curStarIndex;

private:
    ExploreModel();
};
