#pragma once
// The operations SDK facade. First version: the resource directory, the
// channel, local notices and the payment hand-off.

#include <functional>
#include <string>

class TVXOp_SDK {
public:
    // Writable path + "Dremal/resources", created when missing.
    static std::string getResourceDir();
    // The channel given to the SDK at start-up ("" until then).
    static std::string getChannel();
    static std::string getAppId();
    // The display name of the account's stored login type.
    static std::string getLoginTypeName();

    // While the setting "setting_push" (default true) is on, schedules a local
    // notice at `time` (seconds since the epoch); its id is the sum of the
    // name's bytes.
    static void showPush(const std::string& name, const std::string& title, const std::string& message, int time);
    // Cancels the local notice of a name (its byte-sum id), whatever the
    // notice setting holds.
    static void cancelPush(const std::string& name);

    // Hands a payment to the Java side; onResult(code, text) runs later on the
    // game thread: 1000 paid (text: the provider's order id), 1001 failed,
    // 1002 cancelled.
    static void pay(const std::string& chargeId, const std::string& chargeText, int money, const std::string& orderId,
                    std::function<void(int, const std::string&)> onResult);

    // Push id of a notice name: its bytes (0..255 each) summed.
    static int pushId(const std::string& name);

private:
    static std::string s_appId;
    static std::string s_channel;
};
