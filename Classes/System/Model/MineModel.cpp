// The mine service's slot records and requests.

#include "System/Model/MineModel.h"

#include <vector>

#include "Base/App/Network/NetworkManager.h"
#include "System/Network/protobuf/MineMessage.pb.h"

// The reply lambdas capture this, which relies on the model being a global that outlives the
// requests it sends.
MineModel mine_model;

namespace {

constexpr const char* kClass = "MineModel";

NetworkManager* net()
{
    return NetworkManager::getInstance();
}

bool inSlots(int index)
{
    // With four slots, 0 to 3 pass, while -1 and 4 are refused. The index in a reply is tested
    // here before it is used as a subscript.
    return index >= 0 && index < MineModel::kSlotCount;
}

void copySlot(MineItem& item, const userdata::MineItem& msg)
{
    // Leaves index and list alone: index is the record's fixed slot, and list is the local
    // liveness token, which no reply carries.
    item.mineId = msg.mineid();
    item.mineLevel = msg.minelevel();
    item.mineStar = msg.minestar();
    item.status = msg.status();
    item.cdtime = msg.cdtime();
    item.collectTime = msg.collecttime();
}

// True (with a log line) when the records a reply would write were freed.
bool dropped(const ServiceList<MineItem>::Token& token, const char* op)
{
    // The token is asked instead of the record, because a freed record cannot be read to find out
    // whether it is still there.
    if (!token.expired()) return false;
    engine::logDebug("MineModel::%s: the slot list was freed, reply dropped", op);
    return true;
}

userdata::MineCommonRequest slotRequest(int index)
{
    userdata::MineCommonRequest req;
    req.set_index(index);
    return req;
}

// 20206 and 20207: the item takes the reply's values when the slots match.
std::function<void(const userdata::MineItem&)> slotReply(const char* op, MineItem* item,
                                                         ServiceList<MineItem>::Token token, MineModel::DoneFn fn)
{
    // The token test has to come before item is read. A reply for another slot, say index 2 for
    // the record of slot 1, copies nothing but still calls fn. op is kept as a bare pointer until
    // the reply, so pass a string literal.
    return [op, item, token, fn](const userdata::MineItem& resp) {
        service::logDone(kClass, op);
        if (dropped(token, op)) return;
        if (resp.index() == item->index) copySlot(*item, resp);
        if (fn) fn();
    };
}

} // namespace

void MineModel::initMineList(ServiceList<MineItem>& list)
{
    // Appends without emptying the list first, so start with an empty one: a second call would
    // give eight records. Position and index then agree, which getMineList depends on.
    for (int i = 0; i < kSlotCount; ++i) {
        auto* item = new MineItem();
        item->index = i;
        item->list = list.liveToken();
        list.push_back(item);
    }
}

void MineModel::clear(ServiceList<MineItem>& list)
{
    service::freeAll(list);
}

void MineModel::getMineList(ServiceList<MineItem>& list, DoneFn fn)
{
    // Copies the record pointers now, so the reply needs no reference to the caller's list, only
    // the token that tells whether the records still exist. Position i must hold the record of
    // slot i.
    std::vector<MineItem*> slots(list.begin(), list.end());
    ServiceList<MineItem>::Token token = list.liveToken();
    net()->postRequst<userdata::MineInfoResponse>(
        20200, [this, slots, token, fn](const userdata::MineInfoResponse& resp) {
            service::logDone(kClass, "getMineList");
            if (dropped(token, "getMineList")) return;
            for (const userdata::MineItem& msg : resp.allitem()) {
                const int index = msg.index();
                // Skips an index outside 0 to 3, one past the end of a shorter list (index 3 with
                // two records), and an empty position.
                if (!inSlots(index) || index >= static_cast<int>(slots.size()) || !slots[index]) {
                    continue;
                }
                copySlot(*slots[index], msg);
                if (msg.mineid() == "tili") hasTiliFactory = true;
            }
            if (fn) fn();
        });
}

void MineModel::updateMineInfo(MineItem& item, DoneFn fn)
{
    MineItem* target = &item;
    ServiceList<MineItem>::Token token = item.list;
    net()->postRequst<userdata::MineInfoResponse>(20200,
                                                  [this, target, token, fn](const userdata::MineInfoResponse& resp) {
                                                      service::logDone(kClass, "updateMineInfo");
                                                      // A freed list does not end the work here: the
                                                      // stamina-factory flag belongs to the model, not to
                                                      // the record, so it is still taken from the reply.
                                                      const bool alive = !dropped(token, "updateMineInfo");
                                                      for (const userdata::MineItem& msg : resp.allitem()) {
                                                          if (!inSlots(msg.index())) continue;
                                                          if (msg.mineid() == "tili") hasTiliFactory = true;
                                                          // alive is tested first so that target is not read
                                                          // once its list is gone. The reply can list several
                                                          // slots, and just the one matching this record is
                                                          // copied.
                                                          if (alive && msg.index() == target->index)
                                                              copySlot(*target, msg);
                                                      }
                                                      if (alive && fn) fn();
                                                  });
}

// Takes a slot number instead of a record, so there is no token to check: the reply's values go to
// fn, and the caller stores them. kind is captured by value because the reply handler needs it
// after the caller's string may be gone.
void MineModel::build(int index, const std::string& kind, BuildFn fn)
{
    userdata::MineBuildRequest req;
    req.set_index(index);
    req.set_mineid(kind);
    net()->postRequst<userdata::MineBuildRequest, userdata::MineBuildResponse>(
        20201, req, [this, kind, fn](const userdata::MineBuildResponse& resp) {
            service::logDone(kClass, "build");
            if (kind == "tili") hasTiliFactory = true;
            if (fn) fn(resp.minelevel(), resp.minestar(), resp.status(), resp.cdtime());
        });
}

void MineModel::upgradeLevel(int index, StatusFn fn)
{
    // Nothing is written to a record here. fn runs even if the caller's list was cleared in the
    // meantime, so whatever it captured must still be valid then; the same goes for upgradeStar
    // and collect.
    net()->postRequst<userdata::MineCommonRequest, userdata::MineUpGradeResponse>(
        20202, slotRequest(index), [fn](const userdata::MineUpGradeResponse& resp) {
            service::logDone(kClass, "upgradeLevel");
            if (fn) fn(resp.status(), resp.cdtime());
        });
}

void MineModel::upgradeStar(int index, StarFn fn)
{
    net()->postRequst<userdata::MineCommonRequest, userdata::MineStarResponse>(
        20203, slotRequest(index), [fn](const userdata::MineStarResponse& resp) {
            service::logDone(kClass, "upgradeStar");
            if (fn) fn(resp.minestar());
        });
}

void MineModel::rebuild(MineItem& item, const std::string& kind, DoneFn fn)
{
    userdata::MineRebuildRequest req;
    req.set_index(item.index);
    req.set_tomineid(kind);
    MineItem* target = &item;
    ServiceList<MineItem>::Token token = item.list;
    // The kind at sending stands in for the record's when the record is gone,
    // so the stamina-factory flag still follows the rebuild.
    const std::string kindAtSending = item.mineId;
    net()->postRequst(20204, req, std::function<void()>([this, target, token, kind, kindAtSending, fn] {
                          service::logDone(kClass, "rebuild");
                          const bool alive = !dropped(token, "rebuild");
                          // While the record lives, this is a reference into it, so both flag
                          // tests must come before mineId is overwritten below.
                          const std::string& oldKind = alive ? target->mineId : kindAtSending;
                          // Lowered first, raised second: "tili" to "gold" ends false, "gold" to
                          // "tili" ends true, and "tili" to "tili" stays true. "exp" to "gold"
                          // leaves the flag as it was.
                          if (oldKind == "tili") hasTiliFactory = false;
                          if (kind == "tili") hasTiliFactory = true;
                          // Placed after the flag update, so a rebuild whose record is gone still
                          // counts for the flag, but writes no record and calls no fn.
                          if (!alive) return;
                          target->mineId = kind;
                          if (fn) fn();
                      }));
}

void MineModel::collect(int index, StatusFn fn)
{
    net()->postRequst<userdata::MineCommonRequest, userdata::MineCollectResponse>(
        20205, slotRequest(index), [fn](const userdata::MineCollectResponse& resp) {
            service::logDone(kClass, "collect");
            // The second value is the collect time here, whereas upgradeLevel passes the cdtime
            // through the same StatusFn type.
            if (fn) fn(resp.status(), resp.collecttime());
        });
}

void MineModel::accelerate(MineItem& item, const std::string& speedId, DoneFn fn)
{
    userdata::MineSpeedRequest req;
    req.set_index(item.index);
    req.set_speedid(speedId);
    // The reply is a whole slot record, so slotReply can refresh every copied field at once; the
    // token is taken from the item at sending.
    net()->postRequst<userdata::MineSpeedRequest, userdata::MineItem>(20206, req,
                                                                      slotReply("accelerate", &item, item.list, fn));
}

void MineModel::clearTime(MineItem& item, DoneFn fn)
{
    net()->postRequst<userdata::MineCommonRequest, userdata::MineItem>(20207, slotRequest(item.index),
                                                                       slotReply("clearTime", &item, item.list, fn));
}
