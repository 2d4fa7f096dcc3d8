#include "Base/App/Network/TcpSocket.h"

#include <arpa/inet.h>
#include <cstdio>
#include <limits>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "Base/App/Network/GameFrame.h"
#include "Base/App/Network/Protocol.pb.h"

// The envelope and result messages a connection's replies are parsed into,
// kept from one reply to the next so that their strings and list entries are
// reused rather than allocated and freed with every reply.
struct TcpSocket::ReplyMessages {
    framework::ProtocolMessage envelope;
    framework::ResultMessage result;
};

TcpSocket::TcpSocket() : fd_(-1) {}

TcpSocket::~TcpSocket()
{
    close();
}

bool TcpSocket::connect(const std::string& host, uint16_t port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(fdMutex_);
        fd_.store(fd);
    }
    // Whatever was buffered came on the previous connection.
    reader_.clear();
    in_addr_t addr = inet_addr(host.c_str());
    if (addr == INADDR_NONE) {
        close();
        return false;
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = addr;
    sa.sin_port = htons(port);

    timeval tv{};
    const int timeoutMs = timeoutMs_.load();
    tv.tv_sec = timeoutMs / 1000;
    tv.tv_usec = (timeoutMs % 1000) * 1000;
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    // Each request goes out at once, without waiting for the acknowledgement
    // of the connection's previous segment.
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));

    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) != 0) {
        std::printf("failed to connect socket\n");
        std::fflush(stdout);
        close();
        return false;
    }
    return true;
}

void TcpSocket::close()
{
    std::lock_guard<std::mutex> lock(fdMutex_);
    int fd = fd_.exchange(-1);
    if (fd >= 0) {
        ::close(fd);
    }
}

void TcpSocket::shutdown()
{
    std::lock_guard<std::mutex> lock(fdMutex_);
    int fd = fd_.load();
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
    }
}

bool TcpSocket::send(const char* buffer, int length)
{
    return buffer != nullptr && length > 0 && GameFrame::sendAll(fd_.load(), buffer, static_cast<size_t>(length));
}

bool TcpSocket::recv(char* buffer, int length)
{
    return buffer != nullptr && length > 0 && reader_.readBytes(fd_.load(), buffer, static_cast<size_t>(length));
}

bool TcpSocket::sendMessage(int commandId, int uid, int seqId, const char* data, int dataLength)
{
    framework::ProtocolMessage msg;
    msg.set_commandid(commandId);
    msg.set_uid(uid);
    msg.set_seqid(seqId);
    if (data != nullptr) {
        msg.set_messagedata(data, dataLength > 0 ? static_cast<size_t>(dataLength) : 0);
    }
    const size_t size = msg.ByteSizeLong();
    // Protobuf serializes no message of 2 GiB or more.
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        return false;
    }
    // Length word and body in one buffer and one send: two sends make two
    // segments under TCP_NODELAY, which costs the peer a second wake-up. The
    // message is serialized into the frame itself (the bytes of encode).
    std::string frame(GameFrame::kLengthBytes + size, '\0');
    char* body = &frame[GameFrame::kLengthBytes];
    if (!msg.SerializePartialToArray(body, static_cast<int>(size))) {
        return false;
    }
    GameFrame::writeLength(static_cast<uint32_t>(size), reinterpret_cast<unsigned char*>(&frame[0]));
    GameFrame::scramble(body, size);
    return send(frame.data(), static_cast<int>(frame.size()));
}

int TcpSocket::recvMessage(const ItemCallback& onItem, const RedDotCallback& onRedDot, const PushCallback& onPush,
                           std::string& errorText, const ParseCallback& parse)
{
    uint32_t length = 0;
    char* body = nullptr;
    std::string spill;
    // Usually one recv for the length word and the body, which is decoded
    // where it was received.
    switch (reader_.readInPlace(fd_.load(), length, body, spill)) {
    case GameFrame::ReadStatus::NoLength: return -1;
    case GameFrame::ReadStatus::NoBody:
        // Also a length beyond the bound: nothing is allocated for it and the
        // connection is dropped by the caller.
        return -2;
    case GameFrame::ReadStatus::Ok: break;
    }
    if (length == 0) {
        return -2;
    }
    if (length > GameFrame::FrameReader::kBufferBytes) {
        // A long reply is parsed into messages of its own, so that its
        // storage is not kept for the connection's later replies.
        ReplyMessages once;
        return decodeInto(once, body, length, onItem, onRedDot, onPush, errorText, parse);
    }
    if (!replies_) replies_ = std::make_unique<ReplyMessages>();
    return decodeInto(*replies_, body, length, onItem, onRedDot, onPush, errorText, parse);
}

int TcpSocket::decodeReply(std::string& body, const ItemCallback& onItem, const RedDotCallback& onRedDot,
                           const PushCallback& onPush, std::string& errorText, const ParseCallback& parse)
{
    if (body.empty()) {
        return -2;
    }
    ReplyMessages messages;
    return decodeInto(messages, &body[0], body.size(), onItem, onRedDot, onPush, errorText, parse);
}

int TcpSocket::decodeInto(ReplyMessages& messages, char* body, size_t length, const ItemCallback& onItem,
                          const RedDotCallback& onRedDot, const PushCallback& onPush, std::string& errorText,
                          const ParseCallback& parse)
{
    GameFrame::scramble(body, length);

    framework::ProtocolMessage& envelope = messages.envelope;
    if (!envelope.ParseFromArray(body, static_cast<int>(length))) {
        return -3;
    }
    framework::ResultMessage& result = messages.result;
    if (!result.ParseFromString(envelope.messagedata())) {
        return -4;
    }
    if (result.resultcode() != 0) {
        errorText = result.resultdata();
        return result.resultcode();
    }
    for (const auto& item : result.itemchanged()) {
        if (onItem) onItem(item.name(), item.count());
    }
    for (const auto& dot : result.reddotchanged()) {
        if (onRedDot) onRedDot(dot.name(), dot.display());
    }
    for (const auto& push : result.pushchanged()) {
        if (onPush) onPush(push.name(), push.showtime());
    }
    if (parse && !parse(result.resultdata())) {
        return -5;
    }
    return 0;
}

int TcpSocket::recvMessage(std::string& output, const ItemCallback& onItem, const RedDotCallback& onRedDot,
                           const PushCallback& onPush, std::string& errorText)
{
    return recvMessage(onItem, onRedDot, onPush, errorText, [&output](const std::string& data) {
        output = data;
        return true;
    });
}
