/*
 * Answers framed requests over loopback TCP with replies chosen beforehand, and keeps a record of
 * what arrived. One thread accepts connections and starts a thread per connection; that thread
 * reads a frame, records it, picks an Answer by command id and acts on its kind. The mutex guards
 * connections, records and answer tables, while the condition variable wakes callers waiting for
 * frames or connections. Answers may be set before or after start(), since they are looked up when
 * a request comes in. stop() flips the running flag, shuts the sockets to wake blocked threads,
 * then joins them.
 */
#include "GameServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Base/App/Network/GameFrame.h"

namespace peers {

namespace {

// An envelope around `messageData`, framed and scrambled.
std::string frameEnvelope(const framework::ProtocolMessage& request, const std::string& messageData)
{
    framework::ProtocolMessage reply;
    // These three fields are copied from the request, so one Answer gives different bytes for
    // different requests and can only be encoded once the request is known.
    reply.set_commandid(request.commandid());
    reply.set_uid(request.uid());
    reply.set_seqid(request.seqid());
    reply.set_messagedata(messageData);
    std::string body;
    reply.SerializePartialToString(&body);
    return GameFrame::encode(body);
}

bool writeBytes(int fd, const std::string& bytes)
{
    return GameFrame::sendAll(fd, bytes.data(), bytes.size());
}

bool isLoopback(const std::string& host)
{
    in_addr addr{};
    return inet_pton(AF_INET, host.c_str(), &addr) == 1 && (ntohl(addr.s_addr) >> 24) == 127;
}

} // namespace

// ---- answers -----------------------------------------------------------------

Answer Answer::success(const std::string& resultData, SideLists sides)
{
    Answer a;
    a.data = resultData;
    a.hasData = true;
    a.sides = std::move(sides);
    return a;
}

Answer Answer::successNoData(SideLists sides)
{
    Answer a;
    a.sides = std::move(sides);
    return a;
}

// The text travels in the same field as the data of a success; only the code tells the two apart.
Answer Answer::error(int code, const std::string& text)
{
    Answer a;
    a.code = code;
    a.data = text;
    a.hasData = true;
    return a;
}

Answer Answer::errorNoText(int code)
{
    Answer a;
    a.code = code;
    return a;
}

Answer Answer::raw(const std::string& bytes)
{
    Answer a;
    a.kind = Kind::Raw;
    a.data = bytes;
    return a;
}

Answer Answer::close()
{
    Answer a;
    a.kind = Kind::Close;
    return a;
}

Answer Answer::reset()
{
    Answer a;
    a.kind = Kind::Reset;
    return a;
}

Answer Answer::stall()
{
    Answer a;
    a.kind = Kind::Stall;
    return a;
}

// Each code breaks the reply one layer further in: the length word, an empty frame, the envelope,
// the result inside a valid envelope, then the data inside a valid result. Any other number
// becomes a well-formed reply with that number as its result code.
Answer Answer::malformed(int transportCode)
{
    // A field-1 tag with the unused wire type 7 makes any message fail to parse.
    const std::string junk("\x0f", 1);
    switch (transportCode) {
    case -1: return raw(std::string("\x00\x00", 2)).thenClose(); // half a length word
    case -2: return raw(GameFrame::encode(std::string()));       // a zero length word
    case -3: return raw(GameFrame::encode(junk));
    case -4: {
        Answer a;
        a.kind = Kind::Raw;
        // The broken result has to sit in an envelope that echoes the request, which is not known
        // here. raw() leaves the code at 0, so -4 on a Raw answer can serve as the marker.
        a.code = -4; // resolved per request in serve()
        return a;
    }
    case -5: return success(junk);
    default: return errorNoText(transportCode);
    }
}

std::string encodeReply(const framework::ProtocolMessage& request, const Answer& answer)
{
    framework::ResultMessage result;
    result.set_resultcode(answer.code);
    // hasData decides, not the length, so an empty string given to success() still sets the field.
    if (answer.hasData) {
        result.set_resultdata(answer.data);
    }
    for (const auto& item : answer.sides.items) {
        auto* e = result.add_itemchanged();
        e->set_name(item.first);
        e->set_count(item.second);
    }
    for (const auto& dot : answer.sides.redDots) {
        auto* e = result.add_reddotchanged();
        e->set_name(dot.first);
        e->set_display(dot.second);
    }
    for (const auto& push : answer.sides.pushes) {
        auto* e = result.add_pushchanged();
        e->set_name(push.first);
        e->set_showtime(push.second);
    }
    std::string data;
    result.SerializePartialToString(&data);
    return frameEnvelope(request, data);
}

// ---- server ------------------------------------------------------------------

GameServer::GameServer() = default;

GameServer::GameServer(Options options) : m_options(std::move(options)) {}

GameServer::~GameServer()
{
    stop();
}

// Returns true at once when already running. On failure the listening socket is closed and set
// back to -1, so start() can be tried again; `error` may be null.
bool GameServer::start(std::string* error)
{
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        if (m_listenFd >= 0) {
            ::close(m_listenFd);
            m_listenFd = -1;
        }
        return false;
    };
    if (m_running.load()) {
        return true;
    }
    if (!isLoopback(m_options.host)) {
        return fail("the game server listens on loopback addresses only: " + m_options.host);
    }
    if (!m_options.dataDir.empty()) {
        std::string why;
        if (!loadDataDir(m_options.dataDir, &why)) {
            return fail(why);
        }
    }
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (m_listenFd < 0) {
        return fail(std::string("socket: ") + std::strerror(errno));
    }
    int one = 1;
    // Lets a fixed port be bound again while connections of an earlier run are still in TIME_WAIT.
    setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(m_options.port);
    inet_pton(AF_INET, m_options.host.c_str(), &sa.sin_addr);
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) != 0) {
        return fail(std::string("bind: ") + std::strerror(errno));
    }
    if (::listen(m_listenFd, 16) != 0) {
        return fail(std::string("listen: ") + std::strerror(errno));
    }
    socklen_t len = sizeof(sa);
    // With port 0 the system picks the port at bind, so the real number has to be read back for
    // port().
    getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&sa), &len);
    m_port = ntohs(sa.sin_port);
    // Must be set before the thread starts, or acceptLoop() could see false and return at once.
    m_running.store(true);
    m_acceptThread = std::thread([this] { acceptLoop(); });
    return true;
}

void GameServer::stop()
{
    // The exchange lets one caller do the shutdown. Later calls, the destructor's included, and
    // calls without a successful start return here.
    if (!m_running.exchange(false)) {
        return;
    }
    ::shutdown(m_listenFd, SHUT_RDWR);
    {
        // serve() closes its socket and sets fd to -1 under this same lock, so a descriptor number
        // that has been closed and reused is not shut down here.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& conn : m_connections) {
            if (conn->fd >= 0) ::shutdown(conn->fd, SHUT_RDWR);
        }
    }
    m_cond.notify_all();
    // The accept thread goes first: once it has ended, no connection can be added to the list
    // taken below.
    if (m_acceptThread.joinable()) m_acceptThread.join();
    std::vector<std::unique_ptr<Connection>> conns;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        conns.swap(m_connections);
    }
    // Joined without the lock, because serve() needs it to close its socket; holding it here would
    // deadlock.
    for (auto& conn : conns) {
        if (conn->thread.joinable()) conn->thread.join();
        if (conn->fd >= 0) ::close(conn->fd);
    }
    ::close(m_listenFd);
    m_listenFd = -1;
}

void GameServer::acceptLoop()
{
    while (m_running.load()) {
        int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            // The shutdown in stop() makes accept fail, which ends the loop here. Other errors
            // pause briefly so that a lasting one does not spin.
            if (!m_running.load()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        // Checked again under the lock: stop() clears the flag before it locks to shut the
        // connections. A new one is therefore either listed in time to be shut down or dropped
        // here.
        if (!m_running.load()) {
            ::close(fd);
            break;
        }
        // Join the threads of connections that ended.
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            if ((*it)->done.load()) {
                // Joining under the lock cannot deadlock, since serve() sets done only after its
                // last use of the mutex.
                if ((*it)->thread.joinable()) (*it)->thread.join();
                if ((*it)->fd >= 0) ::close((*it)->fd);
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
        int one = 1;
        // Sends small replies right away instead of holding them back to be merged.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        auto conn = std::make_unique<Connection>();
        conn->fd = fd;
        conn->number = ++m_connectionCount;
        Connection* raw = conn.get();
        m_connections.push_back(std::move(conn));
        raw->thread = std::thread([this, raw] { serve(raw); });
        m_cond.notify_all();
    }
}

// Waits in slices of at most 5 ms so that stop() is noticed soon.
bool GameServer::waitWatching(int fd, int ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_running.load()) {
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return true;
        lock.unlock();
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5) > 0 && (p.revents & POLLIN)) {
            char c;
            // Peeking leaves the byte in place, so the early request is still read as the next
            // frame. A closed peer gives 0 here and does not count as an overlap.
            if (::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 1) {
                m_overlap.store(true);
            }
        }
        lock.lock();
    }
    return false;
}

// Runs on the connection's own thread and handles one request at a time. It ends when a read or
// write fails, when the answer closes or resets the connection, or when the server stops.
void GameServer::serve(Connection* conn)
{
    const int fd = conn->fd;
    bool open = true;
    bool resetAtEnd = false;
    while (open && m_running.load()) {
        RecordedFrame frame;
        frame.connection = conn->number;
        if (GameFrame::readFrame(fd, frame.length, frame.wire) != GameFrame::ReadStatus::Ok) break;
        frame.body = frame.wire;
        GameFrame::scramble(frame.body.data(), frame.body.size());
        frame.parsed = frame.envelope.ParseFromString(frame.body);
        // Copied because the frame is moved into the records next, and the answer still needs the
        // envelope.
        const framework::ProtocolMessage request = frame.envelope;
        const int commandId = request.commandid();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Recorded before the answer is picked and sent, so waitForFrames() may return while
            // the reply is still on its way. A body that did not parse is recorded and answered
            // too.
            m_frames.push_back(std::move(frame));
        }
        m_cond.notify_all();

        Answer answer = pickAnswer(commandId, request.messagedata());
        if (answer.delayMs > 0 && !waitWatching(fd, answer.delayMs)) break;
        switch (answer.kind) {
        case Answer::Kind::Result: open = writeBytes(fd, encodeReply(request, answer)); break;
        case Answer::Kind::Raw:
            if (answer.code == -4) {
                open = writeBytes(fd, frameEnvelope(request, std::string("\x0f", 1)));
            } else {
                open = writeBytes(fd, answer.data);
            }
            break;
        case Answer::Kind::Close: open = false; break;
        case Answer::Kind::Reset:
            resetAtEnd = true;
            open = false;
            break;
        case Answer::Kind::Stall:
            // Hold the request unanswered until the client gives up on it.
            while (m_running.load()) {
                pollfd p{fd, POLLIN, 0};
                // Any event ends the hold, new bytes as well as a closed connection; the outer
                // loop then reads and finds out which.
                if (::poll(&p, 1, 10) > 0) break;
            }
            break;
        }
        if (answer.resetAfter) {
            resetAtEnd = true;
            open = false;
        }
        if (answer.closeAfter) open = false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (resetAtEnd) {
            // Linger 0: the close resets the connection instead of ending it.
            linger lg{1, 0};
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof(lg));
        }
        ::close(fd);
        conn->fd = -1;
    }
    // Set last, outside the lock: from here on acceptLoop() may join this thread and destroy the
    // Connection.
    conn->done.store(true);
}

// The first match wins, from the most specific source to the fallback. With A and B scripted and S
// sticky for one command, four requests get A, B, S, S. Scripted answers are used up, the others
// are copied and stay.
Answer GameServer::pickAnswer(int commandId, const std::string& requestData)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto s = m_scripts.find(commandId);
    // A used-up script leaves an empty queue in the map, so finding the command is not enough.
    if (s != m_scripts.end() && !s->second.empty()) {
        Answer a = std::move(s->second.front());
        s->second.pop_front();
        return a;
    }
    auto st = m_sticky.find(commandId);
    if (st != m_sticky.end()) return st->second;
    auto r = m_dataAnswersFor.find({commandId, requestData});
    if (r != m_dataAnswersFor.end()) return r->second;
    auto d = m_dataAnswers.find(commandId);
    if (d != m_dataAnswers.end()) return d->second;
    return m_fallback;
}

void GameServer::script(int commandId, Answer answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scripts[commandId].push_back(std::move(answer));
}

void GameServer::setSticky(int commandId, Answer answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sticky[commandId] = std::move(answer);
}

void GameServer::setFallback(Answer answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fallback = std::move(answer);
}

// Returns a copy, which the caller can go through while further frames are being recorded.
std::vector<RecordedFrame> GameServer::frames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

size_t GameServer::frameCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames.size();
}

// Counts all frames recorded so far, not those since the call: with 3 recorded, waiting for 3
// returns at once, and waiting for the next one takes frameCount() + 1. False means the time ran
// out.
bool GameServer::waitForFrames(size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_frames.size() >= count; });
}

// Counts connections accepted so far, including those that have ended.
int GameServer::connectionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connectionCount;
}

bool GameServer::waitForConnections(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_connectionCount >= count; });
}

} // namespace peers
