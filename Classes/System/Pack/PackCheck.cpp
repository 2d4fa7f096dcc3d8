/*
 * Reads a content pack's directory and lists the names in it that lead nowhere, such as missing
 * files, images, sounds, element data, watchers and widgets, along with z-orders that clash with
 * dialogs and screens the start scene cannot reach. A Checker first loads the group files into
 * m_records and the sprite-sheet frames into m_frames; the checks then look names up there and add
 * to m_problems, which is sorted and freed of duplicates at the end. JSON documents and layouts
 * are read on first use and cached. runCheckPack prints the list and turns it into an exit code.
 */
#include "System/Pack/PackCheck.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include <rapidjson/document.h>

#include "System/Pack/PackCodeNames.h"
#include "platform/fmod/FmodBank.h"

namespace packcheck {

namespace fs = std::filesystem;
using Json = rapidjson::Value;

namespace {

// Root of the walk in checkReach. When no record has this name, that check reports just this and
// stops.
const char* const kStartScene = "scenes/startScene";
// Doubles as the mark of a content pack: runCheckPack refuses a directory without it before any
// check runs.
const char* const kGroupFile = "newData/data_elementgroup.json";
const char* const kWatcherGroupFile = "newData/data_watchergroup.json";
const char* const kGuideFile = "data/data_Newbie_guide.json";
const char* const kSourceFile = "data/data_item_source.json";
const char* const kSkillFile = "data/data_skill.json";
const char* const kRestrainFile = "data/data_restrain.json";

// A missing member, a member that is not a string and a value that is not an object all give "".
// Callers therefore treat "" as absent and need no type checks of their own.
std::string text(const Json& object, const char* key)
{
    if (!object.IsObject()) return std::string();
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : std::string();
}

// The pointer leads into the parsed document, so it stays valid as long as the Checker's m_docs
// holds that document. The object test has to come first, because rapidjson's FindMember requires
// an object.
const Json* member(const Json& object, const char* key)
{
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it != object.MemberEnd() ? &it->value : nullptr;
}

bool endsWith(const std::string& s, const std::string& tail)
{
    // The length test must come first: with a shorter s the subtraction would wrap around and
    // compare would throw for a position past the end.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool startsWith(const std::string& s, const std::string& head)
{
    // Needs no length test: compare clips to the end of s, and a shorter s then compares unequal.
    return s.compare(0, head.size(), head) == 0;
}

std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    // A text of nothing but blanks stops here; otherwise b would be npos and substr would throw.
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// One script line: "[prefix.]command(arg, arg, name=value)".
struct Call {
    // Everything before the last dot: "this.panel.show(1)" gives the prefix "this.panel" and the
    // command "show". Empty when the line has no dot before its command.
    std::string prefix, command;
    std::vector<std::string> args;                          // plain, in order
    std::vector<std::pair<std::string, std::string>> named; // name=value
};

// Splits a script line into its parts and returns false for a line that is not a single call;
// callers skip such lines without a report. Example: "this.createInThis(0, ui/box, n=2)" gives the
// prefix "this", the command "createInThis", the args "0" and "ui/box", and the named pair n and
// 2.
bool parseCall(const std::string& line, Call& call)
{
    // Static, so the pattern is compiled once and not for each script line. The argument group is
    // greedy and reaches to the last closing bracket, which keeps nested calls inside it.
    static const std::regex head(R"(^\s*(?:([A-Za-z0-9_.]+)\.)?([A-Za-z_][A-Za-z0-9_]*)\((.*)\)\s*$)");
    std::smatch m;
    if (!std::regex_match(line, m, head)) return false;
    call.prefix = m[1];
    call.command = m[2];
    const std::string inner = m[3];
    std::string piece;
    int depth = 0;
    auto flush = [&] {
        std::string arg = trim(piece);
        piece.clear();
        // Drops the empty piece that "f()" leaves, so a call without arguments has an empty args.
        if (arg.empty()) return;
        size_t eq = arg.find('=');
        // Tells a named argument from a condition: "n=2" is named, while "n==2", "n>=2" and "n!=2"
        // stay whole among the plain arguments.
        if (eq != std::string::npos && arg.find_first_of("<>!") == std::string::npos && arg.compare(eq, 2, "==") != 0)
            call.named.emplace_back(trim(arg.substr(0, eq)), trim(arg.substr(eq + 1)));
        else
            call.args.push_back(arg);
    };
    for (char c : inner) {
        // Commas inside brackets do not split, so "[a,b]" or a nested "g(1,2)" stays one argument.
        // The depth is updated before the comma test and the brackets themselves are kept in the
        // piece.
        if (c == '[' || c == '(') ++depth;
        if (c == ']' || c == ')') --depth;
        if (c == ',' && depth == 0)
            flush();
        else
            piece += c;
    }
    // No comma follows the last argument, so it has to be flushed here or it would be lost.
    flush();
    return true;
}

// The names of an argument that may be a list ("[a;b]").
std::vector<std::string> listNames(const std::string& arg)
{
    std::string body = arg;
    // "[a; b]" loses its brackets and gives a and b; a plain "a" passes through the same loop and
    // gives one name. Empty entries are dropped.
    if (!body.empty() && body.front() == '[' && body.back() == ']') body = body.substr(1, body.size() - 2);
    std::vector<std::string> names;
    std::stringstream in(body);
    std::string name;
    while (std::getline(in, name, ';'))
        if (!trim(name).empty()) names.push_back(trim(name));
    return names;
}

// What the checks need to know of one .ExportJson file. For an armature file the widgets set stays
// empty, as layout() returns before walking a widget tree.
struct Layout {
    bool read = false;     // the file parsed
    bool armature = false; // an armature file, not a layout
    std::set<std::string> widgets;
    std::set<std::string> armatures;
};

// One named row of a group file, or a child element inside such a row. Watcher rows use the same
// type, with their own name as top.
struct Record {
    std::string name, file, top; // top: the group record it sits in
    // Not owned: points into a document held by m_docs. Documents are kept behind unique_ptr and
    // not removed during a run, so growing the map does not move them.
    const Json* value = nullptr;
    // Set for children found under "elements". The class widget, z-order and reachability checks
    // skip these, since they judge whole group records.
    bool nested = false;
};

// Holds the state of one run over one pack. Caches, records and problems are not reset, so each
// check of a pack takes a new Checker, as checkPack does.
class Checker {
public:
    explicit Checker(std::string dir) : m_dir(std::move(dir)) {}

    bool m_bankRead = false;
    fmodstub::BankData m_bank;

    std::vector<Problem> run()
    {
        // Both loaders must run before any check: element names are looked up in m_records, and
        // layout() already judges images against m_frames when it first reads a file.
        loadGroups();
        loadFrames();
        // Goes by m_order, which has the records in the order they were loaded.
        for (const std::string& name : m_order) checkRecord(m_records[name]);
        checkWatcherRecords();
        checkGuide();
        checkSources();
        checkSkills();
        checkLua();
        checkCodeNames();
        checkZOrders();
        checkReach();
        // All four fields take part in the order, so equal problems end up side by side, which the
        // unique below depends on.
        std::sort(m_problems.begin(), m_problems.end(), [](const Problem& a, const Problem& b) {
            return std::tie(a.file, a.key, a.kind, a.message) < std::tie(b.file, b.key, b.kind, b.message);
        });
        // Equal problems are normal: two scripts of one watcher that name the same missing element
        // give the same kind, file, key and message.
        m_problems.erase(std::unique(m_problems.begin(), m_problems.end(),
                                     [](const Problem& a, const Problem& b) {
                                         return a.kind == b.kind && a.file == b.file && a.key == b.key &&
                                                a.message == b.message;
                                     }),
                         m_problems.end());
        return m_problems;
    }

private:
    void report(const std::string& kind, const std::string& file, const std::string& key, const std::string& message)
    {
        m_problems.push_back({kind, file, key, message});
    }

    bool exists(const std::string& relative) const
    {
        std::error_code ec;
        // With the error code given, a path that cannot be examined counts as missing instead of
        // throwing. A directory is not a file here and counts as missing too.
        return !relative.empty() && fs::is_regular_file(fs::path(m_dir) / relative, ec);
    }

    // A sound file name plays as the bank's effect event of its base name
    // ("sound/hit.mp3" as "event:/sfx/hit"), so it is there when that event
    // names a sample the pack holds, or when the file itself is there.
    bool soundPlays(const std::string& name)
    {
        if (exists(name)) return true;
        if (!m_bankRead) {
            // Set before the attempt, so a pack without a bank is not searched for it again at
            // each sound; m_bank then has no events and sound files alone count.
            m_bankRead = true;
            std::ifstream in(fs::path(m_dir) / "media/Master Bank.bank", std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            std::string error;
            // Events read before a parse error are thrown away, so a damaged bank vouches for no
            // sound.
            if (in && !fmodstub::parseBank(text.str(), &m_bank, &error)) m_bank.events.clear();
        }
        // For a name without "/" find_last_of gives npos, and npos + 1 wraps to 0, so the whole
        // name is kept.
        std::string stem = name.substr(name.find_last_of('/') + 1);
        stem = stem.substr(0, stem.find_last_of('.'));
        // The first event with the matching path decides: if its sample is missing, the sound is
        // missing.
        for (const auto& event : m_bank.events)
            if (event.path == "event:/sfx/" + stem) return exists(event.sample);
        return false;
    }

    // Parses a file of the pack once and returns its root, or null when it is missing or not valid
    // JSON. from and key say where the file was named, so that a missing one is reported at the
    // place that has to be corrected; without from it is reported under its own name.
    const Json* readJson(const std::string& relative, bool mustExist, const std::string& from = std::string(),
                         const std::string& key = std::string())
    {
        auto found = m_docs.find(relative);
        // Failures are cached as null as well, which keeps a broken file from being parsed and
        // reported at each request.
        if (found != m_docs.end()) return found->second.get();
        std::unique_ptr<rapidjson::Document> doc;
        std::ifstream in(fs::path(m_dir) / relative, std::ios::binary);
        if (in) {
            std::stringstream buffer;
            buffer << in.rdbuf();
            auto parsed = std::make_unique<rapidjson::Document>();
            parsed->Parse(buffer.str().c_str());
            if (parsed->HasParseError())
                report("file", relative, "", "not valid JSON");
            else
                doc = std::move(parsed);
        } else if (mustExist) {
            report("file", from.empty() ? relative : from, key, "names the missing file " + relative);
        }
        // The raw pointer is taken before the move empties doc; the document itself stays where it
        // is.
        const Json* result = doc.get();
        m_docs[relative] = std::move(doc);
        return result;
    }

    // ---- loading ----------------------------------------------------------------

    // Each record of the group files a group list names, with its file.
    template <class F>
    void forEachGroupRow(const char* listFile, F&& f)
    {
        const Json* groups = readJson(listFile, true);
        if (!groups || !groups->IsArray()) return;
        for (const Json& g : groups->GetArray()) {
            const std::string shortname = text(g, "shortname");
            if (shortname.empty()) continue;
            const std::string file = "newData/data_" + shortname + ".json";
            // A missing group file is reported at the list that names it, with the groupname as
            // key. The shortname "ui" leads to "newData/data_ui.json".
            const Json* rows = readJson(file, true, listFile, text(g, "groupname"));
            if (rows && rows->IsArray())
                for (const Json& row : rows->GetArray()) f(row, file);
        }
    }

    void loadGroups()
    {
        forEachGroupRow(kGroupFile, [this](const Json& row, const std::string& file) {
            addRecord(row, file, std::string(), false);
        });
        forEachGroupRow(kWatcherGroupFile, [this](const Json& row, const std::string& file) {
            const std::string name = text(row, "c_name");
            if (name.empty()) return;
            m_watchers.insert(name);
            // A watcher record is its own top. m_watchers answers whether a name exists, while
            // this list gives access to the row behind it.
            m_watcherRecords.push_back({name, file, name, &row, false});
        });
    }

    // Registers a row and, through recursion, the elements inside it. All of them get the
    // outermost row as top: with "ui/a" holding "ui/b" holding "ui/c", the top of each is "ui/a".
    // A row without c_name is skipped together with its children.
    void addRecord(const Json& row, const std::string& file, const std::string& top, bool nested)
    {
        const std::string name = text(row, "c_name");
        if (name.empty()) return;
        // The first record of a name stays and later ones do not replace it. Their children are
        // still visited below, since they may bring new names.
        if (!m_records.count(name)) {
            m_records[name] = Record{name, file, top.empty() ? name : top, &row, nested};
            m_order.push_back(name);
        }
        if (const Json* children = member(row, "elements"))
            if (children->IsArray())
                for (const Json& child : children->GetArray()) addRecord(child, file, top.empty() ? name : top, true);
    }

    // Collects the frame names of each .plist below the pack's directory that has a "frames" key.
    // One set serves all sheets, so a frame counts as present whichever sheet holds it.
    void loadFrames()
    {
        std::error_code ec;
        // A frame is a key directly followed by a dict. The keys inside a frame that hold strings
        // or numbers do not match and are not taken for names.
        static const std::regex frame(R"(<key>([^<]+)</key>\s*<dict>)");
        for (auto it = fs::recursive_directory_iterator(m_dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (it->path().extension() != ".plist") continue;
            std::ifstream in(it->path());
            std::stringstream buffer;
            buffer << in.rdbuf();
            const std::string body = buffer.str();
            size_t frames = body.find("<key>frames</key>");
            if (frames == std::string::npos) continue;
            // The search starts behind "<key>frames</key>", which is 17 characters long. body must
            // outlive the iterator, which keeps pointers into it.
            for (std::sregex_iterator m(body.begin() + static_cast<long>(frames) + 17, body.end(), frame), end;
                 m != end; ++m)
                m_frames.insert((*m)[1]);
        }
    }

    // ---- records ----------------------------------------------------------------

    // The record's value of `key`, or its reference's (followed at most 8 deep).
    std::string field(const Record& record, const char* key) const
    {
        const Json* value = record.value;
        // The limit also ends references that form a circle. A record's own value is depth 0, so
        // at most seven references are followed after it; an unknown or empty reference ends the
        // walk earlier.
        for (int depth = 0; value && depth < 8; ++depth) {
            const std::string own = text(*value, key);
            // An empty string counts as not set, so the reference's value shows through it.
            if (!own.empty()) return own;
            auto ref = m_records.find(text(*value, "reference"));
            value = ref != m_records.end() ? ref->second.value : nullptr;
        }
        return std::string();
    }

    const Json* fieldValue(const Record& record, const char* key) const
    {
        const Json* value = record.value;
        for (int depth = 0; value && depth < 8; ++depth) {
            // Unlike field(), the mere presence of the key ends the search, whatever its type;
            // callers test the type themselves.
            if (const Json* own = member(*value, key)) return own;
            auto ref = m_records.find(text(*value, "reference"));
            value = ref != m_records.end() ? ref->second.value : nullptr;
        }
        return nullptr;
    }

    // Every value of the record and its references that holds watchers or
    // children (own first).
    std::vector<const Json*> chain(const Record& record) const
    {
        std::vector<const Json*> values;
        const Json* value = record.value;
        // References in a circle repeat values up to eight entries. Callers collect into sets or
        // mark names as reached, so repeats change nothing.
        for (int depth = 0; value && depth < 8; ++depth) {
            values.push_back(value);
            auto ref = m_records.find(text(*value, "reference"));
            value = ref != m_records.end() ? ref->second.value : nullptr;
        }
        return values;
    }

    // Describes an .ExportJson file and, on its first reading, also reports the missing images and
    // files inside it. Each file is thus judged once, however many records use it, and a layout
    // that nothing asks for is not judged at all.
    const Layout& layout(const std::string& file)
    {
        auto found = m_layouts.find(file);
        if (found != m_layouts.end()) return found->second;
        // The entry is made before reading, so a file that cannot be read leaves a default Layout
        // with read = false that later calls return. Map references stay valid while other layouts
        // are added.
        Layout& info = m_layouts[file];
        const Json* doc = readJson(file, false);
        if (!doc || !doc->IsObject()) return info;
        info.read = true;
        if (const Json* armatures = member(*doc, "armatures")) {
            info.armature = true;
            if (armatures->IsArray())
                for (const Json& a : armatures->GetArray()) {
                    info.armatures.insert(text(a, "name"));
                    if (const Json* bones = member(a, "bones"))
                        if (bones->IsArray())
                            for (const Json& bone : bones->GetArray()) checkDisplays(file, text(a, "name"), bone);
                }
            return info;
        }
        if (const Json* tree = member(*doc, "widgetTree")) walkWidget(file, *tree, info);
        return info;
    }

    void checkDisplays(const std::string& file, const std::string& armature, const Json& bone)
    {
        const Json* displays = member(bone, "displays");
        if (!displays || !displays->IsArray()) return;
        for (const Json& d : displays->GetArray()) {
            const std::string name = text(d, "name");
            const Json* type = member(d, "displayType");
            // A display without a type counts as kind 0, an image. Kind 2 is a particle file;
            // other kinds are not checked.
            const int kind = type && type->IsInt() ? type->GetInt() : 0;
            const std::string key = armature + "." + text(bone, "name");
            if (kind == 0 && !imageExists(name, -1)) report("image", file, key, "names the missing image " + name);
            if (kind == 2) {
                // The plist member goes first; without it the display's name is taken as the
                // particle file.
                const std::string particle = text(d, "plist").empty() ? name : text(d, "plist");
                if (!exists(particle)) report("file", file, key, "names the missing particle file " + particle);
            }
        }
    }

    // resType 0: a file; 1: a sprite-sheet frame; -1: either.
    bool imageExists(const std::string& name, int resType) const
    {
        // An unset image is not a missing one, so callers can pass optional fields unchecked.
        if (name.empty()) return true;
        if (resType != 1 && exists(name)) return true;
        return resType != 0 && m_frames.count(name) != 0;
    }

    // Adds the widget's name to info.widgets and checks its images and font files, then does the
    // same for its children. The problem key is the widget name with the field, such as
    // "btn_ok.normal".
    void walkWidget(const std::string& file, const Json& widget, Layout& info)
    {
        if (!widget.IsObject()) return;
        const std::string name = text(widget, "name");
        info.widgets.insert(name);
        const Json* res = member(widget, "resType");
        // A widget without resType counts as 0, so its images must be files and a sprite-sheet
        // frame of that name does not satisfy the check.
        const int resType = res && res->IsInt() ? res->GetInt() : 0;
        for (const char* key :
             {"backgroundImage", "normal", "pressed", "disabled", "image", "texture", "background", "cross"}) {
            const std::string image = text(widget, key);
            // Panels' background images are files whatever the resType.
            const int type = std::string(key) == "backgroundImage" ? 0 : resType;
            if (!imageExists(image, type)) report("image", file, name + "." + key, "names the missing image " + image);
        }
        for (const char* key : {"fntFile", "charMapFile"}) {
            const std::string font = text(widget, key);
            if (!font.empty() && !exists(font))
                report("file", file, name + "." + key, "names the missing file " + font);
        }
        if (const Json* children = member(widget, "children"))
            if (children->IsArray())
                for (const Json& child : children->GetArray()) walkWidget(file, child, info);
    }

    // The widgets of the record's layout and the instance names of its
    // children (own and referenced, nested), for name lookups.
    std::set<std::string> namesOf(const Record& record)
    {
        // Answers what a script or class of this record can address by name. An armature file adds
        // nothing, since its widgets set is empty.
        std::set<std::string> names;
        const std::string am = field(record, "am_file");
        if (endsWith(am, ".ExportJson")) {
            const Layout& info = layout(am);
            names.insert(info.widgets.begin(), info.widgets.end());
        }
        for (const Json* value : chain(record)) collectChildren(*value, names);
        return names;
    }

    void collectChildren(const Json& value, std::set<std::string>& names)
    {
        const Json* children = member(value, "elements");
        if (!children || !children->IsArray()) return;
        for (const Json& child : children->GetArray()) {
            const std::string iname = text(child, "i_name");
            if (!iname.empty()) names.insert(iname);
            // A child made from other element data brings that data's layout, so its widgets count
            // as addressable from the parent too.
            auto ref = m_records.find(text(child, "c_name"));
            if (ref != m_records.end()) {
                const std::string am = field(ref->second, "am_file");
                if (endsWith(am, ".ExportJson")) {
                    const Layout& info = layout(am);
                    names.insert(info.widgets.begin(), info.widgets.end());
                }
            }
            collectChildren(child, names);
        }
    }

    // The names startWatcher can use on the record, including those that its references bring.
    std::set<std::string> watcherNames(const Record& record) const
    {
        std::set<std::string> names;
        for (const Json* value : chain(record)) {
            const Json* watchers = member(*value, "watchers");
            if (!watchers || !watchers->IsArray()) continue;
            for (const Json& w : watchers->GetArray()) {
                names.insert(text(w, "name"));
                auto ref = std::find_if(m_watcherRecords.begin(), m_watcherRecords.end(),
                                        [&](const Record& r) { return r.name == text(w, "reference"); });
                // A watcher built on watcher data also answers to the name given in that data,
                // next to its own name.
                if (ref != m_watcherRecords.end()) names.insert(text(*ref->value, "name"));
            }
        }
        return names;
    }

    // A name with ":instance" names its element data before the colon; a
    // "{...}" placeholder is filled in by the stage at run time.
    static std::string dataName(const std::string& name)
    {
        if (!name.empty() && name.front() == '{') return std::string();
        // "ui/box:left" gives "ui/box"; without a colon find returns npos and the whole name is
        // kept.
        return name.substr(0, name.find(':'));
    }

    void checkElementName(const std::string& name, const std::string& file, const std::string& key)
    {
        const std::string data = dataName(name);
        // An empty name means either no reference or a placeholder, and neither is a problem.
        if (!data.empty() && !m_records.count(data))
            report("element", file, key, "names the missing element data " + data);
    }

    // Judges the record's own values where it can, since an inherited file or script is reported
    // at the record that holds it. The class type and its layout are looked up through the
    // references, because together they decide which widgets must be there.
    void checkRecord(const Record& record)
    {
        const Json& value = *record.value;
        const std::string key = record.name;
        const std::string reference = text(value, "reference");
        checkElementName(reference, record.file, key + ".reference");
        const std::string am = text(value, "am_file");
        if (!am.empty()) {
            if (endsWith(am, ".png") || endsWith(am, ".jpg")) {
                // A picture may be a file or a sprite-sheet frame, hence -1; other am_file values
                // must be files.
                if (!imageExists(am, -1))
                    report("image", record.file, key + ".am_file", "names the missing image " + am);
            } else if (!exists(am)) {
                report("file", record.file, key + ".am_file", "names the missing file " + am);
            } else if (endsWith(am, ".ExportJson")) {
                // Asking for the layout here also triggers the checks of its contents. read stays
                // false when the file is not valid JSON or its root is not an object.
                const Layout& info = layout(am);
                if (!info.read) report("file", record.file, key + ".am_file", am + " is neither layout nor armature");
            }
        }
        const std::string lua = text(value, "lua_file");
        if (!lua.empty() && !exists(lua))
            report("file", record.file, key + ".lua_file", "names the missing file " + lua);
        const std::string type = field(record, "class_type");
        // The class's own widgets, for records that carry their layout.
        auto widgets = classWidgets().find(type);
        // Asks for the class's widgets when the record is not nested and its file is a layout.
        // Armature files hold no widgets, so each lookup would fail there.
        if (widgets != classWidgets().end() && endsWith(field(record, "am_file"), ".ExportJson") &&
            !layout(field(record, "am_file")).armature && !record.nested) {
            const std::set<std::string> names = namesOf(record);
            for (const std::string& w : widgets->second)
                if (!names.count(w))
                    report("widget", record.file, key + ".class_type",
                           type + " looks up \"" + w + "\", which " + field(record, "am_file") + " lacks");
        }
        // The prop mask's letter must be one the restrain table names.
        if (const Json* mask = member(value, "prop_mask"))
            if (mask->IsInt() && mask->GetInt() != 0 && !restrainLetters().count(maskLetter(mask->GetInt())))
                report("prop_mask", record.file, key + ".prop_mask",
                       "mask " + std::to_string(mask->GetInt()) + " is not in " + kRestrainFile);
        checkScripts(record, member(value, "init_scripts"), key + ".init_scripts");
        if (const Json* watchers = member(value, "watchers"))
            if (watchers->IsArray())
                for (const Json& w : watchers->GetArray()) {
                    const std::string wref = text(w, "reference");
                    // The actions behind a reference are left to checkWatcherRecords, which goes
                    // through each watcher record once. Just the actions written in the row itself
                    // are checked below.
                    if (!wref.empty() && !m_watchers.count(wref))
                        report("watcher", record.file, key + "." + text(w, "name"),
                               "names the missing watcher data " + wref);
                    checkActions(record, w, key + "." + text(w, "name"));
                }
    }

    void checkWatcherRecords()
    {
        for (const Record& w : m_watcherRecords) checkActions(w, *w.value, w.name);
    }

    void checkActions(const Record& record, const Json& watcher, const std::string& key)
    {
        const Json* actions = member(watcher, "actions");
        if (!actions || !actions->IsArray()) return;
        for (const Json& a : actions->GetArray()) checkScripts(record, member(a, "scripts"), key);
    }

    void checkScripts(const Record& record, const Json* scripts, const std::string& key)
    {
        if (!scripts || !scripts->IsArray()) return;
        // The problem is filed under the record's file, which for watcher data is the watcher
        // group's file.
        for (const Json& s : scripts->GetArray())
            if (s.IsString()) checkScript(&record, s.GetString(), record.file, key);
    }

    // Masks 1, 2 and 4 give "a", "b" and "c"; a combined mask such as 3 falls to "n", like any
    // other number.
    static std::string maskLetter(int mask)
    {
        switch (mask) {
        case 1: return "a";
        case 2: return "b";
        case 4: return "c";
        default: return "n";
        }
    }

    // The letters of both the atk and def columns, read on first use. Without a readable table the
    // set stays empty and each non-zero mask is reported.
    const std::set<std::string>& restrainLetters()
    {
        if (!m_restrainRead) {
            m_restrainRead = true;
            const Json* rows = readJson(kRestrainFile, true);
            if (rows && rows->IsArray())
                for (const Json& r : rows->GetArray()) {
                    m_restrain.insert(text(r, "atk"));
                    m_restrain.insert(text(r, "def"));
                }
        }
        return m_restrain;
    }

    // The scene commands and the argument that names element data.
    static int elementArgument(const std::string& command)
    {
        // The position counts plain arguments from 0 and leaves named ones out, so
        // "createInThis(0, ui/box)" names "ui/box" at 1. The result -1 stands for a command that
        // names no element data.
        if (command == "createInWorld" || command == "createInThis") return 1;
        if (command == "pushScene" || command == "goToScene" || command == "replaceScene" || command == "popToScene")
            return 0;
        return -1;
    }

    static bool opensScreen(const std::string& command)
    {
        // popToScene is in elementArgument but not here: its scene name is checked, while no init
        // params are asked for.
        return command == "pushScene" || command == "goToScene" || command == "replaceScene";
    }

    // One script line of `record` (null for table scripts, which name no
    // widgets of their own).
    void checkScript(const Record* record, const std::string& line, const std::string& file, const std::string& key)
    {
        Call call;
        // A line that is no plain call, such as an assignment, is passed over without a report.
        if (!parseCall(line, call)) return;
        const int arg = elementArgument(call.command);
        // A call with too few arguments is skipped. The test for a negative position must come
        // before the cast to size_t, which would turn -1 into a huge number.
        if (arg >= 0 && static_cast<size_t>(arg) < call.args.size()) {
            for (const std::string& name : listNames(call.args[static_cast<size_t>(arg)])) {
                checkElementName(name, file, key);
                if (opensScreen(call.command)) checkInitParams(name, call, file, key);
            }
        }
        for (const auto& [name, value] : call.named)
            if (name == "transition") checkElementName(value, file, key);
        if (call.command == "playSndEffect" || call.command == "playMusic")
            if (!call.args.empty() && !soundPlays(call.args[0]))
                report("sound", file, key, "plays the missing sound " + call.args[0]);
        // The checks below need an element to look names up in; table scripts have none and end
        // here.
        if (!record) return;
        // A nested element's script may address widgets of the group record around it, so names
        // are accepted from either. When no element record has the top's name, as with watcher
        // data, the record stands in for its own top.
        const Record& top = m_records.count(record->top) ? m_records[record->top] : *record;
        auto known = [&](const std::string& name) {
            return namesOf(*record).count(name) != 0 || namesOf(top).count(name) != 0;
        };
        if (!call.prefix.empty()) {
            // Only the first part of a prefix is looked up: for "panel.list.show()" that is
            // "panel". The five words below it are not widget names and are let through, apart
            // from known names.
            const std::string first = call.prefix.substr(0, call.prefix.find('.'));
            if (first != "this" && first != "owner" && first != "parent" && first != "world" && !known(first))
                report("widget", file, key, "\"" + line + "\" addresses \"" + first + "\", which the element lacks");
        }
        if (call.command == "waitEvent" && !call.args.empty() && endsWith(call.args[0], "_clicked") &&
            call.args[0] != "keyback_clicked") {
            // The suffix "_clicked" has 8 characters, so "btn_ok_clicked" leaves "btn_ok".
            // keyback_clicked is excluded above because it belongs to no widget.
            const std::string widget = call.args[0].substr(0, call.args[0].size() - 8);
            if (!known(widget))
                report("widget", file, key, "waits for a click of \"" + widget + "\", which the element lacks");
        }
        if ((call.command == "showDialog" || call.command == "closeDialog") && !call.args.empty() &&
            !known(call.args[0]))
            report("widget", file, key, call.command + " names \"" + call.args[0] + "\", which the element lacks");
        // The watcher may belong to the element itself or to its top record.
        if (call.command == "startWatcher" && !call.args.empty() && !watcherNames(*record).count(call.args[0]) &&
            !watcherNames(top).count(call.args[0]))
            report("watcher", file, key, "starts the watcher \"" + call.args[0] + "\", which the element lacks");
    }

    // Checks that a call opening a screen supplies the init params its class needs. A param counts
    // as given when the call names it or when the target's own or inherited init_params mention
    // it. Unknown targets are left alone, since checkElementName covers them.
    void checkInitParams(const std::string& name, const Call& call, const std::string& file, const std::string& key)
    {
        auto target = m_records.find(name);
        if (target == m_records.end()) return;
        auto required = requiredInitParams().find(field(target->second, "class_type"));
        if (required == requiredInitParams().end()) return;
        std::set<std::string> given;
        for (const auto& named : call.named) given.insert(named.first);
        if (const Json* own = fieldValue(target->second, "init_params"))
            if (own->IsArray())
                for (const Json& p : own->GetArray())
                    if (p.IsString()) {
                        const std::string param = p.GetString();
                        // Cuts an entry at its first operator, so both "count=3" and "count>=1"
                        // give "count".
                        given.insert(trim(param.substr(0, param.find_first_of("=+-*/<>!"))));
                    }
        for (const std::string& p : required->second)
            if (!given.count(p)) report("param", file, key, "opens " + name + " without its init param \"" + p + "\"");
    }

    // ---- tables -----------------------------------------------------------------

    void checkGuide()
    {
        // The guide table is optional, so its absence is not reported; the source and skill tables
        // are treated the same way.
        const Json* rows = readJson(kGuideFile, false);
        if (!rows || !rows->IsArray()) return;
        std::string scene; // the scene of the paragraph's first step
        for (const Json& row : rows->GetArray()) {
            const std::string key = text(row, "name");
            const Json* step = member(row, "step");
            const Json* autoShow = member(row, "auto_show");
            const bool shows = autoShow && autoShow->IsNumber() && autoShow->GetDouble() > 0;
            // Carries the first step's scene to later rows that name none. Steps 1 with
            // "scenes/a", 2 with nothing and 3 with "scenes/b" show on a, a and b; b is not
            // carried further.
            if (step && step->IsInt() && step->GetInt() == 1) scene = text(row, "start_scene");
            // A later step names the scene it shows on when it moves on.
            const std::string shownOn = text(row, "start_scene").empty() ? scene : text(row, "start_scene");
            checkElementName(text(row, "start_scene"), kGuideFile, key + ".start_scene");
            checkElementName(text(row, "dialog_cname"), kGuideFile, key + ".dialog_cname");
            checkElementName(text(row, "am_cname"), kGuideFile, key + ".am_cname");
            // Unless a script calls showGuide, a step that does not show by
            // itself keeps the guide on for good.
            if (!shows && !scriptsCall("showGuide"))
                report("widget", kGuideFile, key + ".auto_show", "the step never shows (auto_show 0)");
            const std::string target = text(row, "btn_name");
            // A button cannot be looked up on a scene without a record; an unknown start_scene has
            // been reported above already.
            if (target.empty() || !m_records.count(shownOn)) continue;
            std::vector<std::string> pieces;
            std::stringstream in(target);
            // target is not empty here, so pieces gets at least one entry, which
            // resolveGuideTarget needs for its back().
            for (std::string piece; std::getline(in, piece, '.');) pieces.push_back(piece);
            if (!resolveGuideTarget(m_records[shownOn], pieces))
                report("widget", kGuideFile, key + ".btn_name", "\"" + target + "\" is not on " + shownOn);
        }
    }

    // The last piece is a widget or element of the record reached through the
    // pieces before it (instance names of child elements; a child the code
    // makes, such as a stage node, is looked up by its element data).
    bool resolveGuideTarget(const Record& scene, const std::vector<std::string>& pieces)
    {
        // For "node.btn_ok", "node" must be among the scene's names and "btn_ok" among those of a
        // record that the scene's class opens. A target of one piece skips the loop and is looked
        // up on the scene itself.
        std::set<std::string> names = namesOf(scene);
        for (size_t i = 0; i + 1 < pieces.size(); ++i) {
            if (!names.count(pieces[i])) return false;
            names.clear();
            // The child made into that place: any record the scene's class
            // makes there carries the rest of the path.
            for (const std::string& made : opensOf(field(scene, "class_type"))) {
                auto r = m_records.find(made);
                if (r == m_records.end()) continue;
                std::set<std::string> more = namesOf(r->second);
                names.insert(more.begin(), more.end());
            }
        }
        return names.count(pieces.back()) != 0;
    }

    std::vector<std::string> opensOf(const std::string& classType) const
    {
        // A class without an entry opens nothing. The empty class type stands for what the code
        // opens from shared places.
        auto found = codeOpens().find(classType);
        return found != codeOpens().end() ? found->second : std::vector<std::string>();
    }

    void checkSources()
    {
        const Json* rows = readJson(kSourceFile, false);
        if (!rows || !rows->IsArray()) return;
        for (const Json& row : rows->GetArray()) {
            const std::string jump = text(row, "jump");
            // Passing no record limits checkScript to element names, init params, transitions and
            // sounds.
            if (!jump.empty()) checkScript(nullptr, jump, kSourceFile, text(row, "name") + ".jump");
        }
    }

    void checkSkills()
    {
        const Json* rows = readJson(kSkillFile, false);
        if (!rows || !rows->IsArray()) return;
        for (const Json& row : rows->GetArray()) {
            // The name refers to watcher data, not to an element, so it is looked up in
            // m_watchers.
            const std::string name = text(row, "skill_c_name");
            if (!name.empty() && !m_watchers.count(name))
                report("skill", kSkillFile, text(row, "name") + ".skill_c_name",
                       "names " + name + ", which no watcher group holds");
        }
    }

    // Literal names in the scripts: element data, tables and files.
    void checkLua()
    {
        // A set, because a script can be named by a record and also lie in the lua directory; it
        // is then read once.
        std::set<std::string> files;
        for (const auto& [name, record] : m_records) {
            // Taken from the record's own value; an inherited script is found at the record that
            // holds it.
            const std::string lua = text(*record.value, "lua_file");
            if (!lua.empty() && exists(lua)) files.insert(lua);
        }
        std::error_code ec;
        // Paths are made relative to the pack with forward slashes, so they equal the names in the
        // records and merge with them in the set.
        for (auto it = fs::recursive_directory_iterator(fs::path(m_dir) / "lua", ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->path().extension() == ".lua") files.insert(fs::relative(it->path(), m_dir, ec).generic_string());
        // A quoted text counts as a name when it holds a slash and just letters, digits, "_", "."
        // and "/". Names put together at run time are not seen.
        static const std::regex literal(R"lit("([A-Za-z0-9_]+/[A-Za-z0-9_./]+)")lit");
        for (const std::string& file : files) {
            std::ifstream in(fs::path(m_dir) / file);
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                for (std::sregex_iterator m(line.begin(), line.end(), literal), end; m != end; ++m) {
                    const std::string name = (*m)[1];
                    const std::string key = "line " + std::to_string(n);
                    if (name.find('.') == std::string::npos) {
                        // Without a dot the text may be anything, so it is taken for element data
                        // only if its first part is a known group: "ui/box" is checked when some
                        // record starts with "ui/".
                        if (isGroup(name.substr(0, name.find('/')))) checkElementName(name, file, key);
                    } else if (endsWith(name, ".png") || endsWith(name, ".jpg")) {
                        if (!imageExists(name, -1)) report("image", file, key, "names the missing image " + name);
                    } else if (endsWith(name, ".mp3") || endsWith(name, ".ogg") || endsWith(name, ".wav")) {
                        if (!soundPlays(name)) report("sound", file, key, "plays the missing sound " + name);
                    } else if (!startsWith(name, "lua.") && !exists(name)) {
                        report("file", file, key, "names the missing file " + name);
                    }
                }
            }
        }
    }

    // Whether any script of the pack names `function`.
    bool scriptsCall(const std::string& function)
    {
        // A plain text search through the files below lua, so the word also counts inside a
        // comment or a longer name.
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(fs::path(m_dir) / "lua", ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            std::ifstream in(it->path());
            std::stringstream buffer;
            buffer << in.rdbuf();
            if (buffer.str().find(function) != std::string::npos) return true;
        }
        return false;
    }

    bool isGroup(const std::string& group) const
    {
        // The slash is part of the prefix, so the group "ui" does not match a record
        // "uiextra/box".
        return std::any_of(m_records.begin(), m_records.end(),
                           [&](const auto& r) { return startsWith(r.first, group + "/"); });
    }

    // What the code opens by name must be in the pack.
    void checkCodeNames()
    {
        // These names have no file in the pack, so problems are filed under "(code)" with the
        // class type as key, or "shared" where it is empty.
        for (const auto& [type, names] : codeOpens())
            for (const std::string& name : names) checkElementName(name, "(code)", type.empty() ? "shared" : type);
    }

    // ---- dialogs ----------------------------------------------------------------

    void checkZOrders()
    {
        // Reports group records whose z-order would put them level with or above a dialog that
        // waits for an answer. A dialog without a group is compared with each screen record, one
        // with a group with the records of that group.
        for (const std::string& name : m_order) {
            const Record& record = m_records[name];
            if (record.nested) continue;
            const Json* z = fieldValue(record, "z_order");
            // A record without a whole-number z-order, own or inherited, is passed over, as are
            // those listed as belonging above dialogs.
            if (!z || !z->IsInt() || isAboveDialogs(name)) continue;
            for (const WaitingDialog& w : waitingDialogs()) {
                const bool inGroup = w.group.empty() ? isScreenRecord(record) : startsWith(name, w.group + "/");
                // Equal counts as a clash: against a dialog at 100, a z-order of 99 passes and 100
                // is reported.
                if (inGroup && z->GetInt() >= w.z)
                    report("z_order", record.file, name + ".z_order",
                           "z-order " + std::to_string(z->GetInt()) + " is not below " + w.name + " (" +
                               std::to_string(w.z) + ")");
            }
        }
    }

    // A screen belongs to one of the screen groups and has a widget layout, own or inherited.
    // Pictures and armatures in those groups do not count.
    bool isScreenRecord(const Record& record)
    {
        const std::string group = record.name.substr(0, record.name.find('/'));
        const auto& groups = screenGroups();
        if (std::find(groups.begin(), groups.end(), group) == groups.end()) return false;
        const std::string am = field(record, "am_file");
        return endsWith(am, ".ExportJson") && !layout(am).armature;
    }

    // ---- reachability -----------------------------------------------------------

    void checkReach()
    {
        // Without the start scene each screen would appear unreachable, so one problem is reported
        // in place of a long list.
        if (!m_records.count(kStartScene)) {
            report("reach", kGroupFile, kStartScene, "the start scene has no element data");
            return;
        }
        std::set<std::string> reached;
        std::deque<std::string> queue;
        // Puts a name into the queue the first time it is met. The insert doubles as the visited
        // test, which makes the walk end when screens open each other; names without a record are
        // ignored, so callers may pass any text.
        auto reach = [&](const std::string& name) {
            const std::string data = dataName(name);
            if (m_records.count(data) && reached.insert(data).second) queue.push_back(data);
        };
        reach(kStartScene);
        // What the code opens outside a class counts as reached from the start.
        for (const std::string& shared : opensOf("")) reach(shared);
        std::set<std::string> classesSeen;
        while (!queue.empty()) {
            const Record record = m_records[queue.front()];
            queue.pop_front();
            // Walks the references too, so whatever a record inherits, scripts and children
            // included, counts as used by it.
            for (const Json* value : chain(record)) {
                reach(text(*value, "reference"));
                forEachScript(*value, [&](const std::string& line) {
                    Call call;
                    if (!parseCall(line, call)) return;
                    const int arg = elementArgument(call.command);
                    if (arg >= 0 && static_cast<size_t>(arg) < call.args.size())
                        for (const std::string& n : listNames(call.args[static_cast<size_t>(arg)])) reach(n);
                    for (const auto& named : call.named)
                        if (named.first == "transition") reach(named.second);
                });
                if (const Json* children = member(*value, "elements"))
                    if (children->IsArray())
                        for (const Json& child : children->GetArray()) reach(text(child, "c_name"));
            }
            const std::string type = field(record, "class_type");
            // What a class opens does not depend on the record, so each class type is expanded
            // once.
            if (classesSeen.insert(type).second) {
                for (const std::string& n : opensOf(type)) reach(n);
                // This class leads to the screens in the source table's jump column, so those
                // count as reached once an element of the class is.
                if (type == "ItemSourceElement") reachSources(reach);
            }
            reachGuide(record.name, reach);
            reachLua(field(record, "lua_file"), reach);
        }
        for (const std::string& name : m_order) {
            const Record& record = m_records[name];
            // Nested elements are left out, as they come with the record around them.
            if (!record.nested && isScreenRecord(record) && !reached.count(name))
                report("reach", record.file, name, "no reference from " + std::string(kStartScene) + " reaches it");
        }
    }

    // Calls f with each script line of the value: its init scripts first, then the action scripts
    // of its watchers.
    template <class F>
    void forEachScript(const Json& value, F&& f)
    {
        auto lines = [&](const Json* scripts) {
            if (scripts && scripts->IsArray())
                for (const Json& s : scripts->GetArray())
                    if (s.IsString()) f(s.GetString());
        };
        lines(member(value, "init_scripts"));
        if (const Json* watchers = member(value, "watchers"))
            if (watchers->IsArray())
                for (const Json& w : watchers->GetArray()) {
                    // A watcher's own actions and those of the watcher data it refers to both
                    // count; leaving out the second would make screens opened from shared watchers
                    // look unreachable.
                    std::vector<const Json*> sources = {&w};
                    auto ref = std::find_if(m_watcherRecords.begin(), m_watcherRecords.end(),
                                            [&](const Record& r) { return r.name == text(w, "reference"); });
                    if (ref != m_watcherRecords.end()) sources.push_back(ref->value);
                    for (const Json* source : sources)
                        if (const Json* actions = member(*source, "actions"))
                            if (actions->IsArray())
                                for (const Json& a : actions->GetArray()) lines(member(a, "scripts"));
                }
    }

    template <class R>
    void reachSources(R& reach)
    {
        const Json* rows = readJson(kSourceFile, false);
        if (!rows || !rows->IsArray()) return;
        for (const Json& row : rows->GetArray()) {
            Call call;
            // Position 0 selects the scene commands; createInWorld and createInThis, with position
            // 1, are not followed from this table.
            if (parseCall(text(row, "jump"), call) && elementArgument(call.command) == 0 && !call.args.empty())
                reach(call.args[0]);
        }
    }

    template <class R>
    void reachGuide(const std::string& scene, R& reach)
    {
        const Json* rows = readJson(kGuideFile, false);
        if (!rows || !rows->IsArray()) return;
        for (const Json& row : rows->GetArray())
            if (text(row, "start_scene") == scene) {
                reach(text(row, "dialog_cname"));
                reach(text(row, "am_cname"));
            }
    }

    template <class R>
    void reachLua(const std::string& file, R& reach)
    {
        if (file.empty()) return;
        std::ifstream in(fs::path(m_dir) / file);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string body = buffer.str();
        // Dots are not allowed here, unlike in checkLua, because file names are of no use to the
        // walk. Literals that are not element data are dropped by reach.
        static const std::regex literal(R"lit("([A-Za-z0-9_]+/[A-Za-z0-9_]+)")lit");
        for (std::sregex_iterator m(body.begin(), body.end(), literal), end; m != end; ++m) reach((*m)[1]);
    }

    std::string m_dir;
    // Owns the parsed documents that all Json pointers in the records lead into; it must not be
    // cleared while records are in use.
    std::map<std::string, std::unique_ptr<rapidjson::Document>> m_docs;
    std::map<std::string, Record> m_records;
    // The keys of m_records in loading order, each once.
    std::vector<std::string> m_order;
    std::set<std::string> m_watchers;
    std::vector<Record> m_watcherRecords;
    std::set<std::string> m_frames;
    std::map<std::string, Layout> m_layouts;
    std::set<std::string> m_restrain;
    bool m_restrainRead = false;
    // Filled during the checks and also by readJson and layout(), whose reports appear when a file
    // is first read.
    std::vector<Problem> m_problems;
};

} // namespace

std::string format(const Problem& problem)
{
    return problem.kind + " " + problem.file + " " + problem.key + ": " + problem.message;
}

std::vector<Problem> checkPack(const std::string& dir)
{
    return Checker(dir).run();
}

// Returns the problems that no allowance covers, in their old order. An allowance must have the
// problem's kind, and its name must equal the file or the key, or be the front part of the key.
std::vector<Problem> notAllowed(const std::vector<Problem>& problems, const std::vector<Allowed>& allowed)
{
    std::vector<Problem> left;
    for (const Problem& p : problems) {
        const bool covered = std::any_of(allowed.begin(), allowed.end(), [&](const Allowed& a) {
            if (a.kind != p.kind) return false;
            if (p.file == a.name || p.key == a.name) return true;
            // The front part has to end at a blank or a dot: "ui/box" covers "ui/box.am_file" but
            // not "ui/box2.am_file". The length test keeps the index below inside the key.
            return startsWith(p.key, a.name) && p.key.size() > a.name.size() &&
                   (p.key[a.name.size()] == ' ' || p.key[a.name.size()] == '.');
        });
        if (!covered) left.push_back(p);
    }
    return left;
}

int runCheckPack(const std::string& dir)
{
    std::error_code ec;
    // A wrong directory gets exit code 2, which tells it apart from a pack with problems, 1, and a
    // pack without, 0.
    if (!fs::is_regular_file(fs::path(dir) / kGroupFile, ec)) {
        std::fprintf(stderr, "vireth: %s is no content pack (no %s)\n", dir.c_str(), kGroupFile);
        return 2;
    }
    const std::vector<Problem> problems = checkPack(dir);
    for (const Problem& p : problems) std::printf("%s\n", format(p).c_str());
    // Flushed before the summary goes to stderr, so the list comes first when both streams end up
    // in the same place.
    std::fflush(stdout);
    std::fprintf(stderr, "vireth: %zu problem(s) in %s\n", problems.size(), dir.c_str());
    return problems.empty() ? 0 : 1;
}

} // namespace packcheck
