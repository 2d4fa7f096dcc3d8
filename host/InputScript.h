#pragma once
// The desktop host's input script: one event per line, "F touch_began X Y [ID]",
// "F touch_moved X Y [ID]", "F touch_ended X Y [ID]", "F touch_cancelled X Y [ID]"
// or "F back"; F is the frame (1-based) before which the event is delivered,
// X and Y are design coordinates, ID defaults to 0. Blank lines and lines
// starting with '#' are skipped. Lines may come in any frame order; events of
// one frame keep file order.

#include <istream>
#include <string>
#include <vector>

namespace host {

struct InputEvent {
    unsigned long frame = 0;
    std::string kind;
    float x = 0.0f, y = 0.0f;
    int id = 0;
};

// A whole decimal number that fits a long; false for anything else.
bool parseInt(const std::string& text, long& out);

// Reads every line of `in`; on the first bad line answers false with the
// message "vireth: NAME:LINE: bad input line ..." in `error`, or printed on
// stderr when `error` is null. Events come out sorted by frame.
bool parseInputScript(std::istream& in, const std::string& name, std::vector<InputEvent>& events,
                      std::string* error = nullptr);
// The script in the file at `path`; a missing file or a folder is an error.
bool readInputScript(const std::string& path, std::vector<InputEvent>& events);

// Hands the event to the director's touch or keypad dispatcher.
void deliver(const InputEvent& event);

} // namespace host
