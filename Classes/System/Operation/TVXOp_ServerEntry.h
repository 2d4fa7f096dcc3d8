#pragma once
// One game server of the "GetServerList" reply.

#include <string>
#include <vector>

class TVXOp_JsonArray;
class TVXOp_JsonObject;
class TVXOp_UserServer;

class TVXOp_ServerEntry {
public:
    int id = 0;
    std::string name;
    std::string ip; // numeric IPv4 address
    int port = 0;
    int status = 0; // 0 new, 1 full, 2 maintenance, 3 closed

    // Reads the fields; valid when id, name, ip and port are all set.
    bool parseJsonObject(const TVXOp_JsonObject* object);
    // Empties both lists (deleting their records); false for a null server
    // array. Every server element is parsed and the valid ones listed (a
    // missing element stops with false, keeping what was added); then, when
    // there is a latest array, every latest element likewise, keeping those
    // valid and whose id is a listed server. True otherwise.
    static bool parseJsonArray(const TVXOp_JsonArray* servers, const TVXOp_JsonArray* latest,
                               std::vector<TVXOp_ServerEntry*>& serverList, std::vector<TVXOp_UserServer*>& latestList);
    static bool isInServerList(const std::vector<TVXOp_ServerEntry*>& list, int id);
    // The server of that id in the list, or none.
    static TVXOp_ServerEntry* findById(const std::vector<TVXOp_ServerEntry*>& list, int id);
    // "新区", "爆满", "维护中", "已关闭" for 0..3, "" otherwise.
    std::string getStatus() const;
};
