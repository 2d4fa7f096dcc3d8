/*
 * Requests the endless mode's standings, rankings, shop and rewards, and copies the replies into
 * plain records for the callbacks. Nothing is cached, so a callback is the one place where a reply
 * can be used. Both rankings are filled by getRankListByResp(), and both shop replies by
 * getHonorStoreListByResp(). Rank and reward records contain lists themselves, and the clear()
 * overloads follow that nesting.
 */
#include "System/Model/EndlessModel.h"

#include "Base/App/Util.h"
#include "Base/App/Network/NetworkManager.h"
#include "System/Network/protobuf/EndlessMessage.pb.h"

namespace {

constexpr const char* kClass = "EndlessModel";

using ShopResp = userdata::EndlessShopResponse;

// The honour-shop replies of 60003 and 60004 share one handler.
std::function<void(const ShopResp&)> shopReply(const char* op, EndlessModel::PropsFn fn)
{
    // op is a bare pointer, and both callers pass a literal, which stays valid until the reply
    // comes. A free function has no model at hand, hence the call through getInstance().
    return service::listReply<ShopResp>(kClass, op, fn, [](ServiceList<EndlessPropItem>& list, const ShopResp& resp) {
        EndlessModel::getInstance()->getHonorStoreListByResp(list, resp.prop(), resp.prop_size());
    });
}

} // namespace

EndlessModel* EndlessModel::getInstance()
{
    static EndlessModel instance;
    return &instance;
}

void EndlessModel::getPlayerInfo(InfoFn fn)
{
    NetworkManager::getInstance()->postRequst<userdata::EndlessPlayerInfoResponse>(
        60000, [fn](const userdata::EndlessPlayerInfoResponse& resp) {
            service::logDone(kClass, "getPlayerInfo");
            // Without a callback there is nobody to give the values to, so no record is built.
            if (!fn) return;
            EndlessPlayerInfo info;
            // For example, 0 becomes 5 while 3 stays 3. historyLeague below is copied unchanged,
            // so a 0 can appear there.
            info.league = resp.league() == 0 ? 5 : resp.league();
            info.status = resp.status();
            info.rank = resp.rank();
            info.myScore = resp.myscore();
            info.dailyScore = resp.dailyscore();
            info.historyScore = resp.historyscore();
            info.historyRank = resp.historyrank();
            info.historyLeague = resp.historyleague();
            info.leaguestatus = resp.leaguestatus();
            info.refreshtime = resp.refreshtime();
            info.reddot = resp.reddot();
            // info is local to this handler: a callback that needs the values later must copy
            // them, not keep the reference.
            fn(info);
        });
}

void EndlessModel::getLeagueRank(int league, int type, LeagueFn fn)
{
    userdata::EndlessLeagueRequest req;
    req.set_league(league);
    req.set_type(type);
    NetworkManager::getInstance()->postRequst<userdata::EndlessLeagueRequest, userdata::EndlessLeagueResponse>(
        60001, req, [fn](const userdata::EndlessLeagueResponse& resp) {
            service::logDone(kClass, "getLeagueRank");
            if (!fn) return;
            // Built by hand instead of through listReply because the callback also takes the
            // refresh time. The list object ends with this handler, so the reference given to fn
            // must not be kept.
            ServiceList<EndlessRankItem> list;
            getInstance()->getRankListByResp(list, resp.rankinfo(), resp.rankinfo_size());
            fn(resp.refreshtime(), list);
        });
}

void EndlessModel::getRank(RankFn fn)
{
    using Resp = userdata::EndlessRankResponse;
    NetworkManager::getInstance()->postRequst<Resp>(
        60002,
        service::listReply<Resp>(kClass, "getRank", fn, [](ServiceList<EndlessRankItem>& list, const Resp& resp) {
            // Same filler as for the league ranking, since both replies carry RankInfo messages. A
            // new field therefore needs adding in one place.
            getInstance()->getRankListByResp(list, resp.rankinfo(), resp.rankinfo_size());
        }));
}

void EndlessModel::getHonorStoreList(PropsFn fn)
{
    NetworkManager::getInstance()->postRequst<ShopResp>(60003, shopReply("getHonorStoreList", fn));
}

void EndlessModel::buyHonorStoreProps(const std::string& propid, int count, PropsFn fn)
{
    userdata::EndlessShopPurchaseRequest req;
    req.set_propid(propid);
    req.set_propnum(count);
    // The purchase reply has the same type as the shop list reply, so fn receives goods in the
    // form getHonorStoreList() delivers and can use the same display code.
    NetworkManager::getInstance()->postRequst<userdata::EndlessShopPurchaseRequest, ShopResp>(
        60004, req, shopReply("buyHonorStoreProps", fn));
}

void EndlessModel::getDailyRewardList(RewardsFn fn)
{
    NetworkManager::getInstance()->postRequst<userdata::EndlessDailyrewardResponse>(
        60005, [fn](const userdata::EndlessDailyrewardResponse& resp) {
            service::logDone(kClass, "getDailyRewardList");
            if (!fn) return;
            ServiceList<EndlessRewardItem> list;
            // Two levels: each reward message makes one record, and the inner call fills that
            // record's own item list from the same message.
            service::appendFrom(list, resp.dailyreward(), resp.dailyreward_size(),
                                [](EndlessRewardItem& item, const userdata::EndlessDailyReward& msg) {
                                    item.rewardid = msg.rewardid();
                                    item.rewardName = msg.rewardname();
                                    item.rewardNeedScore = msg.rewardneedscore();
                                    item.reward_state = msg.reward_state();
                                    service::appendFrom(
                                        item.props, msg.propreward(), msg.propreward_size(),
                                        [](EndlessPropItem& prop, const userdata::EndlessPropReward& p) {
                                            prop.propid = p.propid();
                                            prop.propNum = p.propnum();
                                        });
                                });
            // The second argument is a constant 0 and tells the receiver nothing.
            fn(list, 0);
        });
}

void EndlessModel::getDailyReward(const std::string& rewardid, DoneFn fn)
{
    userdata::EndlessGetDailyrewardRequest req;
    req.set_rewardid(rewardid);
    // fn gets no data, and a reward list handed out earlier keeps its old reward_state. Request
    // the list again to see the new state.
    NetworkManager::getInstance()->postRequst(60006, req, service::doneReply(kClass, "getDailyReward", fn));
}

void EndlessModel::clear(ServiceList<EndlessPropItem>& list)
{
    // Shop goods and reward items share this overload, as both are EndlessPropItem records without
    // inner lists.
    service::freeAll(list);
}

void EndlessModel::clear(ServiceList<EndlessPlaneItem>& list)
{
    service::freeAll(list);
}

void EndlessModel::clear(ServiceList<EndlessRankItem>& list)
{
    // Each rank record has its own planes, which have to be freed along with it. The generic
    // lambda passes the inner list to clear(), where its type picks the plane overload.
    service::freeAll(list, &EndlessRankItem::planes, [this](auto& l) { clear(l); });
}

void EndlessModel::clear(ServiceList<EndlessRewardItem>& list)
{
    // Same scheme for rewards: the inner lists go to the overload for EndlessPropItem.
    service::freeAll(list, &EndlessRewardItem::props, [this](auto& l) { clear(l); });
}

void EndlessModel::getRankListByResp(ServiceList<EndlessRankItem>& list,
                                     const google::protobuf::RepeatedPtrField<userdata::RankInfo>& rankInfos, int count)
{
    // Records already in the list stay, and new ones are added behind them in reply order. count
    // must not exceed the number of messages; the callers here pass the reply's own size.
    service::appendFrom(list, rankInfos, count, [](EndlessRankItem& item, const userdata::RankInfo& msg) {
        // The numeric uid becomes text, so 1024 is stored as "1024". Compare it with other ids as
        // a string.
        item.uid = Util::createString("%d", msg.uid());
        item.nickName = msg.nickname();
        item.headerIcon = msg.headericon();
        item.titleId = msg.titleid();
        item.score = msg.score();
        item.status = msg.status();
        item.level = msg.level();
        item.ranking = msg.ranking();
        // Fills the planes of this one record, so a player without plane messages ends up with an
        // empty list.
        service::appendFrom(item.planes, msg.planeinfo(), msg.planeinfo_size(),
                            [](EndlessPlaneItem& plane, const userdata::EndlessPlaneInfo& p) {
                                plane.planeId = p.planeid();
                                plane.planeStar = p.planestar();
                                plane.planeBreak = p.planebreak();
                                plane.planeLevel = p.planelevel();
                            });
    });
}

void EndlessModel::getHonorStoreListByResp(ServiceList<EndlessPropItem>& list,
                                           const google::protobuf::RepeatedPtrField<userdata::EndlessProp>& props,
                                           int count)
{
    // Appends like the rank filler and does not empty the list first, so passing a used list again
    // would show the goods twice.
    service::appendFrom(list, props, count, [](EndlessPropItem& item, const userdata::EndlessProp& p) {
        item.propid = p.propid();
        item.propNum = p.propnum();
        item.propPrice = p.propprice();
        item.limit_type = p.limit_type();
        item.buy_times = p.buy_times();
    });
}
