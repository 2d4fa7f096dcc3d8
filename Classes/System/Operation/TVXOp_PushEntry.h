#pragma once
// One push notice: from the server's push list or added locally.

#include <string>
#include <vector>

class TVXOp_JsonArray;
class TVXOp_JsonObject;

class TVXOp_PushEntry {
public:
    int pushid = 0;
    std::string title;
    std::string message;
    // Seconds since the epoch; 0 = at once. Parsing leaves it 0.
    int showtime = 0;

    TVXOp_PushEntry() = default;
    TVXOp_PushEntry(int id, const std::string& pushTitle, const std::string& pushMessage, int time)
        : pushid(id), title(pushTitle), message(pushMessage), showtime(time)
    {}

    // Reads the fields; valid when "starttime" <= now <= "endtime" (both
    // read with TVXOp_Utils::getTimeSec, now the device clock).
    bool ParseJsonObject(const TVXOp_JsonObject* object);
    // 0 for a null array; otherwise appends the valid elements (the list is
    // not emptied first) and returns the array's length.
    static int ParseJsonArray(const TVXOp_JsonArray* array, std::vector<TVXOp_PushEntry*>& list);
};
