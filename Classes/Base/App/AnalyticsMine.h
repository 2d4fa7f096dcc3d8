#pragma once
// The game's facade over the analytics kit: starts it once with the game's
// application key and channel, keeps its per-frame pump running and forwards
// sessions, events, page views, payments, purchases, levels and bonuses.
//
// Game thread only.

#include <map>
#include <string>

class AnalyticsMine {
public:
    // First call: schedules the kit's pump every frame and starts the kit with
    // ConfigData::umeng_appkey and CDevInfo::getChannel().
    static AnalyticsMine* sharedAnalytics();
    static void purge();

    void unloadPlugin();
    void startSession();
    // end true: the kit's end(); false: the application entered the background.
    void stopSession(bool end);

    void onEvent(const std::string& id, const std::string& label);
    void onEvent(const std::string& id, const std::map<std::string, std::string>& attributes, int counter);
    void onEvent(const std::string& id, const std::string& label, int counter);

    void beginScene(const std::string& name);
    void endScene(const std::string& name);

    void pay(double cash, double coin);
    void pay(double cash, const std::string& item, int amount, double price);
    void buy(const std::string& item, int amount, double price);
    void use(const std::string& item, int amount, double price);

    void startLevel(const std::string& name);
    void finishLevel(const std::string& name);
    void failLevel(const std::string& name);

    void bonus(double coin, int source);
    void bonus(const std::string& item, int amount, double price, int source);

private:
    AnalyticsMine() = default;
};
