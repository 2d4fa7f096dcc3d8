#pragma once
// Every image file, sheet frame and sound the content pack names, with who
// names it, for checks that the pack supplies them all (scripts/art/names.py
// is the generator's twin of this list).
//
// Read from a pack folder (no engine state is touched):
//  - layouts ("ui/*.ExportJson" with a widget tree): the image keys of every
//    widget (a frame when "resType" is 1 or a sheet has that name);
//  - sprite sheets (".plist" with "frames"): their texture, and the frames
//    they give;
//  - particle definitions (".plist" with "maxParticles"): their texture,
//    beside the definition;
//  - armatures (".ExportJson" with "armatures"): sprite displays;
//  - element data ("newData/*.json"): ".png"/".jpg" visuals ("am_file") and
//    the sounds of "playSndEffect(...)" (an effect plays the event
//    "event:/sfx/" + the file's base name);
//  - tables ("data/*.json"): text values naming ".png" files;
//  - bitmap fonts (".fnt"): their page files, beside the font;
//  - shaders ("shaders/*.fsh"): the image of each sampler after the first,
//    "shaders/<file stem>_<uniform without u_>.png";
//  - the images and events the native code opens by name (kCodeImages,
//    kCodeEvents).
//
// `missing()` lists what the pack lacks: image files not on disk, frames no
// sheet gives, and events no bank declares with an existing sample file.

#include "engine/platform/DataValue.h"
#include "engine/platform/JsonData.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

struct PackNames {
    enum class Kind { File, Frame, Sound };
    struct Name {
        Kind kind;
        std::string name; // file path below the pack, frame name or event path
        std::set<std::string> users;
    };

    // The names by kind and name, in order.
    std::map<std::pair<Kind, std::string>, Name> names;
    std::map<std::string, std::string> sheetFrames; // frame -> sheet
    std::map<std::string, std::string> bankSamples; // event path -> sample file ("" when none)
    std::string root;

    static PackNames read(const std::string& packRoot);
    // "file NAME (users)", "frame NAME (users)", "sound EVENT (users)" for each one the pack lacks.
    std::vector<std::string> missing() const;
    size_t count(Kind kind) const
    {
        return static_cast<size_t>(
            std::count_if(names.begin(), names.end(), [kind](const auto& n) { return n.first.first == kind; }));
    }

    void note(Kind kind, const std::string& name, const std::string& user)
    {
        if (name.empty()) return;
        Name& n = names[{kind, name}];
        n.kind = kind;
        n.name = name;
        n.users.insert(user);
    }
    // A name that may be a sheet frame or an image file.
    void image(const std::string& name, const std::string& user, bool frame)
    {
        note(frame || sheetFrames.count(name) ? Kind::Frame : Kind::File, name, user);
    }
};

namespace packnames_detail {

inline std::string readText(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::filesystem::path> filesUnder(const std::filesystem::path& dir, const std::string& ext,
                                                     bool recursive)
{
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return out;
    if (recursive) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
            if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path());
    } else {
        for (const auto& e : std::filesystem::directory_iterator(dir, ec))
            if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

inline bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

inline bool isImage(const std::string& s)
{
    return endsWith(s, ".png") || endsWith(s, ".jpg");
}

inline std::string baseName(const std::string& path)
{
    std::string s = path.substr(path.find_last_of('/') + 1);
    size_t dot = s.find_last_of('.');
    return dot == std::string::npos ? s : s.substr(0, dot);
}

inline std::string dirOf(const std::string& rel)
{
    size_t slash = rel.find_last_of('/');
    return slash == std::string::npos ? "" : rel.substr(0, slash + 1);
}

inline void walkWidgets(PackNames& p, const engine::DataValue& w, const std::string& file)
{
    static const char* const kKeys[] = {"normal",     "pressed", "disabled",        "image",       "texture",
                                        "background", "cross",   "backgroundImage", "charMapFile", "fntFile"};
    std::string user = file + ":" + w["name"].asString();
    bool frame = w["resType"].asInt(0) == 1;
    for (const char* key : kKeys)
        if (w[key].isText()) p.image(w[key].asString(), user, frame);
    for (const engine::DataValue& child : w["children"].asList()) walkWidgets(p, child, file);
}

inline void walkElements(PackNames& p, const engine::DataValue& v, const std::string& file)
{
    static const std::regex kSound(R"(^\s*playSndEffect\((.*)\)\s*$)");
    if (v.isMap()) {
        std::string user = file + ":" + v["c_name"].asString(v["i_name"].asString());
        std::string am = v["am_file"].asString();
        if (isImage(am)) p.note(PackNames::Kind::File, am, user);
        for (const char* key : {"scripts", "init_scripts"}) {
            for (const engine::DataValue& s : v[key].asList()) {
                std::smatch m;
                std::string text = s.asString();
                if (std::regex_match(text, m, kSound))
                    p.note(PackNames::Kind::Sound, "event:/sfx/" + baseName(m[1].str()), user + " " + m[1].str());
            }
        }
        for (const auto& kv : v.asMap()) walkElements(p, kv.second, file);
    } else if (v.isList()) {
        for (const engine::DataValue& e : v.asList()) walkElements(p, e, file);
    }
}

inline void walkTable(PackNames& p, const engine::DataValue& v, const std::string& file, const std::string& key)
{
    if (v.isText() && isImage(v.asString())) p.image(v.asString(), file + ":" + key, false);
    if (v.isMap())
        for (const auto& kv : v.asMap()) walkTable(p, kv.second, file, kv.first);
    if (v.isList())
        for (const engine::DataValue& e : v.asList()) walkTable(p, e, file, key);
}

// Images and sound events the native code opens by name.
inline const std::vector<std::string>& codeImages()
{
    static const std::vector<std::string> k = {"logo.png", "logo2.png", "screen_border.png"};
    return k;
}
inline const std::vector<std::string>& codeFrames()
{
    static const std::vector<std::string> k = {"TongYongKuang.png",  "TouXiang_01.png",        "TouXiang_02.png",
                                               "stageseltxtbg.png",  "HuoDong_icon_1.png",     "HuoDong_icon_2.png",
                                               "HuoDong_icon_3.png", "GongChang_KongKuang.png"};
    return k;
}
inline const std::vector<std::string>& codeEvents()
{
    static const std::vector<std::string> k = {"event:/BMG/BGM_menu",
                                               "event:/BMG/BGM_game_01",
                                               "event:/BMG/BGM_game_02",
                                               "event:/sfx/playerlevelup",
                                               "event:/sfx/touch",
                                               "event:/sfx/skill",
                                               "event:/sfx/starup",
                                               "event:/sfx/upgrade",
                                               "event:/sfx/upgrade_gongchang",
                                               "event:/sfx/go",
                                               "event:/sfx/setout",
                                               "event:/sfx/switch",
                                               "event:/sfx/radar",
                                               "event:/sfx/plannet",
                                               "event:/sfx/magiccube",
                                               "event:/sfx/businessman",
                                               "event:/sfx/collecting",
                                               "event:/sfx/collectingcoin",
                                               "event:/sfx/collectingenergy",
                                               "event:/sfx/collectinggoil",
                                               "event:/sfx/producingcoin",
                                               "event:/sfx/producingenergy",
                                               "event:/sfx/producingoil",
                                               "event:/sfx/mining"};
    return k;
}

} // namespace packnames_detail

inline PackNames PackNames::read(const std::string& packRoot)
{
    namespace fs = std::filesystem;
    using namespace packnames_detail;
    PackNames p;
    p.root = packRoot;
    const fs::path root(packRoot);
    auto rel = [&root](const fs::path& f) { return fs::relative(f, root).generic_string(); };
    static const std::regex kFrame(R"(<key>([^<]+\.png)</key>\s*<dict>)");
    static const std::regex kTexture(R"(<key>textureFileName</key>\s*<string>([^<]+)</string>)");
    // Sheets first: layouts and tables name their frames.
    std::vector<fs::path> plists = filesUnder(root, ".plist", true);
    for (const fs::path& f : plists) {
        std::string text = readText(f);
        std::smatch tex;
        bool hasTex = std::regex_search(text, tex, kTexture);
        if (text.find("<key>frames</key>") != std::string::npos) {
            for (auto it = std::sregex_iterator(text.begin(), text.end(), kFrame); it != std::sregex_iterator(); ++it)
                p.sheetFrames[(*it)[1].str()] = rel(f);
            std::string texture = hasTex ? tex[1].str() : baseName(rel(f)) + ".png";
            p.note(Kind::File, dirOf(rel(f)) + texture, rel(f));
        } else if (text.find("<key>maxParticles</key>") != std::string::npos && hasTex) {
            p.note(Kind::File, dirOf(rel(f)) + tex[1].str(), rel(f));
        }
    }
    for (const fs::path& f : filesUnder(root, ".ExportJson", true)) {
        engine::DataValue v;
        if (!engine::JsonData::parse(readText(f), v)) continue;
        if (v.has("widgetTree")) {
            walkWidgets(p, v["widgetTree"], rel(f));
        } else {
            for (const engine::DataValue& arm : v["armatures"].asList())
                for (const engine::DataValue& bone : arm["bones"].asList())
                    for (const engine::DataValue& d : bone["displays"].asList())
                        if (d["displayType"].asInt(0) == 0)
                            p.image(d["name"].asString(), rel(f) + ":" + bone["name"].asString(), false);
        }
    }
    for (const fs::path& f : filesUnder(root / "newData", ".json", false)) {
        engine::DataValue v;
        if (engine::JsonData::parse(readText(f), v)) walkElements(p, v, rel(f));
    }
    for (const fs::path& f : filesUnder(root / "data", ".json", false)) {
        engine::DataValue v;
        if (engine::JsonData::parse(readText(f), v)) walkTable(p, v, rel(f), "");
    }
    static const std::regex kPage(R"re(page [^\n]*file="([^"]+)")re");
    for (const fs::path& f : filesUnder(root, ".fnt", true)) {
        std::string text = readText(f);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), kPage); it != std::sregex_iterator(); ++it)
            p.note(Kind::File, dirOf(rel(f)) + (*it)[1].str(), rel(f));
    }
    static const std::regex kSampler(R"(uniform\s+sampler2D\s+(\w+))");
    for (const fs::path& f : filesUnder(root / "shaders", ".fsh", false)) {
        std::string text = readText(f);
        int n = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), kSampler); it != std::sregex_iterator(); ++it) {
            if (n++ == 0) continue;
            std::string name = (*it)[1].str();
            if (name.compare(0, 2, "u_") == 0) name = name.substr(2);
            p.note(Kind::File, "shaders/" + baseName(rel(f)) + "_" + name + ".png", rel(f));
        }
    }
    for (const std::string& n : codeImages()) p.note(Kind::File, n, "native code");
    for (const std::string& n : codeFrames()) p.note(Kind::Frame, n, "native code");
    for (const std::string& n : codeEvents()) p.note(Kind::Sound, n, "native code");
    // Banks: "event PATH" then its "sample FILE".
    for (const fs::path& f : filesUnder(root / "media", ".bank", false)) {
        std::istringstream lines(readText(f));
        std::string line, current;
        while (std::getline(lines, line)) {
            if (line.compare(0, 6, "event ") == 0) {
                current = line.substr(6);
                p.bankSamples.emplace(current, "");
            } else if (line.compare(0, 7, "sample ") == 0 && !current.empty()) {
                p.bankSamples[current] = line.substr(7);
            }
        }
    }
    return p;
}

inline std::vector<std::string> PackNames::missing() const
{
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    auto users = [](const Name& n) {
        std::string s;
        for (const std::string& u : n.users) s += (s.empty() ? "" : ", ") + u;
        return s;
    };
    std::error_code ec;
    for (const auto& kv : names) {
        const Name& n = kv.second;
        bool ok = true;
        const char* kind = "file";
        if (n.kind == Kind::File) {
            ok = fs::is_regular_file(fs::path(root) / n.name, ec);
        } else if (n.kind == Kind::Frame) {
            kind = "frame";
            ok = sheetFrames.count(n.name) > 0;
        } else {
            kind = "sound";
            auto it = bankSamples.find(n.name);
            ok = it != bankSamples.end() && !it->second.empty() && fs::is_regular_file(fs::path(root) / it->second, ec);
        }
        if (!ok) out.push_back(std::string(kind) + " " + n.name + " (" + users(n) + ")");
    }
    return out;
}

} // namespace testsupport
