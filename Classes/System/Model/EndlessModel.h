#pragma once
// Request service of the endless mode's side screens: the league standing,
// the league and overall rankings, the honour shop and the daily score
// rewards. Stateless; game thread only.

#include <functional>
#include <string>

#include "System/Model/ServiceList.h"

namespace userdata {
class EndlessProp;
class RankInfo;
} // namespace userdata

struct EndlessPlayerInfo {
    int league = 0; // 1 (highest) to 5; a reply value of 0 is stored as 5
    int status = 0;
    int rank = 0;
    int myScore = 0;
    int dailyScore = 0;
    int historyScore = 0;
    int historyRank = 0;
    int historyLeague = 0;
    int leaguestatus = 0;
    int refreshtime = 0;
    int reddot = 0;
};

struct EndlessPlaneItem {
    std::string planeId;
    std::string planeStar;
    int planeBreak = 0;
    int planeLevel = 0;
};

struct EndlessRankItem {
    std::string uid; // decimal text of the reply's uid
    std::string nickName;
    std::string headerIcon;
    std::string titleId;
    int score = 0;
    int status = 0;
    int level = 0;
    int ranking = 0;
    ServiceList<EndlessPlaneItem> planes;
};

// An honour-shop good, or one item of a daily reward (then only propid and
// propNum are filled).
struct EndlessPropItem {
    std::string propid;
    int propNum = 0;
    int propPrice = 0;
    int limit_type = 0;
    int buy_times = 0;
};

struct EndlessRewardItem {
    std::string rewardid;
    std::string rewardName;
    int rewardNeedScore = 0;
    int reward_state = 0;
    ServiceList<EndlessPropItem> props;
};

class EndlessModel {
public:
    using InfoFn = std::function<void(EndlessPlayerInfo&)>;
    using LeagueFn = std::function<void(int refreshtime, ServiceList<EndlessRankItem>&)>;
    using RankFn = std::function<void(ServiceList<EndlessRankItem>&)>;
    using PropsFn = std::function<void(ServiceList<EndlessPropItem>&)>;
    using RewardsFn = std::function<void(ServiceList<EndlessRewardItem>&, int)>;
    using DoneFn = std::function<void()>;

    static EndlessModel* getInstance();

    void getPlayerInfo(InfoFn fn);                                             // 60000
    void getLeagueRank(int league, int type, LeagueFn fn);                     // 60001
    void getRank(RankFn fn);                                                   // 60002
    void getHonorStoreList(PropsFn fn);                                        // 60003
    void buyHonorStoreProps(const std::string& propid, int count, PropsFn fn); // 60004
    void getDailyRewardList(RewardsFn fn);                                     // 60005
    void getDailyReward(const std::string& rewardid, DoneFn fn);               // 60006

    void clear(ServiceList<EndlessPropItem>& list);
    void clear(ServiceList<EndlessPlaneItem>& list);
    void clear(ServiceList<EndlessRankItem>& list);
    void clear(ServiceList<EndlessRewardItem>& list);

    // Append one new record per message for the first `count` messages.
    void getRankListByResp(ServiceList<EndlessRankItem>& list,
                           const google::protobuf::RepeatedPtrField<userdata::RankInfo>& rankInfos, int count);
    void getHonorStoreListByResp(ServiceList<EndlessPropItem>& list,
                                 const google::protobuf::RepeatedPtrField<userdata::EndlessProp>& props, int count);

private:
    EndlessModel() = default;
};
