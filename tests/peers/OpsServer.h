#pragma once
// Local operations server for tests and the desktop run (HTTP over
// cpp-httplib, loopback only). See OPS_SERVER.md for the protocol it speaks,
// its answer files and its faults.
//
// POST "/op/o.do?encrypt=1": the body is gunzipped, unscrambled with the
// shared operations key and parsed; the request is recorded (action,
// parameters in order, headers) and answered per action: from the test's
// script, then from the action's answer file, then with an error result.
// GET serves packs and images from a folder or from registered bytes, with
// "Range: bytes=N-" answered 206, optionally in slow chunks.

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

#include <rapidjson/document.h>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace peers {

// What goes wrong with one answer.
enum class OpsFault {
    None,
    BadJson,     // the packaged body is not JSON
    Http500,     // status 500, a short plain body
    CutBody,     // Content-Length past the bytes sent, then the connection closes
    Timeout,     // no answer until the client gives up (or the server stops)
    DamagedGzip, // the gzip stream is broken in its middle
    EmptyBody,   // status 200 with no bytes
};

// Fault of a name in answer files ("bad_json", "http_500", "cut_body",
// "timeout", "damaged_gzip", "empty_body"); false for an unknown name.
bool opsFaultFromName(const std::string& name, OpsFault& fault);

// Compact JSON text of a value.
std::string opsJsonText(const rapidjson::Value& value);
// The reply with header "action" replaced ("contents" an object or its
// text); the reply unchanged when it has no such header.
std::string opsReplaceHeaderAction(const std::string& reply, const std::string& action);

struct OpsAnswer {
    std::string reply; // the reply JSON as sent before packaging
    OpsFault fault = OpsFault::None;
    int delayMs = 0;          // wait before answering
    std::string headerAction; // when set, replaces header "action" (a wrong-action answer)

    // {"contents":{"header":{"action":A,"result":R},"content":C[,extra members]}};
    // `contentJson` "" leaves "content" out; `extraMembers` is JSON text of
    // further members of "contents" without braces (such as "\"myserver\":[]").
    static OpsAnswer envelope(const std::string& action, const std::string& result, const std::string& contentJson,
                              const std::string& extraMembers = "");
    static OpsAnswer ok(const std::string& action, const std::string& contentJson,
                        const std::string& extraMembers = "");
    static OpsAnswer raw(const std::string& replyJson);
    static OpsAnswer faulty(OpsFault fault);

    OpsAnswer& after(int ms)
    {
        delayMs = ms;
        return *this;
    }
    OpsAnswer& withHeaderAction(const std::string& action)
    {
        headerAction = action;
        return *this;
    }
};

// One request as the server read it.
struct OpsRequest {
    std::string method; // "POST" or "GET"
    std::string target; // path and query as sent (still escaped)
    std::string path;   // decoded path
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // POST body as received (after HTTP-level decoding)
    std::string plain; // unscrambled JSON text of a POST
    bool decoded = false;
    std::string action;
    std::vector<std::pair<std::string, std::string>> params; // every member but "action", in order

    std::string header(const std::string& name) const; // "" when absent (name compared without case)
    std::string param(const std::string& key) const;   // "" when absent
};

// What a GET answers for one path.
struct OpsFileAnswer {
    int status = 0;                  // 0: 200/206 from the bytes; else this status with no body
    OpsFault fault = OpsFault::None; // CutBody and Timeout apply to GETs
    size_t chunkSize = 0;            // 0: one piece
    int chunkDelayMs = 0;            // pause before each chunk
};

class OpsServer {
public:
    struct Options {
        std::string host = "127.0.0.1"; // loopback only
        uint16_t port = 0;              // 0 picks a free port
        std::string dataDir;            // answer files; "" for none
        std::string filesDir;           // GET files; "" for none
    };

    OpsServer();
    explicit OpsServer(Options options);
    ~OpsServer();
    OpsServer(const OpsServer&) = delete;
    OpsServer& operator=(const OpsServer&) = delete;

    bool start(std::string* error = nullptr);
    // Releases every waiting answer, stops listening and joins the thread.
    void stop();
    uint16_t port() const { return m_port; }
    const std::string& host() const { return m_options.host; }
    std::string baseUrl() const; // "http://127.0.0.1:<port>"

    // One-shot answers per action, used in order.
    void script(const std::string& action, OpsAnswer answer);
    // Reads "<Action>.json" answer files; false with a message on a bad file.
    // "{ops_server}" in an answer stands for this server's base URL. Each
    // folder "packs/NAME/" becomes an update pack of its files (named by
    // their paths below it), served at "/packs/NAME.pack".
    bool loadDataDir(const std::string& dir, std::string* error);

    // GET bytes for a decoded path ("/packs/r1.pack"); registered bytes win
    // over the files folder.
    void addFile(const std::string& path, const std::string& bytes);
    void setFileAnswer(const std::string& path, OpsFileAnswer answer);

    std::vector<OpsRequest> requests() const;
    size_t requestCount() const;
    void clearRequests();

    // Packaging of the protocol: scramble with the shared key, then gzip; and back.
    static std::string package(const std::string& plain);
    static bool unpackage(const std::string& body, std::string& plain);

private:
    void handlePost(const httplib::Request& req, httplib::Response& res);
    void handleGet(const httplib::Request& req, httplib::Response& res);
    void record(const OpsRequest& request);
    OpsAnswer pickAnswer(const std::string& action);
    static bool loadPacks(const std::string& dir, std::map<std::string, std::string>& packs, std::string* error);
    // Sleeps up to ms; false when the server stops meanwhile.
    bool pause(int ms);

    Options m_options;
    uint16_t m_port = 0;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};

    mutable std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<OpsRequest> m_requests;
    std::map<std::string, std::deque<OpsAnswer>> m_scripts;
    std::map<std::string, OpsAnswer> m_dataAnswers;
    std::map<std::string, std::string> m_files;
    std::map<std::string, OpsFileAnswer> m_fileAnswers;
};

} // namespace peers
