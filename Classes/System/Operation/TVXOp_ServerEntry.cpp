/*
 * Builds server records and latest-server records from the reply's arrays and looks servers up by
 * id. The servers are parsed first, because each latest record is kept only if its id is found
 * among them. The caller's lists own the records, and a new parse deletes the old ones, so
 * pointers taken from an earlier parse must be dropped before it.
 */
#include "System/Operation/TVXOp_ServerEntry.h"

#include "System/Operation/TVXOp_EntryList.h"
#include "System/Operation/TVXOp_UserServer.h"

bool TVXOp_ServerEntry::parseJsonObject(const TVXOp_JsonObject* object)
{
    if (!object) return false;
    // An absent field takes 0 or "", the very values the return line refuses. The status is not
    // checked: left out, it reads 0 and shows as "新区".
    id = object->getInt("id", 0);
    name = object->getString("name", "");
    ip = object->getString("ip", "");
    port = object->getInt("port", 0);
    status = object->getInt("status", 0);
    return id != 0 && !name.empty() && !ip.empty() && port != 0;
}

bool TVXOp_UserServer::parseJsonObject(const TVXOp_JsonObject* object)
{
    if (!object) return false;
    id = object->getInt("id", 0);
    level = object->getInt("level", 0);
    name = object->getString("name", "");
    plane = object->getString("plane", "");
    plane_level = object->getString("plane_level", "");
    return id != 0;
}

bool TVXOp_ServerEntry::parseJsonArray(const TVXOp_JsonArray* servers, const TVXOp_JsonArray* latest,
                                       std::vector<TVXOp_ServerEntry*>& serverList,
                                       std::vector<TVXOp_UserServer*>& latestList)
{
    TVXOp_clearEntries(serverList);
    TVXOp_clearEntries(latestList);
    if (!servers) return false;
    bool complete = TVXOp_appendValid(*servers, serverList, [](TVXOp_ServerEntry& e, const TVXOp_JsonObject* object) {
        return e.parseJsonObject(object);
    });
    if (!complete) return false;
    if (!latest) return true;
    return TVXOp_appendValid(*latest, latestList, [&serverList](TVXOp_UserServer& e, const TVXOp_JsonObject* object) {
        // The parse comes first because it sets the id that the lookup needs.
        return e.parseJsonObject(object) && isInServerList(serverList, e.id);
    });
}

bool TVXOp_ServerEntry::isInServerList(const std::vector<TVXOp_ServerEntry*>& list, int id)
{
    return findById(list, id) != nullptr;
}

TVXOp_ServerEntry* TVXOp_ServerEntry::findById(const std::vector<TVXOp_ServerEntry*>& list, int id)
{
    for (TVXOp_ServerEntry* entry : list) {
        // Null entries are skipped, and of two servers with the same id the first in the list
        // wins.
        if (entry && entry->id == id) return entry;
    }
    return nullptr;
}

std::string TVXOp_ServerEntry::getStatus() const
{
    switch (status) {
    case 0: return "新区";
    case 1: return "爆满";
    case 2: return "维护中";
    case 3: return "已关闭";
    default: return "";
    }
}
