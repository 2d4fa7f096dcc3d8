#pragma once
// The operations server's request layer: one process-wide object that sends
// every action on the game thread and waits for it. A request is the JSON
// object {"action":..., then the common and the action's own parameters, all
// as JSON strings}, scrambled with the operations key and gzipped
// (TVXOp_HttpClient); the reply is an envelope
//   {"contents":{"header":{"action":A,"result":"ok"|...},"content":{...}|[...]}}
// ("contents" and "header" may each be the JSON text of their object).
//
// An attempt fails on a transfer error, an empty or unpackable reply, an
// envelope that does not parse, or a header action other than the one sent
// (compared without case). Four attempts run in a row; after the fourth
// failure the one-button confirmation dialog offers the request again (with
// the parameters then held) and postRequest returns. Failed attempts are
// logged. An error result ("result" not "ok") is no failure: the action's
// handler gets it.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "System/Operation/TVXOp_Bundle.h"
#include "System/Operation/TVXOp_JsonArray.h"
#include "System/Operation/TVXOp_JsonObject.h"

class TVXOp_HttpClient;
class TVXOp_NoticeEntry;
class TVXOp_ServerEntry;
class TVXOp_UserServer;

class TVXOp_OnlineApi {
public:
    using ReplyCallback = std::function<void()>;
    // code and bundle ("CheckDevice": the upgrade code; "UserLogin": 1 ok, 0 error).
    using BundleCallback = std::function<void(int code, const TVXOp_Bundle& bundle)>;
    // The two lists of new records; they belong to the receiver.
    using ServerListCallback =
        std::function<void(std::vector<TVXOp_ServerEntry*>& servers, std::vector<TVXOp_UserServer*>& latest)>;
    // ok and a text (the error text, or the update pack's URL).
    using AnswerCallback = std::function<void(bool ok, const std::string& text)>;
    // The announcements, new records that belong to the receiver.
    using NoticeCallback = std::function<void(std::vector<TVXOp_NoticeEntry*>& notices)>;

    static constexpr int kAttempts = 4;
    static constexpr const char* kAppId = "1008";
    static constexpr const char* kRetryText = "无法连接至服务器，请检查您的网络连接后再点击[确认]重试";
    static constexpr const char* kServerListRetryText = "获取游戏服务器失败，是否重试？";

    static TVXOp_OnlineApi* getInstance();
    ~TVXOp_OnlineApi();

    // ---- the server ------------------------------------------------------
    // The base address (scheme and host, "http://127.0.0.1" by default) and
    // the port (15703); the host of the desktop run and tests change them.
    static void setServer(const std::string& baseUrl, int port);
    static const std::string& getBaseUrl();
    static int getPort();
    // The request URL: base address + "/op/o.do?encrypt=1".
    static std::string requestUrl();
    // The whole-transfer time-out of one attempt (10 s); tests shorten it.
    void setTimeOutMs(long milliseconds);

    // ---- parameters --------------------------------------------------------
    // Empties the parameters and adds the common ones: "uid" (when logged
    // in), "appid", "deviceid", "channel", "appver", "os".
    void initParams();
    void addParam(const std::string& key, const std::string& value);
    void addParam(const std::string& key, int value);
    const std::vector<std::pair<std::string, std::string>>& params() const { return m_params; }
    // {"action":"<action>","key":"value",...} with keys and values escaped.
    std::string requestBody(const std::string& action) const;

    // ---- requests ----------------------------------------------------------
    void postRequest(const std::string& action, bool expectList, ReplyCallback onReply);
    // One attempt: true when the reply parsed and answers the action.
    bool doPostURL(const std::string& action, bool expectList);
    bool parseJsonString(const std::string& text, bool expectList);
    // True unless the header's "result" is "ok" (without case).
    bool resultIsError() const;

    // The last reply's parts (valid until the next reply): the contents, the
    // header, the content as an object (an empty object when it has none or
    // it is an array) and as an array (null unless a list came).
    const TVXOp_JsonObject& getContents() const;
    const TVXOp_JsonObject& getHeader() const;
    const TVXOp_JsonObject& getContent() const;
    const TVXOp_JsonArray* getContentArray() const { return m_contentArray.get(); }
    const std::string& getReplyAction() const { return m_replyAction; }
    const std::string& getReplyText() const { return m_replyText; }

    // One button when onCancel is empty, else two (TVXOp_Hooks::confirm).
    void confirmDlg(const std::string& text, std::function<void()> onOk, std::function<void()> onCancel);
    // Two buttons; cancelling leaves the game.
    void confirmDlgTwo(const std::string& text, std::function<void()> onOk);

    // ---- actions (TVXOp_OnlineActions.cpp) ---------------------------------
    void checkDevice(BundleCallback onAnswer);
    void userLogin(const std::string& loginType, const std::string& providerUid, const std::string& nickname,
                   int gender, const std::string& headerUrl, BundleCallback onAnswer);
    void getServerList(ServerListCallback onList);
    void selectServer(int serverId, AnswerCallback onAnswer);
    void updateResourceData(int type, int aver, int rver, AnswerCallback onAnswer);
    void getNotice(NoticeCallback onList);

private:
    TVXOp_OnlineApi();
    TVXOp_OnlineApi(const TVXOp_OnlineApi&) = delete;
    TVXOp_OnlineApi& operator=(const TVXOp_OnlineApi&) = delete;
    void freeReply();

    std::string m_replyAction;
    std::string m_replyText;
    std::unique_ptr<TVXOp_JsonObject> m_contents;
    std::unique_ptr<TVXOp_JsonObject> m_header;
    std::unique_ptr<TVXOp_JsonObject> m_contentObject;
    std::unique_ptr<TVXOp_JsonArray> m_contentArray;
    std::vector<std::pair<std::string, std::string>> m_params;
    std::unique_ptr<TVXOp_HttpClient> m_client;
};
