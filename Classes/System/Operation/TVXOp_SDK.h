#pragma once
// The operations SDK's only face to the game: the start-up chain (device
// check, login and server choice, resource and game-data updates,
// announcements, then the start callback with the game server and the
// account), payment, local notices and the role report to the Java side,
// and getters over the SDK's state. Static operations; game thread only.

#include <functional>
#include <string>
#include <vector>

class TVXOp_SDK {
public:
    // The game server's address and port, the operations user id, the
    // nickname, the icon URL and the gender.
    using StartCallback = std::function<void(const std::string& ip, int port, const std::string& uid,
                                             const std::string& nickname, const std::string& iconUrl, int gender)>;

    // Stores the application id and the channel, then runs the chain; a
    // second call runs a second chain with its own callback.
    static void init(const std::string& appId, const std::string& channel, StartCallback onStart);
    // The device and version check; next runs only when no upgrade is due.
    static void checkDevice(std::function<void()> next);

    // Hands a payment to the Java side with the player's account id, display
    // name and grade; onResult(code, text) runs later on the game thread:
    // 1000 paid (text: the provider's order id), 1001 failed, 1002 cancelled.
    static void pay(const std::string& chargeId, const std::string& chargeText, int money, const std::string& orderId,
                    std::function<void(int, const std::string&)> onResult);
    // While the setting "setting_push" (default true) is on, schedules a local
    // notice at `time` (seconds since the epoch) under the name's push id.
    static void showPush(const std::string& name, const std::string& title, const std::string& message, int time);
    // Cancels the local notice of a name, whatever the notice setting holds.
    static void cancelPush(const std::string& name);
    static void clearAllPush();
    static void uploadGameRole();
    static void showNotice();
    static bool bShowNotice();
    // The device clock in whole seconds.
    static int getNetworktime();

    static std::string getAppId();
    // The channel given to the SDK at start-up ("" until then).
    static std::string getChannel();
    static std::string getUId();
    static std::string getLoginTypeName();
    static std::string getChargeInfo() { return ""; }
    static std::vector<std::string> getUpdatedFileList();
    // Writable path + "Dremal/resources", created when missing.
    static std::string getResourceDir();

    // Push id of a notice name: its bytes (0..255 each) summed.
    static int pushId(const std::string& name);

    static constexpr const char* kCheckingText = "正在检查版本...";
    static constexpr const char* kNoticeText = "正在同步公告信息...";

private:
    static std::string s_appId;
    static std::string s_channel;
};
