// The game-server commands that the client's own code sends: for each command
// id, the operation that sends it, its request and response message types and
// the request form used to post it.
//
// Sending operations write their ids as plain constants at their call of
// NetworkManager::postRequst; a reply is never dispatched by its id. This table
// is the one place that pairs ids with message types, for tools, tests and the
// local game server, which resolves the types through the generated pool.
//
// Three ids are shared by several rows:
//  - 10028: three operations, all with the same request and no response;
//  - 20200: two operations, both bodiless with the same response;
//  - 10022: the request's `type` ("one", "ten" or "sudoku") decides which
//    response the server returns (see CommandInfo::requestKinds).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace google {
namespace protobuf {
class Descriptor;
class Message;
} // namespace protobuf
} // namespace google

// How a command is posted: the four forms of NetworkManager::postRequst.
enum class RequestForm {
    RequestAndResponse, // postRequst<Req, Resp>(id, request, completion)
    RequestOnly,        // postRequst<Req>(id, request, completion); resultData is ignored
    ResponseOnly,       // postRequst<Resp>(id, completion); no messageData
    Plain,              // postRequst(id, completion); no body, resultData is ignored
};

struct CommandInfo {
    int32_t commandId;
    const char* sender;       // the sending operation, e.g. "PlayerVarData::reload"
    const char* variant;      // which overload or case of the sender; "" when only one
    const char* request;      // full message name ("userdata.LoginRequest"); "" for no body
    const char* response;     // full message name; "" when resultData is not read
    const char* requestKinds; // comma-separated values of the request's string field
                              // `type` that select this row; "" for any request
    RequestForm form;
    const char* summary; // what the command does

    bool hasRequest() const { return request[0] != '\0'; }
    bool hasResponse() const { return response[0] != '\0'; }
};

class CommandTable {
public:
    // Every row, grouped by feature, in ascending id within a group.
    static const std::vector<CommandInfo>& all();

    // Every row of the id, in table order; empty for an id the client never sends.
    static std::vector<const CommandInfo*> find(int32_t commandId);

    // The row of the id whose requestKinds admits the request (its string field
    // `type`, read through reflection); with no request, or for an id with a
    // single kind of row, the first row of the id. nullptr for an unknown id or
    // when no row admits the request.
    static const CommandInfo* findFor(int32_t commandId, const google::protobuf::Message* request);

    // The descriptor of a message type by full name from the generated pool;
    // nullptr for "" or an unknown name.
    static const google::protobuf::Descriptor* findType(const std::string& fullName);

    // A new, empty message of the type from the generated factory; nullptr for
    // "" or an unknown name.
    static std::unique_ptr<google::protobuf::Message> newMessage(const std::string& fullName);
};
