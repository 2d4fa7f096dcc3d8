/*
 * Turns each reporting call into a name and a list of texts, appended to one shared log that the
 * stub functions read back. Frame pumps, the VM and the started flag are kept as plain fields
 * beside the log. One mutex guards all of this state, so calls may come from several threads, and
 * readers receive copies of the log.
 */
#include "platform/umeng/MobClickCpp.h"

#include <cstdio>
#include <mutex>

namespace umeng {

namespace {

struct State {
    std::mutex mutex;
    std::vector<stub::Call> calls;
    int mainloops = 0;
    float lastDt = 0;
    JavaVM* vm = nullptr;
    bool started = false;
};

State& state()
{
    // Built on first use, so it is ready even for calls made during static initialization.
    static State s;
    return s;
}

std::string text(const char* s)
{
    return s ? std::string(s) : std::string("(null)");
}
std::string num(int v)
{
    return std::to_string(v);
}
std::string num(double v)
{
    char buf[40];
    // Seventeen significant digits are enough to restore the same double. Whole values stay short,
    // 6.0 giving "6", while 0.1 gives "0.10000000000000001".
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

void record(const char* name, std::vector<std::string> args)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Bounds the log: the call that finds 20000 entries drops the oldest 10000 and then appends,
    // leaving 10001. Counts taken over a very long run therefore miss the early calls.
    if (s.calls.size() >= 20000) s.calls.erase(s.calls.begin(), s.calls.begin() + 10000);
    s.calls.push_back(stub::Call{name, std::move(args)});
}

} // namespace

void MobClickCpp::setJavaVM(JavaVM* vm)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().vm = vm;
}

void MobClickCpp::startWithAppkey(const char* appKey, const char* channelId)
{
    {
        // The lock ends with this block because record takes the same mutex, which is not
        // recursive; holding it across the call would deadlock.
        std::lock_guard<std::mutex> lock(state().mutex);
        state().started = true;
    }
    record("startWithAppkey", {text(appKey), text(channelId)});
}

void MobClickCpp::mainloop(float dt)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    ++state().mainloops;
    state().lastDt = dt;
}

void MobClickCpp::applicationWillEnterForeground()
{
    record("applicationWillEnterForeground", {});
}
void MobClickCpp::applicationDidEnterBackground()
{
    record("applicationDidEnterBackground", {});
}
void MobClickCpp::end()
{
    record("end", {});
}

void MobClickCpp::event(const char* eventId, const char* label)
{
    record("event", {text(eventId), text(label)});
}

void MobClickCpp::event(const char* eventId, eventDict* attributes, int counter)
{
    std::string joined;
    if (attributes) {
        // The map iterates in key order, so item=bomb and from=shop always join as
        // "from=shop,item=bomb". An empty map gives "", which keeps it distinct from a null one.
        for (const auto& kv : *attributes) {
            if (!joined.empty()) joined += ",";
            joined += kv.first + "=" + kv.second;
        }
    } else {
        joined = "(null)";
    }
    // Both event overloads share one name in the log; this one has three arguments, the other two.
    record("event", {text(eventId), joined, num(counter)});
}

void MobClickCpp::beginLogPageView(const char* pageName)
{
    record("beginLogPageView", {text(pageName)});
}
void MobClickCpp::endLogPageView(const char* pageName)
{
    record("endLogPageView", {text(pageName)});
}

void MobClickCpp::pay(double cash, int source, double coin)
{
    record("pay", {num(cash), num(source), num(coin)});
}

void MobClickCpp::pay(double cash, int source, const char* item, int amount, double price)
{
    record("pay", {num(cash), num(source), text(item), num(amount), num(price)});
}

void MobClickCpp::buy(const char* item, int amount, double price)
{
    record("buy", {text(item), num(amount), num(price)});
}
void MobClickCpp::use(const char* item, int amount, double price)
{
    record("use", {text(item), num(amount), num(price)});
}

void MobClickCpp::startLevel(const char* level)
{
    record("startLevel", {text(level)});
}
void MobClickCpp::finishLevel(const char* level)
{
    record("finishLevel", {text(level)});
}
void MobClickCpp::failLevel(const char* level)
{
    record("failLevel", {text(level)});
}

void MobClickCpp::bonus(double coin, int source)
{
    record("bonus", {num(coin), num(source)});
}

void MobClickCpp::bonus(const char* item, int amount, double price, int source)
{
    record("bonus", {text(item), num(amount), num(price), num(source)});
}

namespace stub {

std::vector<Call> calls()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().calls;
}

std::vector<Call> callsOf(const std::string& name)
{
    std::vector<Call> out;
    // calls() returns a copy and has released the lock by then, so the filtering runs without
    // holding it.
    for (auto& c : calls())
        if (c.name == name) out.push_back(c);
    return out;
}

int mainloopCount()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().mainloops;
}

float lastMainloopDt()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().lastDt;
}

JavaVM* javaVM()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().vm;
}

bool started()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().started;
}

void reset()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Fields are cleared one by one because the held mutex lives in the same struct, which cannot
    // be assigned as a whole.
    s.calls.clear();
    s.mainloops = 0;
    s.lastDt = 0;
    s.vm = nullptr;
    s.started = false;
}

} // namespace stub
} // namespace umeng
