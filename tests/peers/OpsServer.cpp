/*
 * Runs a loopback HTTP server and supplies what its handlers need: answers chosen by action, the
 * XOR and gzip wrapping of bodies, and a record of requests. Answers come from a queue per action,
 * where each is used once, and otherwise from a table filled from a data folder. Starting loads
 * that folder, binds the port and then listens on a separate thread; stopping wakes paused
 * handlers before it joins that thread. Scripts, table, packs and records are shared between
 * threads, and the code here touches them under m_mutex.
 */
#include "OpsServer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <httplib.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Base/Data/SharedConstants.h"
#include "OpsPack.h"
#include "System/Operation/TVXOp_Gzip.h"

namespace peers {

namespace {

const char* const kSelfMark = "{ops_server}";

std::string jsonString(const std::string& text)
{
    rapidjson::Value v(rapidjson::StringRef(text.c_str(), text.size()));
    return opsJsonText(v);
}

// XOR undoes itself, so the same call scrambles and unscrambles. The key position follows the
// byte's index, so it has to run over the whole body at once and not over pieces.
void xorWithKey(std::string& bytes)
{
    const std::string& key = SharedConstants::operationsKey();
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ key[i % key.size()]);
}

bool lowerEqual(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts are needed because std::tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string opsJsonText(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Handles both forms of "contents", an object or a string holding JSON text, and keeps the form it
// found. A reply that does not parse or has no header object comes back unchanged.
std::string opsReplaceHeaderAction(const std::string& reply, const std::string& action)
{
    rapidjson::Document doc;
    doc.Parse(reply.c_str(), reply.size());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("contents")) return reply;
    rapidjson::Value& contents = doc["contents"];
    rapidjson::Document inner;
    rapidjson::Value* target = &contents;
    bool asText = contents.IsString();
    if (asText) {
        inner.Parse(contents.GetString(), contents.GetStringLength());
        if (inner.HasParseError() || !inner.IsObject()) return reply;
        target = &inner;
    }
    if (!target->IsObject() || !target->HasMember("header") || !(*target)["header"].IsObject()) return reply;
    // A new value must live in the allocator of the document that owns the header: `inner` for the
    // text form, `doc` otherwise.
    auto& alloc = asText ? inner.GetAllocator() : doc.GetAllocator();
    rapidjson::Value& header = (*target)["header"];
    // AddMember does not replace an existing name, so the old action is removed first; otherwise
    // the header would hold two.
    header.RemoveMember("action");
    header.AddMember("action", rapidjson::Value(action.c_str(), alloc), alloc);
    // SetString with an allocator copies the text, which is needed because the temporary string is
    // gone after this statement.
    if (asText) contents.SetString(opsJsonText(inner).c_str(), doc.GetAllocator());
    return opsJsonText(doc);
}

namespace {

// Binary mode keeps the bytes exact, which pack contents rely on. An empty file is a success with
// empty output.
bool readWhole(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

// An unknown name returns false and leaves `fault` as it was.
bool opsFaultFromName(const std::string& name, OpsFault& fault)
{
    static const std::pair<const char*, OpsFault> kNames[] = {
        {"bad_json", OpsFault::BadJson}, {"http_500", OpsFault::Http500},         {"cut_body", OpsFault::CutBody},
        {"timeout", OpsFault::Timeout},  {"damaged_gzip", OpsFault::DamagedGzip}, {"empty_body", OpsFault::EmptyBody},
    };
    for (const auto& entry : kNames) {
        if (name == entry.first) {
            fault = entry.second;
            return true;
        }
    }
    return false;
}

// ---- Answers ------------------------------------------------------------------

OpsAnswer OpsAnswer::envelope(const std::string& action, const std::string& result, const std::string& contentJson,
                              const std::string& extraMembers)
{
    // Action and result are plain text and get quoted here, while contentJson and extraMembers are
    // pasted in as JSON. With content {"x":1} and extra "n":2, the contents read
    // {"header":{...},"content":{"x":1},"n":2}. Empty strings leave their part out.
    std::string contents = "{\"header\":{\"action\":" + jsonString(action) + ",\"result\":" + jsonString(result) + "}";
    if (!contentJson.empty()) contents += ",\"content\":" + contentJson;
    if (!extraMembers.empty()) contents += "," + extraMembers;
    contents += "}";
    return raw("{\"contents\":" + contents + "}");
}

OpsAnswer OpsAnswer::ok(const std::string& action, const std::string& contentJson, const std::string& extraMembers)
{
    return envelope(action, "ok", contentJson, extraMembers);
}

OpsAnswer OpsAnswer::raw(const std::string& replyJson)
{
    OpsAnswer answer;
    answer.reply = replyJson;
    return answer;
}

OpsAnswer OpsAnswer::faulty(OpsFault fault)
{
    OpsAnswer answer;
    answer.fault = fault;
    return answer;
}

// Names match without regard to case, as HTTP header names do, and the first match wins. An absent
// header and an empty one both give "".
std::string OpsRequest::header(const std::string& name) const
{
    for (const auto& h : headers) {
        if (lowerEqual(h.first, name)) return h.second;
    }
    return "";
}

// Unlike header names, keys must match exactly.
std::string OpsRequest::param(const std::string& key) const
{
    for (const auto& p : params) {
        if (p.first == key) return p.second;
    }
    return "";
}

// ---- Packaging ------------------------------------------------------------------

std::string OpsServer::package(const std::string& plain)
{
    // Scrambling comes before compression, and unpackage goes the other way round: inflate first,
    // then XOR.
    std::string scrambled = plain;
    xorWithKey(scrambled);
    std::string out;
    TVXOp_Gzip::gzip(scrambled.data(), scrambled.size(), out);
    return out;
}

bool OpsServer::unpackage(const std::string& body, std::string& plain)
{
    // cpp-httplib already inflates a body sent with "Content-Encoding: gzip";
    // one that still carries the gzip magic is inflated here.
    plain = body;
    if (body.size() >= 2 && static_cast<unsigned char>(body[0]) == 0x1f &&
        static_cast<unsigned char>(body[1]) == 0x8b) {
        if (!TVXOp_Gzip::gunzip(body.data(), body.size(), plain)) return false;
    }
    // Checked after inflating, so a gzip stream that holds nothing is refused just like an empty
    // body.
    if (plain.empty()) return false;
    xorWithKey(plain);
    return true;
}

// ---- Life cycle ---------------------------------------------------------------------

OpsServer::OpsServer() : OpsServer(Options()) {}

OpsServer::OpsServer(Options options) : m_options(std::move(options)) {}

OpsServer::~OpsServer()
{
    stop();
}

std::string OpsServer::baseUrl() const
{
    return "http://" + m_options.host + ":" + std::to_string(m_port);
}

// Calling it while the server exists succeeds and changes nothing. A failed start leaves m_server
// empty, so it can be tried again.
bool OpsServer::start(std::string* error)
{
    if (m_server) return true;
    if (m_options.host != "127.0.0.1") {
        if (error) *error = "the operations server listens on 127.0.0.1 only";
        return false;
    }
    // Runs before the server is created, so a bad data folder fails with no listener to take down.
    if (!m_options.dataDir.empty() && !loadDataDir(m_options.dataDir, error)) return false;
    // Clears the flag of an earlier stop; otherwise each pause after a restart would end at once.
    m_stopping = false;
    m_server = std::make_unique<httplib::Server>();
    m_server->Post("/op/o.do", [this](const httplib::Request& req, httplib::Response& res) { handlePost(req, res); });
    m_server->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { handleGet(req, res); });
    int port = 0;
    // Port 0 lets the system choose a free port. The real one ends up in m_port, which baseUrl
    // reports.
    if (m_options.port == 0) {
        port = m_server->bind_to_any_port(m_options.host.c_str());
    } else if (m_server->bind_to_port(m_options.host.c_str(), m_options.port)) {
        port = m_options.port;
    }
    if (port <= 0) {
        if (error) *error = "cannot listen on " + m_options.host + ":" + std::to_string(m_options.port);
        m_server.reset();
        return false;
    }
    // Set before the listener thread starts, because pickAnswer puts the port into the URLs it
    // hands out.
    m_port = static_cast<uint16_t>(port);
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() acts only on a running listener: wait until it runs.
    for (int i = 0; i < 5000 && !m_server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// Does nothing when the server is not running, so the destructor may call it after an explicit
// stop.
void OpsServer::stop()
{
    if (!m_server) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex so that a handler in pause cannot test the flag, miss the notify and
        // then sleep its full time.
        m_stopping = true;
    }
    m_cond.notify_all();
    m_server->stop();
    // The thread works on m_server, so it has to end before the server is destroyed.
    if (m_thread.joinable()) m_thread.join();
    m_server.reset();
}

// Returns true when the full time has passed and false when the server is stopping. The wait
// releases m_mutex, so other requests go on meanwhile.
bool OpsServer::pause(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return !m_cond.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping.load(); });
}

// ---- Answers by action ------------------------------------------------------------

void OpsServer::script(const std::string& action, OpsAnswer answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Answers queue up per action and are used in the order they were added.
    m_scripts[action].push_back(std::move(answer));
}

// A scripted answer comes first and is consumed, then the data answer, which is copied and can be
// used again. An action with neither gets an ordinary envelope with the result "error".
OpsAnswer OpsServer::pickAnswer(const std::string& action)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto script = m_scripts.find(action);
    if (script != m_scripts.end() && !script->second.empty()) {
        OpsAnswer answer = std::move(script->second.front());
        script->second.pop_front();
        return answer;
    }
    auto data = m_dataAnswers.find(action);
    if (data != m_dataAnswers.end()) {
        // "{ops_server}" in an answer file names this server (its port is
        // known only once it listens), for the URLs it hands out.
        OpsAnswer answer = data->second;
        const std::string self = "http://" + m_options.host + ":" + std::to_string(m_port);
        // The search goes on behind the inserted URL, so text just put in is not scanned again.
        for (size_t at = answer.reply.find(kSelfMark); at != std::string::npos;
             at = answer.reply.find(kSelfMark, at + self.size()))
            answer.reply.replace(at, std::strlen(kSelfMark), self);
        return answer;
    }
    return OpsAnswer::envelope(action, "error", "{\"error\":" + jsonString("no answer for " + action) + "}");
}

// The file name without ".json" is the action, so "login.json" answers "login". Answers and packs
// are gathered locally and merged only when all have loaded, so a failed load changes nothing.
bool OpsServer::loadDataDir(const std::string& dir, std::string* error)
{
    DIR* listing = opendir(dir.c_str());
    if (!listing) {
        if (error) *error = "cannot read the answer folder " + dir;
        return false;
    }
    std::map<std::string, OpsAnswer> answers;
    bool ok = true;
    while (dirent* entry = readdir(listing)) {
        std::string name = entry->d_name;
        const std::string suffix = ".json";
        // The "<=" also skips a file named just ".json", which would give an empty action.
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        std::string action = name.substr(0, name.size() - suffix.size());
        std::string text;
        rapidjson::Document doc;
        if (readWhole(dir + "/" + name, text)) doc.Parse(text.c_str(), text.size());
        // An unreadable file leaves `text` empty, so it is reported here together with bad JSON.
        if (text.empty() || doc.HasParseError() || !doc.IsObject()) {
            if (error) *error = dir + "/" + name + ": not a JSON object";
            ok = false;
            break;
        }
        OpsAnswer answer;
        // "_server" holds settings for this server, such as {"fault":"timeout","delay_ms":200}.
        auto server = doc.FindMember("_server");
        if (server != doc.MemberEnd()) {
            const rapidjson::Value& meta = server->value;
            // The last condition also stores the fault in the answer. Only an unknown fault name
            // is an error; a fault that is not a string is ignored.
            if (meta.IsObject() && meta.HasMember("fault") && meta["fault"].IsString() &&
                !opsFaultFromName(meta["fault"].GetString(), answer.fault)) {
                if (error) *error = dir + "/" + name + ": unknown fault \"" + meta["fault"].GetString() + "\"";
                ok = false;
                break;
            }
            if (meta.IsObject() && meta.HasMember("delay_ms") && meta["delay_ms"].IsInt()) {
                answer.delayMs = meta["delay_ms"].GetInt();
            }
            // Keeps the settings out of the reply. `meta` refers into this member, so it must not
            // be used after the removal.
            doc.RemoveMember("_server");
        }
        answer.reply = opsJsonText(doc);
        answers[action] = answer;
    }
    // Errors in the loop break instead of returning so that the listing is closed on each path.
    closedir(listing);
    if (!ok) return false;
    std::map<std::string, std::string> packs;
    if (!loadPacks(dir + "/packs", packs, error)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : answers) m_dataAnswers[entry.first] = std::move(entry.second);
    for (auto& entry : packs) m_files[entry.first] = std::move(entry.second);
    return true;
}

// Builds one pack per subfolder: files under "packs/a" are served as "/packs/a.pack". A missing
// folder is no error and gives no packs.
bool OpsServer::loadPacks(const std::string& dir, std::map<std::string, std::string>& packs, std::string* error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return true;
    for (const fs::directory_entry& pack : fs::directory_iterator(dir, ec)) {
        if (!pack.is_directory()) continue;
        PackPlan plan;
        std::vector<std::string> names;
        // increment(ec) reports a failure through `ec` where "++" would throw, and the loop
        // condition then ends the walk.
        for (auto it = fs::recursive_directory_iterator(pack.path(), ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file()) names.push_back(fs::relative(it->path(), pack.path(), ec).generic_string());
        // Sorting fixes the order of entries and offsets, whatever order the file system lists
        // them in.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            PackFile file;
            file.name = name;
            if (!readWhole((pack.path() / name).string(), file.data)) {
                if (error) *error = "cannot read " + (pack.path() / name).string();
                return false;
            }
            plan.files.push_back(std::move(file));
        }
        // The plan keeps its default version numbers, so packs built from folders carry aver 1 and
        // rver 2.
        packs["/packs/" + pack.path().filename().string() + ".pack"] = buildPack(plan);
    }
    return true;
}

// ---- Records ------------------------------------------------------------------------------

void OpsServer::record(const OpsRequest& request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.push_back(request);
}

// Returns a copy, so a test can go through it while the server records more.
std::vector<OpsRequest> OpsServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

size_t OpsServer::requestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

void OpsServer::clearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

} // namespace peers
