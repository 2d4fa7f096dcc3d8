/*
 * Forwards the game's analytics calls to the static functions of the Umeng kit; the shared object
 * holds no data and exists so that the first access can start the kit. That access schedules the
 * per-frame pump, then reads the channel hook and the application key and starts the kit with
 * them. Both values are read only at that moment, so the configuration must be loaded and the hook
 * installed before anything calls sharedAnalytics(). Purging deletes the object but leaves the
 * pump scheduled.
 */
#include "Base/App/AnalyticsMine.h"

#include "Base/App/AppHooks.h"
#include "Base/Data/Tables/ConfigData.h"
#include "engine/base/Director.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "platform/umeng/MobClickCpp.h"

namespace {

// The kit's pump: one step per frame.
class AnalyticsPump : public engine::Ref {
public:
    void update(float dt) override { umeng::MobClickCpp::mainloop(dt); }
};

// Returns the pointer by reference so that sharedAnalytics() and purge() change the same slot.
AnalyticsMine*& instanceRef()
{
    static AnalyticsMine* instance = nullptr;
    return instance;
}

// Outlives purge(): a second instance starts the kit again but must not schedule a second pump.
bool gPumpScheduled = false;

// The payment source the game reports for every payment.
constexpr int kPaySource = 5;

} // namespace

AnalyticsMine* AnalyticsMine::sharedAnalytics()
{
    AnalyticsMine*& inst = instanceRef();
    if (!inst) {
        inst = new AnalyticsMine();
        if (!gPumpScheduled) {
            // Created and scheduled once for the process; the scheduler keeps it.
            static AnalyticsPump* pump = new AnalyticsPump();
            engine::Director::getInstance()->getScheduler()->scheduleUpdate(pump, 0, false);
            gPumpScheduled = true;
        }
        const auto& source = AppHooks::get().channel;
        // Calling an empty std::function throws, so a hook cleared to nothing counts as an empty
        // channel.
        std::string channel = source ? source() : std::string();
        umeng::MobClickCpp::startWithAppkey(ConfigData::umeng_appkey.c_str(), channel.c_str());
    }
    return inst;
}

void AnalyticsMine::purge()
{
    AnalyticsMine*& inst = instanceRef();
    delete inst;
    // Without this the next sharedAnalytics() would return the deleted object instead of making a
    // new one.
    inst = nullptr;
}

void AnalyticsMine::unloadPlugin() {}

void AnalyticsMine::startSession()
{
    umeng::MobClickCpp::applicationWillEnterForeground();
}

void AnalyticsMine::stopSession(bool end)
{
    if (end)
        umeng::MobClickCpp::end();
    else
        umeng::MobClickCpp::applicationDidEnterBackground();
}

void AnalyticsMine::onEvent(const std::string& id, const std::string& label)
{
    umeng::MobClickCpp::event(id.c_str(), label.c_str());
}

void AnalyticsMine::onEvent(const std::string& id, const std::map<std::string, std::string>& attributes, int counter)
{
    umeng::MobClickCpp::eventDict dict(attributes.begin(), attributes.end());
    umeng::MobClickCpp::event(id.c_str(), &dict, counter);
}

void AnalyticsMine::onEvent(const std::string& id, const std::string& label, int counter)
{
    // Naming the map type selects the attribute overload. A label "boss" with counter 3 is sent as
    // the single attribute label=boss with counter 3.
    onEvent(id, std::map<std::string, std::string>{{"label", label}}, counter);
}

void AnalyticsMine::beginScene(const std::string& name)
{
    umeng::MobClickCpp::beginLogPageView(name.c_str());
}
void AnalyticsMine::endScene(const std::string& name)
{
    umeng::MobClickCpp::endLogPageView(name.c_str());
}

void AnalyticsMine::pay(double cash, double coin)
{
    // Both pay() forms report the fixed source; bonus() takes its source from the caller instead.
    umeng::MobClickCpp::pay(cash, kPaySource, coin);
}

void AnalyticsMine::pay(double cash, const std::string& item, int amount, double price)
{
    umeng::MobClickCpp::pay(cash, kPaySource, item.c_str(), amount, price);
}

void AnalyticsMine::buy(const std::string& item, int amount, double price)
{
    umeng::MobClickCpp::buy(item.c_str(), amount, price);
}

void AnalyticsMine::use(const std::string& item, int amount, double price)
{
    umeng::MobClickCpp::use(item.c_str(), amount, price);
}

void AnalyticsMine::startLevel(const std::string& name)
{
    umeng::MobClickCpp::startLevel(name.c_str());
}
void AnalyticsMine::finishLevel(const std::string& name)
{
    umeng::MobClickCpp::finishLevel(name.c_str());
}
void AnalyticsMine::failLevel(const std::string& name)
{
    umeng::MobClickCpp::failLevel(name.c_str());
}

void AnalyticsMine::bonus(double coin, int source)
{
    umeng::MobClickCpp::bonus(coin, source);
}

void AnalyticsMine::bonus(const std::string& item, int amount, double price, int source)
{
    umeng::MobClickCpp::bonus(item.c_str(), amount, price, source);
}
