#include "System/Model/ExploreModel.h"

#include "Base/App/Network/NetworkManager.h"
#include "System/Model/ModelMgr.h"
#include "System/Model/ServiceList.h"
#include "System/Network/protobuf/ExploreMessage.pb.h"

int ExploreModel::m_curStarIndex = 0;

namespace {

constexpr const char* kClass = "ExploreModel";

NetworkManager* net()
{
    return NetworkManager::getInstance();
}

bool inRange(int index, int count)
{
    return index >= 0 && index < count;
}

// The star at an index, or null (with a log line) when the index is off the table.
ExploreModel::StarInfo* starAt(ExploreModel::Stars& stars, int index, const char* op)
{
    if (inRange(index, ExploreModel::kStarCount) && index < static_cast<int>(stars.size())) {
        return &stars[index];
    }
    engine::logDebug("ExploreModel::%s: star index %d skipped", op, index);
    return nullptr;
}

ExploreModel::StarResource* siteAt(ExploreModel::Stars& stars, int starIndex, int resIndex, const char* op)
{
    ExploreModel::StarInfo* star = starAt(stars, starIndex, op);
    if (!star) return nullptr;
    if (!inRange(resIndex, ExploreModel::kSiteCount)) {
        engine::logDebug("ExploreModel::%s: resource index %d skipped", op, resIndex);
        return nullptr;
    }
    return &star->resources[resIndex];
}

void copyGuard(ExploreModel::StarInfo& star, const userdata::GuarderInfo& guard)
{
    star.hasGuard = true;
    star.guardStageId = guard.stageid();
    star.challengeTimes = guard.challengetimes();
    star.escapeTime = guard.escapetime();
    star.buff = guard.buff();
}

// Sets the star's own fields and its listed sites from a StarItem.
void copyStar(ExploreModel::StarInfo& star, const userdata::StarItem& item, bool fresh, const char* op)
{
    star.explored = true;
    star.destroyTime = item.destroytime();
    star.resourceCount = item.allresource_size();
    for (const userdata::ResourceItem& res : item.allresource()) {
        if (!inRange(res.resindex(), ExploreModel::kSiteCount)) {
            engine::logDebug("ExploreModel::%s: resource index %d skipped", op, res.resindex());
            continue;
        }
        ExploreModel::StarResource& site = star.resources[res.resindex()];
        site.present = true;
        if (fresh) site.fresh = true;
        site.resID = res.resid();
        site.status = res.status();
        site.collectTime = res.collecttime();
        site.mineTime = res.minetime();
    }
}

// 20303, 20305 and 20307: the reply's site values go to the site the request
// named, whatever site the reply names.
std::function<void(const userdata::ResourceItem&)> siteReply(const char* op, int starIndex, int resIndex,
                                                             ExploreModel::Stars* stars, ExploreModel::DoneFn fn)
{
    return [op, starIndex, resIndex, stars, fn](const userdata::ResourceItem& resp) {
        service::logDone(kClass, op);
        if (ExploreModel::StarResource* site = siteAt(*stars, starIndex, resIndex, op)) {
            site->status = resp.status();
            site->collectTime = resp.collecttime();
            site->mineTime = resp.minetime();
        }
        if (fn) fn();
    };
}

userdata::ResourceCommonRequest siteRequest(int starIndex, int resIndex)
{
    userdata::ResourceCommonRequest req;
    req.set_starindex(starIndex);
    req.set_resindex(resIndex);
    return req;
}

} // namespace

ExploreModel::ExploreModel() : stars(kStarCount)
{
    ModelMgr::getInstance()->addModel(this);
}

ExploreModel::~ExploreModel() = default;

ExploreModel* ExploreModel::getInstance()
{
    static ExploreModel* instance = new ExploreModel();
    return instance;
}

void ExploreModel::init()
{
    m_curStarIndex = 0;
}

void ExploreModel::StarAndResourceInfoReflash(Stars& stars, DoneFn fn)
{
    service::logSend(kClass, "StarAndResourceInfoReflash");
    Stars* target = &stars;
    net()->postRequst<userdata::AllStarInfo>(20300, [target, fn](const userdata::AllStarInfo& resp) {
        const char* op = "StarAndResourceInfoReflash";
        service::logDone(kClass, op);
        target->assign(kStarCount, StarInfo());
        for (const userdata::StarItem& item : resp.allstar()) {
            StarInfo* star = starAt(*target, item.starindex(), op);
            if (!star) continue;
            copyStar(*star, item, false, op);
            star->hasMagicBox = item.hasmagicbox();
            if (item.has_guarderinfo()) copyGuard(*star, item.guarderinfo());
        }
        if (fn) fn();
    });
}

void ExploreModel::BeginExplore(int starIndex, const std::string& planeid, Stars& stars, DoneFn fn)
{
    service::logSend(kClass, "BeginExplore");
    userdata::StarExploreRequest req;
    req.set_starindex(starIndex);
    req.set_planeid(planeid);
    Stars* target = &stars;
    net()->postRequst<userdata::StarExploreRequest, userdata::StarExploreResponse>(
        20301, req, [starIndex, target, fn](const userdata::StarExploreResponse& resp) {
            if (StarInfo* star = starAt(*target, starIndex, "BeginExplore")) {
                if (resp.has_guarderinfo()) copyGuard(*star, resp.guarderinfo());
                // An absent starInfo reads as one with zeros and no resources.
                copyStar(*star, resp.starinfo(), true, "BeginExplore");
            }
            if (fn) fn();
        });
}

void ExploreModel::CollectResource(int starIndex, int resIndex, Stars& stars, DoneFn fn)
{
    service::logSend(kClass, "CollectResource");
    Stars* target = &stars;
    net()->postRequst<userdata::ResourceCommonRequest, userdata::ResourceCollectResponse>(
        20302, siteRequest(starIndex, resIndex),
        [starIndex, resIndex, target, fn](const userdata::ResourceCollectResponse& resp) {
            const char* op = "CollectResource";
            service::logDone(kClass, op);
            if (StarResource* site = siteAt(*target, starIndex, resIndex, op)) {
                site->status = resp.status();
            }
            if (fn) fn();
        });
}

void ExploreModel::BuyPower(int starIndex, int resIndex, Stars& stars, DoneFn fn)
{
    service::logSend(kClass, "BuyPower");
    net()->postRequst<userdata::ResourceCommonRequest, userdata::ResourceItem>(
        20303, siteRequest(starIndex, resIndex), siteReply("BuyPower", starIndex, resIndex, &stars, fn));
}

void ExploreModel::BuyGuradBuf(int starIndex, Stars& stars, DoneFn fn)
{
    service::logSend(kClass, "BuyGuradBuf");
    userdata::BuyBuffRequest req;
    req.set_starindex(starIndex);
    Stars* target = &stars;
    net()->postRequst(20304, req, std::function<void()>([starIndex, target, fn] {
                          service::logDone(kClass, "BuyGuradBuf");
                          if (StarInfo* star = starAt(*target, starIndex, "BuyGuradBuf")) star->buff = true;
                          if (fn) fn();
                      }));
}

void ExploreModel::SpeedUp(int starIndex, int resIndex, const std::string& speedId, Stars& stars, DoneFn fn)
{
    service::logSend(kClass, "SpeedUp");
    userdata::ResourceSpeedRequest req;
    req.set_starindex(starIndex);
    req.set_resindex(resIndex);
    req.set_speedid(speedId);
    net()->postRequst<userdata::ResourceSpeedRequest, userdata::ResourceItem>(
        20305, req, siteReply("SpeedUp", starIndex, resIndex, &stars, fn));
}

void ExploreModel::MagicBoxRequest(int starIndex, DoneFn fn)
{
    service::logSend(kClass, "MagicBoxRequest");
    userdata::ExploreMagicBoxRequest req;
    req.set_starindex(starIndex);
    net()->postRequst(20306, req, service::doneReply(kClass, "MagicBoxRequest", fn));
}

void ExploreModel::TimeClearing(int starIndex, int resIndex, Stars& stars, DoneFn fn)
{
    service::logSend(kClass, "TimeClearing");
    net()->postRequst<userdata::ResourceCommonRequest, userdata::ResourceItem>(
        20307, siteRequest(starIndex, resIndex), siteReply("TimeClearing", starIndex, resIndex, &stars, fn));
}

void ExploreModel::PlaneInfoRequest(Planes& planes, DoneFn fn)
{
    service::logSend(kClass, "PlaneInfoRequest");
    Planes* target = &planes;
    net()->postRequst<userdata::ExplorePlaneResponse>(20308, [target, fn](const userdata::ExplorePlaneResponse& resp) {
        service::logDone(kClass, "PlaneInfoRequest");
        target->clear();
        for (const userdata::ExplorePlane& msg : resp.planes()) {
            target->push_back(Plane{msg.cdtime(), msg.planeid()});
        }
        if (fn) fn();
    });
}
