/*
 * Builds, sends and unpacks the requests to the operations server. An action calls initParams,
 * adds its own parameters and calls postRequest; doPostURL joins them into the body, sends it and
 * has parseJsonString split the reply into the members that the action's callback reads. The
 * parameters and the reply parts are shared between actions, so a callback has to read what it
 * needs before it starts another request.
 */
#include "System/Operation/TVXOp_OnlineApi.h"

#include <cstdio>
#include <memory>

#include "System/Operation/TVXOp_Hooks.h"
#include "System/Operation/TVXOp_HttpClient.h"
#include "System/Operation/TVXOp_SDK.h"
#include "System/Operation/TVXOp_Utils.h"
#include "engine/platform/Log.h"

namespace {

// The address and port live outside the object, so the static functions can use them without
// creating the instance.
std::string g_baseUrl = "http://127.0.0.1";
int g_port = 15703;

// Stands in for a missing reply part, so the getters can return a reference and callers read their
// default values instead of testing for null.
const TVXOp_JsonObject& emptyObject()
{
    static const TVXOp_JsonObject empty("{}");
    return empty;
}

// A JSON string literal of the text: quotation marks, backslashes and control
// characters escaped, every other byte as it stands (UTF-8 passes through).
void appendJsonString(std::string& out, const std::string& text)
{
    out += '"';
    // The bytes must be unsigned: as negative values, UTF-8 bytes would pass the test for control
    // characters below and be escaped.
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

} // namespace

TVXOp_OnlineApi* TVXOp_OnlineApi::getInstance()
{
    static TVXOp_OnlineApi instance;
    return &instance;
}

TVXOp_OnlineApi::TVXOp_OnlineApi() : m_client(std::make_unique<TVXOp_HttpClient>()) {}

// Defined here because the client's type is only declared in the header, and unique_ptr needs the
// complete type to delete it.
TVXOp_OnlineApi::~TVXOp_OnlineApi() = default;

void TVXOp_OnlineApi::setServer(const std::string& baseUrl, int port)
{
    g_baseUrl = baseUrl;
    g_port = port;
}

const std::string& TVXOp_OnlineApi::getBaseUrl()
{
    return g_baseUrl;
}

int TVXOp_OnlineApi::getPort()
{
    return g_port;
}

std::string TVXOp_OnlineApi::requestUrl()
{
    // The port is not part of the address; doPostURL passes it to the client separately.
    return g_baseUrl + "/op/o.do?encrypt=1";
}

void TVXOp_OnlineApi::setTimeOutMs(long milliseconds)
{
    m_client->setTimeOutMs(milliseconds);
}

// ---- parameters -------------------------------------------------------------------

void TVXOp_OnlineApi::initParams()
{
    // This drops the previous action's parameters, so an action must call initParams before it
    // adds its own.
    m_params.clear();
    // Before login the uid is empty and is left out of the request altogether.
    const std::string uid = TVXOp_SDK::getUId();
    if (!uid.empty()) addParam("uid", uid);
    addParam("appid", kAppId);
    addParam("deviceid", TVXOp_Utils::getDeviceId());
    addParam("channel", TVXOp_SDK::getChannel());
    addParam("appver", TVXOp_Utils::getAppVer());
    addParam("os", TVXOp_Utils::getOS());
}

void TVXOp_OnlineApi::addParam(const std::string& key, const std::string& value)
{
    m_params.emplace_back(key, value);
}

void TVXOp_OnlineApi::addParam(const std::string& key, int value)
{
    addParam(key, std::to_string(value));
}

// The action comes first and the parameters follow in the order they were added. Numbers were
// turned into text by addParam, so a server id of 5 is sent as "id":"5".
std::string TVXOp_OnlineApi::requestBody(const std::string& action) const
{
    std::string body = "{\"action\":";
    appendJsonString(body, action);
    for (const auto& param : m_params) {
        body += ',';
        appendJsonString(body, param.first);
        body += ':';
        appendJsonString(body, param.second);
    }
    body += '}';
    return body;
}

// ---- requests -----------------------------------------------------------------------

void TVXOp_OnlineApi::postRequest(const std::string& action, bool expectList, ReplyCallback onReply)
{
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (doPostURL(action, expectList)) {
            // The callback may post another request, which replaces the reply parts, so nothing
            // here reads them after it.
            if (onReply) onReply();
            return;
        }
        engine::logError("TVXOp_OnlineApi: %s failed (attempt %d of %d)", action.c_str(), attempt, kAttempts);
    }
    // The retry keeps the parameters held now: no other request runs until
    // the player answers.
    confirmDlg(kRetryText, [this, action, expectList, onReply] { postRequest(action, expectList, onReply); }, {});
}

bool TVXOp_OnlineApi::doPostURL(const std::string& action, bool expectList)
{
    const std::string body = requestBody(action);
    unsigned char* reply = nullptr;
    int replyLength = 0;
    if (!m_client->sendRequest(requestUrl(), g_port, reinterpret_cast<const unsigned char*>(body.data()),
                               static_cast<int>(body.size()), reply, replyLength)) {
        return false;
    }
    // The reply buffer now belongs to this function; the holder frees it on each return below.
    std::unique_ptr<unsigned char[]> held(reply);
    const std::string text(reinterpret_cast<const char*>(reply));
    if (text.empty()) return false;
    // Stored before parsing, so getReplyText also gives the text of a reply that then fails to
    // parse.
    m_replyText = text;
    if (!parseJsonString(text, expectList)) return false;
    return TVXOp_Utils::isEqual(m_replyAction, action, false);
}

void TVXOp_OnlineApi::freeReply()
{
    m_contents.reset();
    m_header.reset();
    m_contentObject.reset();
    m_contentArray.reset();
    m_replyAction.clear();
}

bool TVXOp_OnlineApi::parseJsonString(const std::string& text, bool expectList)
{
    TVXOp_JsonObject reply(text);
    if (reply.HasParseError()) return false;
    // An object member reads as its JSON text, a string member as itself.
    const std::string contentsText = reply.getString("contents", "");
    if (contentsText.empty()) return false;
    // The old parts go only once the new envelope has contents, so an attempt that fails earlier
    // leaves the last reply in place. From here on, references from the getters to the old parts
    // are invalid.
    freeReply();
    // Each part is parsed into a local and stored only on success, so a non-null member has been
    // parsed.
    auto contents = std::make_unique<TVXOp_JsonObject>();
    if (!contents->parse(contentsText)) return false;
    m_contents = std::move(contents);

    auto header = std::make_unique<TVXOp_JsonObject>();
    if (!header->parse(m_contents->getString("header", ""))) return false;
    // The header must be stored before the content is read, since resultIsError below looks at it.
    m_header = std::move(header);
    m_replyAction = m_header->getString("action", "");

    const std::string content = m_contents->getString("content", "");
    // A reply may consist of its header alone; getContent then gives the empty object and
    // getContentArray null.
    if (content.empty()) return true;
    // An error reply to a list action is parsed as an object, not an array, so its fields can be
    // read through getContent.
    if (expectList && !resultIsError()) {
        auto array = std::make_unique<TVXOp_JsonArray>();
        if (!array->parse(content)) return false;
        m_contentArray = std::move(array);
    } else {
        auto object = std::make_unique<TVXOp_JsonObject>();
        if (!object->parse(content)) return false;
        m_contentObject = std::move(object);
    }
    return true;
}

bool TVXOp_OnlineApi::resultIsError() const
{
    // Without a header, as before the first reply, the result counts as an error.
    if (!m_header) return true;
    return !TVXOp_Utils::isEqual(m_header->getString("result", ""), "ok", false);
}

const TVXOp_JsonObject& TVXOp_OnlineApi::getContents() const
{
    return m_contents ? *m_contents : emptyObject();
}

const TVXOp_JsonObject& TVXOp_OnlineApi::getHeader() const
{
    return m_header ? *m_header : emptyObject();
}

const TVXOp_JsonObject& TVXOp_OnlineApi::getContent() const
{
    return m_contentObject ? *m_contentObject : emptyObject();
}

void TVXOp_OnlineApi::confirmDlg(const std::string& text, std::function<void()> onOk, std::function<void()> onCancel)
{
    const auto& confirm = TVXOp_Hooks::get().confirm;
    // Without a confirm hook neither callback runs, so a request that used up its attempts ends
    // unanswered.
    if (confirm) confirm(text, std::move(onOk), std::move(onCancel));
}

void TVXOp_OnlineApi::confirmDlgTwo(const std::string& text, std::function<void()> onOk)
{
    confirmDlg(text, std::move(onOk), [] {
        // The hook is looked up when the player cancels, not when the dialog opens.
        const auto& exitGame = TVXOp_Hooks::get().exitGame;
        if (exitGame) exitGame();
    });
}
