#pragma once
// Stand-in for the analytics kit's static entry points. Nothing is sent; every
// call is recorded in order (the per-frame main loop only counted) so tests can
// read what the game reported.

#include <map>
#include <string>
#include <vector>

#include "platform/jni/JniTypes.h"

namespace umeng {

class MobClickCpp {
public:
    typedef std::map<std::string, std::string> eventDict;

    // The kit's Java bridge gets the VM from the game's JNI_OnLoad.
    static void setJavaVM(JavaVM* vm);

    static void startWithAppkey(const char* appKey, const char* channelId = nullptr);
    static void mainloop(float dt);
    static void applicationWillEnterForeground();
    static void applicationDidEnterBackground();
    static void end();

    static void event(const char* eventId, const char* label = nullptr);
    static void event(const char* eventId, eventDict* attributes, int counter = 0);

    static void beginLogPageView(const char* pageName);
    static void endLogPageView(const char* pageName);

    static void pay(double cash, int source, double coin);
    static void pay(double cash, int source, const char* item, int amount, double price);
    static void buy(const char* item, int amount, double price);
    static void use(const char* item, int amount, double price);

    static void startLevel(const char* level);
    static void finishLevel(const char* level);
    static void failLevel(const char* level);

    static void bonus(double coin, int source);
    static void bonus(const char* item, int amount, double price, int source);
};

// What the stand-in recorded.
namespace stub {

struct Call {
    std::string name;              // the entry point's name, e.g. "pay"
    std::vector<std::string> args; // texts as given ("(null)" for null), ints as %d, doubles as %.17g,
                                   // attribute maps as "k=v" pairs joined by "," in key order
};

std::vector<Call> calls();
std::vector<Call> callsOf(const std::string& name);
int mainloopCount();
float lastMainloopDt();
JavaVM* javaVM();
bool started();
void reset();

} // namespace stub
} // namespace umeng
