/*
 * Turns a text script into timed input events, delivers them to the game, and writes events back
 * in the same format. The parser tags each event with a section and sorts by section, then frame;
 * InputPlayer depends on that order, since it walks the list with one index. beforeFrame delivers
 * what is due in the current section, and onLine opens the next section when the awaited line
 * arrives, counting frames from that moment. InputRecorder does the inverse, writing frames
 * relative to the last scene line.
 */
#include "host/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <utility>

#include "engine/base/Director.h"
#include "engine/base/Touch.h"

namespace host {

bool parseInt(const std::string& text, long& out)
{
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol reports overflow through errno and doesn't clear it on success, hence the reset; the
    // end check refuses "12x".
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (!end || *end != '\0' || errno == ERANGE) return false;
    out = v;
    return true;
}

bool parseInputScript(std::istream& in, const std::string& name, std::vector<InputEvent>& events, std::string* error,
                      std::vector<std::string>* waits, std::vector<bool>* cuts)
{
    std::string line;
    int lineNo = 0;
    size_t section = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ls(line);
        // The classic locale keeps '.' as the decimal point whatever the global locale.
        ls.imbue(std::locale::classic());
        InputEvent e;
        e.section = section;
        std::string first;
        if (!(ls >> first) || first[0] == '#') continue;
        long frame = 0;
        bool ok = false;
        if (first == "after" || (first == "until" && cuts)) {
            std::string text;
            std::getline(ls, text);
            const size_t begin = text.find_first_not_of(" \t");
            const size_t end = text.find_last_not_of(" \t\r");
            text = begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
            // Without a `waits` list, or with no text after the word, `ok` stays false and the
            // line falls through to the error below.
            if (waits && !text.empty()) {
                waits->push_back(text);
                if (cuts) {
                    // Keeps cuts as long as waits, so both share an index.
                    cuts->resize(waits->size(), false);
                    cuts->back() = first == "until";
                }
                ++section;
                continue;
            }
        } else {
            ok = parseInt(first, frame) && frame >= 1 && static_cast<bool>(ls >> e.kind);
        }
        e.frame = static_cast<unsigned long>(frame);
        if (ok && (e.kind == "back" || e.kind == "labels" || e.kind == "quit")) {
            std::string extra;
            ok = !(ls >> extra);
        } else if (ok && (e.kind == "screenshot" || e.kind == "print")) {
            std::string extra;
            ok = static_cast<bool>(ls >> e.file) && !(ls >> extra);
        } else if (ok && (e.kind == "touch_began" || e.kind == "touch_moved" || e.kind == "touch_ended" ||
                          e.kind == "touch_cancelled")) {
            ok = static_cast<bool>(ls >> e.x >> e.y);
            std::string id, extra;
            // Read as a word, not a number, so "3x" is refused as a whole.
            if (ok && ls >> id) {
                long v = 0;
                ok = parseInt(id, v) && v >= INT_MIN && v <= INT_MAX;
                e.id = static_cast<int>(v);
            }
            if (ok && ls >> extra) ok = false;
        } else {
            ok = false;
        }
        if (!ok) {
            const std::string message =
                "vireth: " + name + ":" + std::to_string(lineNo) + ": bad input line '" + line + "'";
            if (error)
                *error = message;
            else
                std::fprintf(stderr, "%s\n", message.c_str());
            return false;
        }
        events.push_back(e);
    }
    // Lines may come in any frame order within a section; one frame's events
    // keep file order.
    std::stable_sort(events.begin(), events.end(), [](const InputEvent& a, const InputEvent& b) {
        // Sections first, as frames restart in each: frame 5 of section 1 comes after frame 300 of
        // section 0.
        return a.section != b.section ? a.section < b.section : a.frame < b.frame;
    });
    return true;
}

bool matchesWait(const std::string& text, const std::string& line)
{
    // The '*' is dropped before comparing: "scene: Map*" compares ten characters, and "*" alone
    // matches every line.
    if (!text.empty() && text.back() == '*') return line.compare(0, text.size() - 1, text, 0, text.size() - 1) == 0;
    return line == text;
}

bool readInputScript(const std::string& path, std::vector<InputEvent>& events, std::vector<std::string>* waits,
                     std::vector<bool>* cuts)
{
    std::error_code ec;
    std::ifstream in;
    // Opening a folder can succeed on some systems, so the type is checked first; `ec` keeps that
    // check from throwing.
    if (std::filesystem::is_regular_file(path, ec)) in.open(path);
    if (!in.is_open()) {
        std::fprintf(stderr, "vireth: cannot read input script '%s'\n", path.c_str());
        return false;
    }
    return parseInputScript(in, path, events, nullptr, waits, cuts);
}

namespace {
std::function<void(const InputEvent&)>& deliverHook()
{
    static std::function<void(const InputEvent&)> hook;
    return hook;
}
} // namespace

void setDeliverHook(std::function<void(const InputEvent&)> hook)
{
    deliverHook() = std::move(hook);
}

void deliver(const InputEvent& e)
{
    if (deliverHook()) deliverHook()(e);
    engine::Director* d = engine::Director::getInstance();
    engine::Vec2 p(e.x, e.y);
    // Other kinds, such as quit and labels, reach the hook but no dispatcher.
    if (e.kind == "back")
        d->getKeypadDispatcher()->dispatchBackClicked();
    else if (e.kind == "touch_began")
        d->getTouchDispatcher()->touchBegan(e.id, p);
    else if (e.kind == "touch_moved")
        d->getTouchDispatcher()->touchMoved(e.id, p);
    else if (e.kind == "touch_ended")
        d->getTouchDispatcher()->touchEnded(e.id, p);
    else if (e.kind == "touch_cancelled")
        d->getTouchDispatcher()->touchCancelled(e.id, p);
}

void InputRecorder::onLine(const std::string& line, unsigned long frame)
{
    if (line.compare(0, 13, "scene stack: ") != 0 && line.compare(0, 7, "scene: ") != 0) return;
    // Only remembered here; onEvent writes it when an event follows, so scenes without input leave
    // no line in the file.
    m_anchor = line;
    m_anchorFrame = frame;
    m_anchorWritten = false;
}

void InputRecorder::onEvent(const InputEvent& e, unsigned long frame)
{
    if (!m_anchorWritten) {
        m_out << "after " << m_anchor << "\n";
        m_anchorWritten = true;
    }
    std::ostringstream line;
    line.imbue(std::locale::classic());
    // A scene line at frame 120 and an event before frame 135 give 15; if a replay prints the line
    // at frame 300, the event is due before frame 315.
    line << (frame - m_anchorFrame) << ' ' << e.kind;
    if (e.kind != "back") {
        line << ' ' << e.x << ' ' << e.y;
        if (e.id != 0) line << ' ' << e.id;
    }
    m_out << line.str() << "\n";
    m_out.flush();
}

InputPlayer::InputPlayer(std::vector<InputEvent> events, std::vector<std::string> waits, Deliver deliver,
                         std::vector<bool> cuts)
    : m_events(std::move(events)), m_waits(std::move(waits)), m_cuts(std::move(cuts)), m_deliver(std::move(deliver))
{}

bool InputPlayer::sectionDone() const
{
    // True at once for a section without events.
    return m_next >= m_events.size() || m_events[m_next].section != m_section;
}

const std::string* InputPlayer::waitingFor() const
{
    return sectionDone() && m_section < m_waits.size() ? &m_waits[m_section] : nullptr;
}

void InputPlayer::beforeFrame(unsigned long frame)
{
    // Frame 1 of a section is the one after its line; `<=` also delivers events whose frame has
    // already passed.
    while (m_next < m_events.size() && m_events[m_next].section == m_section &&
           m_base + m_events[m_next].frame <= frame)
        m_deliver(m_events[m_next++]);
}

void InputPlayer::onLine(const std::string& line, unsigned long frame)
{
    // waits[N] opens section N + 1. While events are pending, a line that matches an "after" wait
    // is ignored, not remembered: it must come again later.
    if (m_section >= m_waits.size() || !matchesWait(m_waits[m_section], line)) return;
    const bool cut = m_section < m_cuts.size() && m_cuts[m_section];
    if (!sectionDone()) {
        if (!cut) return;
        // An "until" line ends the section above with some of its events
        // still to come: those are skipped.
        while (m_next < m_events.size() && m_events[m_next].section == m_section) {
            ++m_next;
            ++m_skipped;
        }
    }
    // One line opens at most one section, even if the next wait has the same text.
    ++m_section;
    m_base = frame;
}

} // namespace host
