#pragma once
// Local notices: schedules or cancels the notice of a name through the
// operations SDK, with the title and text of its push-table row.
// Game thread only.

#include <functional>
#include <string>

class PushModel {
public:
    // The SDK calls the notices go to.
    struct Backend {
        std::function<void(const std::string& name, const std::string& title, const std::string& message, int time)>
            showPush;
        std::function<void(const std::string& name)> cancelPush;
    };

    static PushModel* getInstance();

    // time -1 cancels the notice; otherwise schedules it with the first
    // push-table row of that name, when there is one.
    static void setPush(const std::string& name, int time);

    // The two reminders scheduled when the player leaves the game: "hour24_push"
    // one day ahead and "day7_push" seven days ahead of the current game time.
    static void startPush_1Day();
    static void startPush_7Day();

    // Replaces the SDK calls (tests). Without one set, notices go to
    // TVXOp_SDK::showPush and TVXOp_SDK::cancelPush. The rows always come from
    // GameData's push table.
    static void setBackend(Backend backend);
    static Backend defaultBackend();

private:
    PushModel();
    Backend m_backend;
};
