#pragma once
// Blocking IPv4 TCP client of the game server, and the game-server frame:
// a 4-byte big-endian body length, then the serialized framework::ProtocolMessage
// scrambled with the 8-byte frame key (byte i with key byte i mod 8).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

#include <google/protobuf/message.h>

#include "Base/App/Network/GameFrame.h"

class TcpSocket {
public:
    using ItemCallback = std::function<void(const std::string& name, int count)>;
    using RedDotCallback = std::function<void(const std::string& name, bool display)>;
    using PushCallback = std::function<void(const std::string& name, int showTime)>;
    using ParseCallback = std::function<bool(const std::string& resultData)>;

    // Reply bodies above this size are refused before anything is allocated.
    static constexpr uint32_t kMaxBodyLength = GameFrame::kMaxBodyLength;
    static constexpr int kDefaultTimeoutMs = 7000;

    TcpSocket();
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Numeric dotted IPv4 only; no name lookup. Does not close a socket held before.
    bool connect(const std::string& host, uint16_t port);
    void close();
    // Any thread: ends the connection's traffic so that a send or receive in
    // progress on the network thread fails at once; the descriptor stays open
    // until the network thread closes it.
    void shutdown();
    bool isConnected() const { return fd_.load() >= 0; }

    bool send(const char* buffer, int length);
    // Bytes left over from the last reply frame come first.
    bool recv(char* buffer, int length);

    // One request frame. `data` null sends the envelope without a body; a
    // non-null pointer with length 0 sends an empty body.
    bool sendMessage(int commandId, int uid, int seqId, const char* data, int dataLength);

    // One reply frame; returns the transport result code (0 success, -1 length
    // not read, -2 body not read or too long, -3 bad envelope, -4 bad result,
    // -5 response refused by `parse`, other: the server's result code with its
    // text in `errorText`).
    int recvMessage(const ItemCallback& onItem, const RedDotCallback& onRedDot, const PushCallback& onPush,
                    std::string& errorText, const ParseCallback& parse);

    // The decoding half of recvMessage, over a body still scrambled as read
    // (unscrambled in place): the same codes from -2 on (-2 for an empty body).
    static int decodeReply(std::string& body, const ItemCallback& onItem, const RedDotCallback& onRedDot,
                           const PushCallback& onPush, std::string& errorText, const ParseCallback& parse);
    // Parses resultData into `response` (missing required fields give -5).
    template <class Resp, class = std::enable_if_t<std::is_base_of_v<google::protobuf::Message, Resp>>>
    int recvMessage(Resp& response, const ItemCallback& onItem, const RedDotCallback& onRedDot,
                    const PushCallback& onPush, std::string& errorText)
    {
        return recvMessage(onItem, onRedDot, onPush, errorText,
                           [&response](const std::string& data) { return response.ParseFromString(data); });
    }

    // Raw form: copies resultData into `output`; never -5.
    int recvMessage(std::string& output, const ItemCallback& onItem, const RedDotCallback& onRedDot,
                    const PushCallback& onPush, std::string& errorText);

    // Send and receive time-out, also used while connecting.
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    int getTimeoutMs() const { return timeoutMs_; }

private:
    struct ReplyMessages;
    // Unscrambles the body in place and decodes it with `messages`.
    static int decodeInto(ReplyMessages& messages, char* body, size_t length, const ItemCallback& onItem,
                          const RedDotCallback& onRedDot, const PushCallback& onPush, std::string& errorText,
                          const ParseCallback& parse);

    std::atomic<int> fd_;
    // Bytes received past the last frame read; network thread (the reader) only.
    GameFrame::FrameReader reader_;
    // Reused for each reply that fits in the reader's buffer; network thread only.
    std::unique_ptr<ReplyMessages> replies_;
    std::mutex fdMutex_; // guards replacing and closing the descriptor against shutdown()
    std::atomic<int> timeoutMs_{kDefaultTimeoutMs};
};
