#pragma once
// The desktop host's input script: one event per line, "F touch_began X Y [ID]",
// "F touch_moved X Y [ID]", "F touch_ended X Y [ID]", "F touch_cancelled X Y [ID]",
// "F back" or "F screenshot FILE" (the picture of frame F as a PNG file, as
// --screenshot writes it); F is the frame (1-based) before which the event is delivered,
// X and Y are design coordinates, ID defaults to 0. Blank lines and lines
// starting with '#' are skipped. Lines may come in any frame order; events of
// one frame keep file order.
//
// A line "after TEXT" starts a section that waits for the game: once every
// event above it has been delivered, the run waits until it prints a line
// equal to TEXT (or starting with it, when TEXT ends with '*'); the frames of
// the section's events then count from the frame that printed it (1: the next
// frame). So taps wait on what the game shows, not on how long a server took.

#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace host {

struct InputEvent {
    unsigned long frame = 0;
    size_t section = 0; // 0: counted from the start; N: after the Nth "after" line
    std::string kind;
    float x = 0.0f, y = 0.0f;
    int id = 0;
    std::string file; // of a screenshot
};

// A whole decimal number that fits a long; false for anything else.
bool parseInt(const std::string& text, long& out);

// Reads every line of `in`; on the first bad line answers false with the
// message "vireth: NAME:LINE: bad input line ..." in `error`, or printed on
// stderr when `error` is null. Events come out sorted by frame.
// The texts of the "after" lines go to `waits` in file order; without
// `waits` such a line is a bad line.
bool parseInputScript(std::istream& in, const std::string& name, std::vector<InputEvent>& events,
                      std::string* error = nullptr, std::vector<std::string>* waits = nullptr);
// The script in the file at `path`; a missing file or a folder is an error.
bool readInputScript(const std::string& path, std::vector<InputEvent>& events,
                     std::vector<std::string>* waits = nullptr);

// True when `line` is what the wait `text` asks for (see "after" above).
bool matchesWait(const std::string& text, const std::string& line);

// Hands the event to the director's touch or keypad dispatcher (a screenshot
// is the caller's to take).
void deliver(const InputEvent& event);

// Plays a script with its "after" sections: `beforeFrame(F)` delivers the
// events due before frame F, `onLine(text, F)` is told every line the run
// prints while stepping frame F (0 before the first).
class InputPlayer {
public:
    using Deliver = std::function<void(const InputEvent&)>;
    InputPlayer(std::vector<InputEvent> events, std::vector<std::string> waits, Deliver deliver = host::deliver);
    void beforeFrame(unsigned long frame);
    void onLine(const std::string& line, unsigned long frame);
    size_t undelivered() const { return m_events.size() - m_next; }
    // The text waited for, or null.
    const std::string* waitingFor() const;

private:
    bool sectionDone() const;
    std::vector<InputEvent> m_events;
    std::vector<std::string> m_waits;
    Deliver m_deliver;
    size_t m_next = 0;
    size_t m_section = 0;
    unsigned long m_base = 0; // the frame the section counts from
};

} // namespace host
