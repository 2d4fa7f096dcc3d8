#pragma once
// Local game server for tests and the desktop run. Listens on a loopback
// address, reads request frames, records every one of them, and answers per
// command: from a script of answers, then from a sticky answer, then from the
// data folder (an answer for that very request body first), then with the
// fallback answer (success without data).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Base/App/Network/Protocol.pb.h"

namespace peers {

struct SideLists {
    std::vector<std::pair<std::string, int>> items;    // name, new count
    std::vector<std::pair<std::string, bool>> redDots; // slot name, display
    std::vector<std::pair<std::string, int>> pushes;   // notice name, show time
};

struct Answer {
    enum class Kind {
        Result, // a well-formed reply: resultCode `code`, resultData `data` when hasData
        Raw,    // `data` written as it stands (length word included)
        Close,  // the connection is closed without an answer
        Reset,  // the connection is reset (RST) without an answer
        Stall,  // nothing is answered; the connection stays open
    };
    Kind kind = Kind::Result;
    int code = 0;
    std::string data;
    bool hasData = false;
    SideLists sides;
    int delayMs = 0;         // wait before answering
    bool closeAfter = false; // close the connection after answering
    bool resetAfter = false; // reset the connection after answering

    static Answer success(const std::string& resultData, SideLists sides = {});
    static Answer successNoData(SideLists sides = {});
    static Answer error(int code, const std::string& text);
    static Answer errorNoText(int code);
    static Answer raw(const std::string& bytes);
    static Answer close();
    static Answer reset();
    static Answer stall();
    // A reply that makes the client's reader return `transportCode` (-1..-5).
    // -5 is a success whose resultData is no valid message (typed forms only).
    static Answer malformed(int transportCode);

    Answer& after(int ms)
    {
        delayMs = ms;
        return *this;
    }
    Answer& thenClose()
    {
        closeAfter = true;
        return *this;
    }
    Answer& thenReset()
    {
        resetAfter = true;
        return *this;
    }
};

// One request frame as the server read it.
struct RecordedFrame {
    int connection = 0;  // 1-based number of the connection it came on
    uint32_t length = 0; // the length word
    std::string wire;    // the body as it came, scrambled
    std::string body;    // the unscrambled body
    bool parsed = false; // body parsed as a ProtocolMessage
    framework::ProtocolMessage envelope;
};

class GameServer {
public:
    struct Options {
        std::string host = "127.0.0.1"; // loopback only
        uint16_t port = 0;              // 0 picks a free port
        std::string dataDir;            // answer files, see loadDataDir
    };

    GameServer();
    explicit GameServer(Options options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    bool start(std::string* error = nullptr);
    // Closes every connection and joins every thread. Scripts and records stay.
    void stop();
    uint16_t port() const { return m_port; }
    const std::string& host() const { return m_options.host; }

    // One-shot answers, used in order for frames of that command.
    void script(int commandId, Answer answer);
    // The answer for that command once its script is used up.
    void setSticky(int commandId, Answer answer);
    // The answer for every command without script, sticky answer or data file.
    void setFallback(Answer answer);

    // Reads the answer files of a folder ("*.txt"); false with a message on a bad file.
    bool loadDataDir(const std::string& dir, std::string* error);

    std::vector<RecordedFrame> frames() const;
    size_t frameCount() const;
    bool waitForFrames(size_t count, int timeoutMs) const;
    int connectionCount() const;
    bool waitForConnections(int count, int timeoutMs) const;
    // True when a request arrived while the previous one had not been answered yet.
    bool sawOverlappingRequests() const { return m_overlap.load(); }

private:
    struct Connection {
        int fd = -1;
        int number = 0;
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void acceptLoop();
    void serve(Connection* conn);
    Answer pickAnswer(int commandId, const std::string& requestData);
    // Sleeps up to `ms`, noting requests that arrive meanwhile; false when stopping.
    bool waitWatching(int fd, int ms);

    Options m_options;
    int m_listenFd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_running{false};
    std::thread m_acceptThread;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cond;
    std::vector<std::unique_ptr<Connection>> m_connections;
    int m_connectionCount = 0;
    std::vector<RecordedFrame> m_frames;
    std::map<int, std::deque<Answer>> m_scripts;
    std::map<int, Answer> m_sticky;
    std::map<int, Answer> m_dataAnswers;
    // Answer files with a "request" line: by command and request body.
    std::map<std::pair<int, std::string>, Answer> m_dataAnswersFor;
    Answer m_fallback = Answer::successNoData();
    std::atomic<bool> m_overlap{false};
};

// Serialized reply envelope and result for a Result answer.
std::string encodeReply(const framework::ProtocolMessage& request, const Answer& answer);

} // namespace peers
