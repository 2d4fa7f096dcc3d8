#pragma once
// What the game's code expects of a content pack, for the pack check: the
// widgets each screen class looks up in its layout, the init params a class
// cannot open without, the element data the code opens by name, and the
// dialogs that wait for the player above the others. Kept beside the classes'
// own names: a class that looks up a new widget or opens a new record adds it
// here, and the pack suite then proves the shipped pack holds it.

#include <map>
#include <string>
#include <vector>

namespace packcheck {

// Class type -> widget names its code looks up below its own root widget
// (a widget, or a child element of that instance name).
const std::map<std::string, std::vector<std::string>>& classWidgets();

// Class type -> init params without which the screen stays empty.
const std::map<std::string, std::vector<std::string>>& requiredInitParams();

// Class type -> element-data names its code creates or opens. The class ""
// is the shared services any screen runs (tips, confirmations, cost checks,
// the hangar's sub-screens, the guide): what they open is reached as soon as
// the start scene is.
const std::map<std::string, std::vector<std::string>>& codeOpens();

// The dialogs the code raises for the player to answer while other dialogs
// are up: every dialog of `group` must be drawn below `z`.
struct WaitingDialog {
    std::string name;  // what the player sees, for the message
    std::string group; // the records that can be up under it ("" every record)
    int z;             // the waiting dialog's z-order
};
const std::vector<WaitingDialog>& waitingDialogs();

// Records drawn above every dialog by design: they wait for nobody (floating
// tips).
bool isAboveDialogs(const std::string& name);

// Element-data groups whose layout records are screens and dialogs (the
// records reachability walks); the others are the battle's pieces.
const std::vector<std::string>& screenGroups();

} // namespace packcheck
