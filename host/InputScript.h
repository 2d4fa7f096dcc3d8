#pragma once
// The desktop host's input script: one event per line, "F touch_began X Y [ID]",
// "F touch_moved X Y [ID]", "F touch_ended X Y [ID]", "F touch_cancelled X Y [ID]",
// "F back", "F screenshot FILE" (the picture of frame F as a PNG file, as
// --screenshot writes it; the run prints "screenshot: ..." and a "fallback:
// ..." line per box it could not draw), "F labels" (the run prints the texts
// of the running scene's labels and buttons), "F print WIDGET" (the run prints
// "WIDGET: TEXT", the text of the first label or button of that name on the
// screen and its dialogs (and the bars they hold), or "WIDGET: (none)") or "F quit" (the run stops
// after that frame); F is the frame (1-based) before which the event is delivered,
// X and Y are design coordinates, ID defaults to 0. Blank lines and lines
// starting with '#' are skipped. Lines may come in any frame order; events of
// one frame keep file order.
//
// A line "after TEXT" starts a section that waits for the game: the run waits
// until it prints a line equal to TEXT (or starting with it, when TEXT ends
// with '*'); the frames of the section's events then count from the frame that
// printed it (1: the next frame). So taps wait on what the game shows, not on
// how long a server took. A line "until TEXT" starts a section the same way,
// but its line is watched for as soon as the section above has started: when
// it comes, the events of that section still to come are skipped (a pilot
// that dodges until the battle ends).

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
    std::string file; // of a screenshot; the widget name of a print
};

// A whole decimal number that fits a long; false for anything else.
bool parseInt(const std::string& text, long& out);

// Reads every line of `in`; on the first bad line answers false with the
// message "vireth: NAME:LINE: bad input line ..." in `error`, or printed on
// stderr when `error` is null. Events come out sorted by frame.
// The texts of the "after" lines go to `waits` in file order; without
// `waits` such a line is a bad line.
// `cuts` (when given) tells for each wait whether it came from an "until"
// line; without it such a line is a bad line.
bool parseInputScript(std::istream& in, const std::string& name, std::vector<InputEvent>& events,
                      std::string* error = nullptr, std::vector<std::string>* waits = nullptr,
                      std::vector<bool>* cuts = nullptr);
// The script in the file at `path`; a missing file or a folder is an error.
bool readInputScript(const std::string& path, std::vector<InputEvent>& events,
                     std::vector<std::string>* waits = nullptr, std::vector<bool>* cuts = nullptr);

// True when `line` is what the wait `text` asks for (see "after" above).
bool matchesWait(const std::string& text, const std::string& line);

// Hands the event to the director's touch or keypad dispatcher, after the
// deliver hook (if set) has seen it (a screenshot is the caller's to take).
void deliver(const InputEvent& event);
// Every event `deliver` hands on is shown to `hook` first; none clears it.
void setDeliverHook(std::function<void(const InputEvent&)> hook);

// Writes the events a run delivers in this script's format, so that playing
// the file again repeats the run. Each event counts from the last scene line
// the run printed before it ("scene stack: ..." or "scene: ...", an "after"
// line), so the replay waits for the same screens however long a server
// takes; events before the first such line (and every event of a run that
// prints none, like a battle run) count from the start.
class InputRecorder {
public:
    explicit InputRecorder(std::ostream& out) : m_out(out) {}
    // A line the run printed while stepping `frame`.
    void onLine(const std::string& line, unsigned long frame);
    // An event delivered before `frame` is stepped.
    void onEvent(const InputEvent& event, unsigned long frame);

private:
    std::ostream& m_out;
    std::string m_anchor; // the last scene line
    unsigned long m_anchorFrame = 0;
    bool m_anchorWritten = true; // its "after" line is in the file (or there is none)
};

// Plays a script with its "after" sections: `beforeFrame(F)` delivers the
// events due before frame F, `onLine(text, F)` is told every line the run
// prints while stepping frame F (0 before the first).
class InputPlayer {
public:
    using Deliver = std::function<void(const InputEvent&)>;
    InputPlayer(std::vector<InputEvent> events, std::vector<std::string> waits, Deliver deliver = host::deliver,
                std::vector<bool> cuts = {});
    void beforeFrame(unsigned long frame);
    void onLine(const std::string& line, unsigned long frame);
    size_t undelivered() const { return m_events.size() - m_next; }
    // Events an "until" line skipped.
    size_t skipped() const { return m_skipped; }
    // The text waited for, or null.
    const std::string* waitingFor() const;

private:
    bool sectionDone() const;
    std::vector<InputEvent> m_events;
    std::vector<std::string> m_waits;
    std::vector<bool> m_cuts;
    Deliver m_deliver;
    size_t m_next = 0;
    size_t m_skipped = 0;
    size_t m_section = 0;
    unsigned long m_base = 0; // the frame the section counts from
};

} // namespace host
