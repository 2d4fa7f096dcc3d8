// The actions of the operations server: each builds its parameters, posts,
// and turns the reply into its answer.
#include <memory>

#include "Base/Data/Tables/ConfigData.h"
#include "System/Operation/TVXOp_EntryList.h"
#include "System/Operation/TVXOp_NoticeEntry.h"
#include "System/Operation/TVXOp_OnlineApi.h"
#include "System/Operation/TVXOp_ServerEntry.h"
#include "System/Operation/TVXOp_UserServer.h"
#include "System/Operation/TVXOp_Utils.h"

// Asks the server about this device and answers with the content's upgrade code, 0 when it has
// none. The bundle carries a uid and login type only if the server sent a non-empty uid, and an
// address and version only for code 1, so the receiver has to check the code before it reads
// those. A reply without content reads as the empty object and gives code 0 with an empty bundle.
void TVXOp_OnlineApi::checkDevice(BundleCallback onAnswer)
{
    initParams();
    addParam("appvercode", TVXOp_Utils::getAppVerCode());
    addParam("pkg", TVXOp_Utils::getPackageName());
    postRequest("CheckDevice", false, [this, onAnswer] {
        const TVXOp_JsonObject& content = getContent();
        TVXOp_Bundle bundle;
        const std::string uid = content.getString("uid", "");
        if (!uid.empty()) {
            bundle.putString("uid", uid);
            bundle.putString("logintype", content.getString("logintype", ""));
        }
        const int upgrade = content.getInt("upgrade", 0);
        if (upgrade == 1) {
            bundle.putString("url", content.getString("upgradeurl", ""));
            bundle.putString("vercode", std::to_string(content.getInt("lastappver", 0)));
        }
        if (onAnswer) onAnswer(upgrade, bundle);
    });
}

void TVXOp_OnlineApi::userLogin(const std::string& loginType, const std::string& providerUid,
                                const std::string& nickname, int gender, const std::string& headerUrl,
                                BundleCallback onAnswer)
{
    initParams();
    addParam("logintype", loginType);
    addParam("pkg", TVXOp_Utils::getPackageName());
    // Empty provider fields are left out of the request instead of being sent as empty strings;
    // the gender is sent in each case.
    if (!providerUid.empty()) addParam("uid_3rd", providerUid);
    if (!nickname.empty()) addParam("nickname", nickname);
    addParam("gender", gender);
    if (!headerUrl.empty()) addParam("headerurl", headerUrl);
    postRequest("UserLogin", false, [this, onAnswer] {
        TVXOp_Bundle bundle;
        const bool ok = !resultIsError();
        if (ok) {
            const TVXOp_JsonObject& content = getContent();
            bundle.putString("uid", content.getString("uid", ""));
            bundle.putString("thirduid", content.getString("uid_3rd", ""));
            bundle.putString("nickname", content.getString("nickname", ""));
            bundle.putString("logintype", content.getString("logintype", ""));
            bundle.putString("usericon", content.getString("headerurl", ""));
        }
        // An error result answers 0 with an empty bundle, so the receiver must test the code
        // before using the fields.
        if (onAnswer) onAnswer(ok ? 1 : 0, bundle);
    });
}

void TVXOp_OnlineApi::getServerList(ServerListCallback onList)
{
    initParams();
    postRequest("GetServerList", true, [this, onList] {
        // The retry starts the whole action again, including initParams, unlike the retry in
        // postRequest, which sends the parameters it already holds. Declining it leaves the game
        // through confirmDlgTwo.
        auto retry = [this, onList] { confirmDlgTwo(kServerListRetryText, [this, onList] { getServerList(onList); }); };
        if (resultIsError()) return retry();
        std::vector<TVXOp_ServerEntry*> servers;
        std::vector<TVXOp_UserServer*> latest;
        const std::string mine = getContents().getString("myserver", "");
        std::unique_ptr<TVXOp_JsonArray> latestArray;
        // The player's own servers come as JSON text in the contents, beside the content array.
        // Empty text or "[]" means there are none, and the parser below then gets a null second
        // array.
        if (!mine.empty() && mine != "[]") {
            latestArray = std::make_unique<TVXOp_JsonArray>();
            if (!latestArray->parse(mine)) return retry();
        }
        if (!TVXOp_ServerEntry::parseJsonArray(getContentArray(), latestArray.get(), servers, latest)) {
            // A failed parse can leave records in either list; they are deleted here because the
            // retry fills new lists.
            TVXOp_clearEntries(servers);
            TVXOp_clearEntries(latest);
            return retry();
        }
        // The receiver takes over the records of both lists; without a receiver they have to be
        // deleted here.
        if (onList) {
            onList(servers, latest);
        } else {
            TVXOp_clearEntries(servers);
            TVXOp_clearEntries(latest);
        }
    });
}

void TVXOp_OnlineApi::selectServer(int serverId, AnswerCallback onAnswer)
{
    initParams();
    addParam("id", serverId);
    postRequest("SelectServer", false, [this, onAnswer] {
        const bool ok = !resultIsError();
        // An error result's content is parsed as an object, which is why the server's error text
        // can be read here; the default text stands in when it has none.
        const std::string error = ok ? "" : getContent().getString("error", "选择服务器失败!");
        if (onAnswer) onAnswer(ok, error);
    });
}

void TVXOp_OnlineApi::updateResourceData(int type, int aver, int rver, AnswerCallback onAnswer)
{
    // The debug switch answers at once with "no pack" and sends nothing, so the callback runs
    // before any parameters are touched.
    if (ConfigData::dbg_disable_res_update) {
        if (onAnswer) onAnswer(false, "");
        return;
    }
    initParams();
    addParam("type", type);
    addParam("aver", aver);
    addParam("rver", rver);
    postRequest("GetResource", false, [this, onAnswer] {
        const bool result = !resultIsError();
        const std::string url = result ? getContent().getString("url", "") : "";
        // Success needs both an ok result and a non-empty address: an ok reply without "url"
        // answers false with an empty text, the same as an error result.
        if (onAnswer) onAnswer(result && !url.empty(), url);
    });
}

void TVXOp_OnlineApi::getNotice(NoticeCallback onList)
{
    initParams();
    postRequest("GetAnnounce", true, [this, onList] {
        std::vector<TVXOp_NoticeEntry*> notices;
        // An error result is not retried here; it gives an empty list, as does a missing array, so
        // the receiver is still called and can go on.
        if (!resultIsError()) TVXOp_NoticeEntry::ParseJsonArray(getContentArray(), notices);
        if (onList) {
            // The list is passed by reference so that the receiver can swap the records out; they
            // are not deleted here afterwards.
            onList(notices);
        } else {
            TVXOp_clearEntries(notices);
        }
    });
}
