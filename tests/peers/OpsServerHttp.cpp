// OpsServer: the two HTTP handlers and how an answer's bytes go out.

#include "OpsServer.h"

#include <fstream>
#include <iterator>

#include <httplib.h>

namespace peers {

namespace {

// Both handlers describe the request and record it before anything can go wrong, then pick an
// answer and send it, whole or spoiled as its fault asks. POST bodies are unpackaged and answered
// per action; GET takes registered bytes first and the files folder second. The registered bytes
// and file answers are shared with the threads that call addFile and setFileAnswer, so they are
// touched under m_mutex. Waits go through pause, which a stopping server cuts short.
constexpr const char* kOctets = "application/octet-stream";
// A time-out answer waits this long at most (clients give up far earlier).
constexpr int kTimeoutWaitMs = 60 * 1000;

// Strings are stored without quotes and by length, so an embedded NUL survives; other values
// become JSON text. The string "5" and the number 5 therefore record alike.
std::string valueText(const rapidjson::Value& value)
{
    if (value.IsString()) return std::string(value.GetString(), value.GetStringLength());
    return opsJsonText(value);
}

OpsRequest describe(const httplib::Request& req)
{
    OpsRequest request;
    request.method = req.method;
    request.target = req.target;
    request.path = req.path;
    for (const auto& h : req.headers) {
        // cpp-httplib adds the peer's address as a header of its own.
        if (h.first == "REMOTE_ADDR" || h.first == "REMOTE_PORT" || h.first == "LOCAL_ADDR" ||
            h.first == "LOCAL_PORT") {
            continue;
        }
        request.headers.emplace_back(h.first, h.second);
    }
    request.body = req.body;
    return request;
}

// The body cut short: Content-Length announces `extra` bytes more than are
// sent, then the connection closes.
void sendCut(httplib::Response& res, const std::string& body, size_t extra)
{
    // A body of 100 bytes with extra 64 announces 164 bytes and sends 50. The provider runs after
    // the handler has returned, so it holds its own copy of the body.
    size_t sent = body.size() / 2;
    res.set_content_provider(body.size() + extra, kOctets,
                             [body, sent](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset < sent) {
                                     sink.write(body.data() + offset, sent - offset);
                                     return true;
                                 }
                                 // Reached once the first half is out; false makes cpp-httplib
                                 // give up the response with bytes still owed.
                                 return false;
                             });
}

// Breaks the deflate data in the middle of a gzip stream (its header stays).
std::string damageGzip(std::string bytes)
{
    // Starts after the 10 fixed header bytes and stays clear of the 8 trailer bytes: a 30-byte
    // stream has bytes 10, 13, 16 and 19 changed.
    for (size_t i = 10; i + 8 < bytes.size(); i += 3) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
    return bytes;
}

// Checks each segment between slashes: "/packs/r1.pack" passes, "/packs/../x" fails at its second
// segment. Empty segments, as after a trailing slash, pass.
bool isSafePath(const std::string& path)
{
    if (path.empty() || path[0] != '/') return false;
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string segment = path.substr(start, end - start);
        if (segment == "." || segment == ".." || segment.find('\\') != std::string::npos) return false;
        start = end + 1;
    }
    // A file name handed to the system ends at its first NUL, so the name opened would differ from
    // the one checked.
    return path.find('\0') == std::string::npos;
}

} // namespace

void OpsServer::handlePost(const httplib::Request& req, httplib::Response& res)
{
    OpsRequest request = describe(req);
    rapidjson::Document doc;
    if (unpackage(req.body, request.plain)) {
        doc.Parse(request.plain.c_str(), request.plain.size());
        if (!doc.HasParseError() && doc.IsObject()) {
            request.decoded = true;
            for (const auto& member : doc.GetObject()) {
                std::string key(member.name.GetString(), member.name.GetStringLength());
                // An action that is not a string lands in params and leaves request.action empty,
                // which leads to the 400 below.
                if (key == "action" && member.value.IsString()) {
                    request.action = member.value.GetString();
                } else {
                    request.params.emplace_back(key, valueText(member.value));
                }
            }
        }
    }
    // Recorded even when the body could not be read, so a test still sees the request, with
    // decoded false.
    record(request);
    if (!request.decoded || request.action.empty()) {
        res.status = 400;
        res.set_content("bad request", "text/plain");
        return;
    }

    OpsAnswer answer = pickAnswer(request.action);
    if (answer.delayMs > 0 && !pause(answer.delayMs)) return;
    // The header is replaced before packaging, so a damaged or cut answer carries the wrong action
    // too.
    std::string reply =
        answer.headerAction.empty() ? answer.reply : opsReplaceHeaderAction(answer.reply, answer.headerAction);
    switch (answer.fault) {
    case OpsFault::Timeout:
        pause(kTimeoutWaitMs);
        res.status = 503;
        return;
    case OpsFault::Http500:
        res.status = 500;
        res.set_content("internal error", "text/plain");
        return;
    case OpsFault::EmptyBody: res.set_content("", kOctets); return;
    case OpsFault::BadJson: res.set_content(package("{\"contents\": this is not json"), kOctets); return;
    case OpsFault::DamagedGzip: res.set_content(damageGzip(package(reply)), kOctets); return;
    case OpsFault::CutBody: sendCut(res, package(reply), 64); return;
    case OpsFault::None: break;
    }
    res.set_content(package(reply), kOctets);
}

void OpsServer::handleGet(const httplib::Request& req, httplib::Response& res)
{
    record(describe(req));
    std::string bytes;
    bool found = false;
    OpsFileAnswer answer;
    {
        // Bytes and answer are copied out, so the lock is free again before the disk read and the
        // waits.
        std::lock_guard<std::mutex> lock(m_mutex);
        auto file = m_files.find(req.path);
        if (file != m_files.end()) {
            bytes = file->second;
            found = true;
        }
        auto configured = m_fileAnswers.find(req.path);
        if (configured != m_fileAnswers.end()) answer = configured->second;
    }
    if (!found && !m_options.filesDir.empty() && isSafePath(req.path)) {
        std::ifstream in(m_options.filesDir + req.path, std::ios::binary);
        if (in) {
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            found = true;
        }
    }
    // Checked before found, so a status can be set for a path without bytes. The faults below need
    // bytes; without them the path answers 404.
    if (answer.status != 0) {
        res.status = answer.status;
        res.set_content("status " + std::to_string(answer.status), "text/plain");
        return;
    }
    if (!found) {
        res.status = 404;
        res.set_content("not found", "text/plain");
        return;
    }
    if (answer.fault == OpsFault::Timeout) {
        pause(kTimeoutWaitMs);
        res.status = 503;
        return;
    }
    if (answer.fault == OpsFault::CutBody) {
        sendCut(res, bytes, 1000);
        return;
    }
    if (answer.chunkSize == 0 && answer.chunkDelayMs == 0) {
        res.set_content(bytes, kOctets);
        return;
    }
    // Slow chunks; cpp-httplib asks from the offset a range starts at.
    size_t chunk = answer.chunkSize == 0 ? bytes.size() : answer.chunkSize;
    int delay = answer.chunkDelayMs;
    // The length passed in is what is still to be sent, so 10 bytes with chunk 4 go out as 4, 4
    // and 2. A stop during the pause returns false and ends the transfer.
    res.set_content_provider(bytes.size(), kOctets,
                             [this, bytes, chunk, delay](size_t offset, size_t length, httplib::DataSink& sink) {
                                 if (delay > 0 && !pause(delay)) return false;
                                 size_t n = std::min(chunk, length);
                                 sink.write(bytes.data() + offset, n);
                                 return true;
                             });
}

void OpsServer::addFile(const std::string& path, const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files[path] = bytes;
}

void OpsServer::setFileAnswer(const std::string& path, OpsFileAnswer answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fileAnswers[path] = answer;
}

} // namespace peers
