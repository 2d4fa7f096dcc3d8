#pragma once
// Replies scripted on the local game server from protobuf text, and the
// requests it read, by command id through the command table's message types.

#include <google/protobuf/text_format.h>

#include <string>

#include "Base/App/Network/CommandTable.h"
#include "GameServer.h"

namespace scripted {

// Scripts one reply of the command from text format of its reply type (fields
// may be left out); a command without reply type answers with no body. An
// unknown command, type or text gives false and scripts nothing.
inline bool answer(peers::GameServer& server, int command, const std::string& text)
{
    const CommandInfo* row = CommandTable::findFor(command, nullptr);
    if (!row) return false;
    if (!row->response || !*row->response) {
        server.script(command, peers::Answer::successNoData());
        return true;
    }
    auto message = CommandTable::newMessage(row->response);
    if (!message) return false;
    google::protobuf::TextFormat::Parser parser;
    parser.AllowPartialMessage(true);
    if (!parser.ParseFromString(text, message.get())) return false;
    std::string data;
    message->SerializePartialToString(&data);
    server.script(command, peers::Answer::success(data));
    return true;
}

// The body of the last request of that command, as ShortDebugString.
inline std::string lastRequest(const peers::GameServer& server, int command)
{
    const auto frames = server.frames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        if (it->envelope.commandid() != command) continue;
        const CommandInfo* row = CommandTable::findFor(command, nullptr);
        if (!row || !row->hasRequest()) return "<no request type>";
        auto message = CommandTable::newMessage(row->request);
        message->ParsePartialFromString(it->envelope.messagedata());
        return message->ShortDebugString();
    }
    return "<not sent>";
}

} // namespace scripted
