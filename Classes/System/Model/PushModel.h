#pragma once
// Local notices: schedules or cancels the notice of a name through the
// operations SDK, with the title and text of its push-table row.
// Game thread only.

#include <functional>
#include <string>

class PushModel {
public:
    // What the notices need of the outside: the push table and the SDK calls.
    struct Backend {
        // Finds the first push-table row of a name; false when there is none.
        // Empty: the push table of the static data answers.
        std::function<bool(const std::string& name, std::string& title, std::string& message)> findRow;
        std::function<void(const std::string& name, const std::string& title,
                           const std::string& message, int time)> showPush;
        std::function<void(const std::string& name)> cancelPush;
    };

    static PushModel* getInstance();

    // time -1 cancels the notice; otherwise schedules it when the push table
    // has a row of that name.
    static void setPush(const std::string& name, int time);

    // The two reminders scheduled when the player leaves the game: "hour24_push"
    // one day ahead and "day7_push" seven days ahead of the current game time.
    static void startPush_1Day();
    static void startPush_7Day();

    // Replaces the push-table and SDK calls (tests). Without one set, the rows
    // come from GameData's push table and notices go to TVXOp_SDK::showPush.
    static void setBackend(Backend backend);
    static Backend defaultBackend();

private:
    PushModel();
    Backend m_backend;
};
