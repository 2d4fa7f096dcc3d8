#pragma once
// One of the player's latest servers ("myserver" of the "GetServerList" reply).

#include <string>

class TVXOp_JsonObject;

class TVXOp_UserServer {
public:
    int id = 0; // a server id
    int level = 0;
    std::string name;
    std::string plane;
    std::string plane_level;

    // Reads the fields; valid when the id is set (the server list parse also
    // requires the id among the listed servers).
    bool parseJsonObject(const TVXOp_JsonObject* object);
};
