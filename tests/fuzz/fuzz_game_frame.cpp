// The game-server reply stream: frames are cut from the front of the buffer
// (the buffer form of the frame reader) and each body is decoded as a reply,
// side lists and a login response included.

#include "FuzzSupport.h"

#include "Base/App/Network/GameFrame.h"
#include "Base/App/Network/TcpSocket.h"
#include "System/Network/protobuf/LoginMessage.pb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    size_t offset = 0;
    long long seen = 0;
    for (;;) {
        size_t consumed = 0;
        uint32_t length = 0;
        std::string wire;
        if (GameFrame::parseFrame(bytes + offset, size - offset, consumed, length, wire) !=
            GameFrame::ParseStatus::Frame)
            break;
        offset += consumed;
        std::string errorText;
        TcpSocket::decodeReply(
            wire, [&](const std::string& name, int count) { seen += static_cast<long long>(name.size()) + count; },
            [&](const std::string& name, bool display) { seen += static_cast<long long>(name.size()) + display; },
            [&](const std::string& name, int showTime) { seen += static_cast<long long>(name.size()) + showTime; },
            errorText,
            [](const std::string& resultData) {
                userdata::LoginResponse response;
                return response.ParseFromString(resultData);
            });
    }
    volatile long long sink = seen; // keeps the callbacks' work
    (void)sink;
    return 0;
}
