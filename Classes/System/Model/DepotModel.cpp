/*
 * Sends each depot action as a single request and reports its completion through a callback
 * without a result. Ids and counts go out as given, with no check here, and no local item count is
 * touched.
 */
#include "System/Model/DepotModel.h"

#include "Base/App/Network/NetworkManager.h"
#include "System/Model/ServiceList.h"
#include "System/Network/protobuf/PropMessage.pb.h"

namespace {
constexpr const char* kClass = "DepotModel";

NetworkManager* net()
{
    return NetworkManager::getInstance();
}
} // namespace

DepotModel* DepotModel::getInstance()
{
    static DepotModel instance;
    return &instance;
}

void DepotModel::sellProps(const std::string& propid, int count, DoneFn fn)
{
    userdata::PropSaleRequest req;
    req.set_propid(propid);
    req.set_propnum(count);
    net()->postRequst(10008, req, service::doneReply(kClass, "sellProps", fn));
}

void DepotModel::openBox(const std::string& propid, DoneFn fn)
{
    userdata::PropBoxRequest req;
    req.set_propid(propid);
    net()->postRequst(10009, req, service::doneReply(kClass, "openBox", fn));
}

void DepotModel::usePowerCard(const std::string& propid, DoneFn fn)
{
    userdata::PropPowerRequest req;
    req.set_propid(propid);
    // The operation name passed on is "usePower", whereas the other methods pass their own name.
    net()->postRequst(10010, req, service::doneReply(kClass, "usePower", fn));
}

void DepotModel::sellAllUselessProps(DoneFn fn)
{
    // The request has no body: which items count as useless is not decided here.
    net()->postRequst(10027, service::doneReply(kClass, "sellAllUselessProps", fn));
}

void DepotModel::importAllExp(DoneFn fn)
{
    userdata::EngineOilUseRequest req;
    req.set_usetype(2); // every experience item: no propid, no num
    net()->postRequst(10028, req, service::doneReply(kClass, "importAllExp", fn));
}

void DepotModel::importExp(const std::string& propid, int count, DoneFn fn)
{
    userdata::EngineOilUseRequest req;
    // Shares its request number with importAllExp(), so the use type is what tells the two apart.
    // Type 1 goes with an id and a count.
    req.set_usetype(1);
    req.set_propid(propid);
    req.set_num(count);
    net()->postRequst(10028, req, service::doneReply(kClass, "importExp", fn));
}

void DepotModel::openAllBox(DoneFn fn)
{
    net()->postRequst(10029, service::doneReply(kClass, "openAllBox", fn));
}
