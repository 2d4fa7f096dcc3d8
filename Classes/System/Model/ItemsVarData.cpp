/*
 * Answers count reads from a map of observable values and sends the item requests through
 * NetworkManager. No request method here touches the maps or the changed flag, and done takes no
 * arguments, so a caller that needs the new counts reads them back through getItemCount or
 * getItem.
 */
#include "System/Model/ItemsVarData.h"

#include "Base/App/Network/NetworkManager.h"
#include "System/Network/protobuf/PropMessage.pb.h"
#include "engine/platform/Log.h"

ItemsVarData* ItemsVarData::getInstance()
{
    // Kept for the process: view models hold listeners on its values.
    static ItemsVarData* instance = new ItemsVarData();
    return instance;
}

int ItemsVarData::getItemCount(const std::string& name)
{
    // operator[] may insert, so this read must not run inside a loop over itemCounts: a rehash
    // invalidates the iterators.
    return itemCounts[name].value;
}

void ItemsVarData::reset()
{
    // Destroys the values themselves, so a reference obtained from getItem earlier must be fetched
    // again afterwards.
    itemCounts.clear();
    itemChanges.clear();
    itemsChanged.reset();
}

void ItemsVarData::reload(Done done)
{
    engine::logDebug("ItemsVarData::reload");
    NetworkManager::getInstance()->postRequst(10002, [done] {
        engine::logDebug("ItemsVarData::reload done");
        if (done) done();
    });
}

void ItemsVarData::compound(const std::string& propid, Done done)
{
    userdata::PropComposeRequest request;
    request.set_propid(propid);
    NetworkManager::getInstance()->postRequst(10003, request, done);
}

void ItemsVarData::buy(int source, const std::string& propid, int num, Done done)
{
    engine::logDebug("ItemsVarData::buy");
    userdata::PropBuyRequest request;
    request.set_propid(propid);
    request.set_propnum(num);
    request.set_source(source);
    NetworkManager::getInstance()->postRequst(10011, request, std::function<void()>([done] {
                                                  engine::logDebug("ItemsVarData::buy done");
                                                  // An empty done is allowed here; calling an empty
                                                  // std::function would throw.
                                                  if (done) done();
                                              }));
}

void ItemsVarData::buy(int source, const std::string& propid, Done done)
{
    buy(source, propid, 1, std::move(done));
}

void ItemsVarData::useAllExpItems(Done done)
{
    userdata::EngineOilUseRequest request;
    request.set_usetype(2);
    NetworkManager::getInstance()->postRequst(10028, request, done);
}
