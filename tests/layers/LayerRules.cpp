#include "LayerRules.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace layers {

namespace {

// Lowest first. Inside Classes/Base the floors run records and script
// language (Data), application shell (App), element runtime (Element); a
// Base folder outside them counts as the top floor, so no floor may lean on it.
enum class Layer { Engine, BaseData, BaseApp, BaseElement, System, Other };

bool startsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool isBase(Layer layer)
{
    return layer == Layer::BaseData || layer == Layer::BaseApp || layer == Layer::BaseElement;
}

// The floor of a path below Classes/Base/ ("Data/Param.h").
Layer baseFloor(const std::string& insideBase)
{
    if (startsWith(insideBase, "Data/")) return Layer::BaseData;
    if (startsWith(insideBase, "App/")) return Layer::BaseApp;
    return Layer::BaseElement;
}

// The layer of a file, from its path relative to the root.
Layer layerOfFile(const std::string& rel)
{
    if (startsWith(rel, "engine/") || startsWith(rel, "platform/")) return Layer::Engine;
    if (startsWith(rel, "Classes/Base/")) return baseFloor(rel.substr(std::string("Classes/Base/").size()));
    if (startsWith(rel, "Classes/System/")) return Layer::System;
    return Layer::Other;
}

// The layer an include names: by its folder ("System/Model/X.h"), or for a
// relative include by where it lands in the tree.
Layer layerOfInclude(const std::string& included, const fs::path& includingDir, const fs::path& root)
{
    if (startsWith(included, "Base/")) return baseFloor(included.substr(std::string("Base/").size()));
    if (startsWith(included, "System/")) return Layer::System;
    if (startsWith(included, "Classes/")) return layerOfFile(included);
    if (startsWith(included, "./") || startsWith(included, "../")) {
        fs::path landed = (includingDir / included).lexically_normal();
        std::string rel = landed.lexically_relative(root).generic_string();
        return layerOfFile(rel);
    }
    return Layer::Other;
}

// Every layer sees only itself and what lies below it. As no include of a
// layer reaches a higher one, no include circle can run between layers.
bool allowed(Layer from, Layer to)
{
    if (from == Layer::Engine) return !isBase(to) && to != Layer::System;
    if (isBase(from)) return to != Layer::System && (!isBase(to) || static_cast<int>(to) <= static_cast<int>(from));
    return true;
}

bool isSource(const fs::path& p)
{
    static const char* const kExtensions[] = {".h", ".hpp", ".c", ".cc", ".cpp", ".mm", ".inl"};
    std::string ext = p.extension().string();
    return std::find(std::begin(kExtensions), std::end(kExtensions), ext) != std::end(kExtensions);
}

// Every regular source file under `dir`, in a fixed order.
std::vector<fs::path> sourcesUnder(const fs::path& dir)
{
    std::vector<fs::path> files;
    if (!fs::is_directory(dir)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && isSource(entry.path())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

std::vector<MemberAbove> findMembersDefinedAbove(const std::string& rootText)
{
    const fs::path root = fs::path(rootText).lexically_normal();
    const std::vector<fs::path> files = sourcesUnder(root / "Classes/Base");
    // "class Name" or "struct Name" followed by a base list, a brace or the
    // line's end: a declaration, not "class Name;".
    static const std::regex kClass(R"(^\s*(?:class|struct)\s+(\w+)\s*(?:final\s*)?(?:[:{].*)?$)");
    // A line that begins a definition of Class::member( (a template argument
    // list after the member is allowed, as for a specialisation).
    static const std::regex kMember(R"(^(?:[\w:<>,*&]+\s+)*[*&]*(?:\w+::)*(\w+)::(~?\w+)\s*(?:<[^()]*>)?\s*\()");
    std::map<std::string, std::set<std::string>> declaredIn; // class -> headers
    for (const auto& path : files) {
        if (path.extension() != ".h") continue;
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (std::regex_match(line, m, kClass))
                declaredIn[m[1]].insert(path.lexically_relative(root).generic_string());
        }
    }
    std::vector<MemberAbove> found;
    for (const auto& path : files) {
        if (path.extension() == ".h") continue;
        const std::string rel = path.lexically_relative(root).generic_string();
        const Layer floor = layerOfFile(rel);
        std::ifstream in(path);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            const std::string code = line.substr(0, line.find("//"));
            std::smatch m;
            if (!std::regex_search(code, m, kMember)) continue;
            auto it = declaredIn.find(m[1]);
            if (it == declaredIn.end()) continue;
            // Only a class declared below, and nowhere on this floor or above.
            bool below = true;
            for (const auto& header : it->second)
                if (static_cast<int>(layerOfFile(header)) >= static_cast<int>(floor)) below = false;
            if (below)
                found.push_back({rel, number, std::string(m[1]) + "::" + std::string(m[2]), *it->second.begin()});
        }
    }
    return found;
}

std::vector<Violation> findUpwardIncludes(const std::string& rootText)
{
    const fs::path root = fs::path(rootText).lexically_normal();
    // "#include" or "__has_include(" then a quoted or bracketed name.
    static const std::regex kInclude(R"((?:^\s*#\s*include\s*|__has_include\s*\(\s*)["<]([^">]+)[">])");
    std::vector<Violation> found;
    for (const char* top : {"engine", "platform", "Classes/Base"}) {
        const fs::path dir = root / top;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file() || !isSource(entry.path())) continue;
            const std::string rel = entry.path().lexically_relative(root).generic_string();
            const Layer from = layerOfFile(rel);
            std::ifstream in(entry.path());
            std::string line;
            int number = 0;
            while (std::getline(in, line)) {
                ++number;
                const std::string code = line.substr(0, line.find("//"));
                for (std::sregex_iterator it(code.begin(), code.end(), kInclude), end; it != end; ++it) {
                    const std::string included = (*it)[1];
                    if (!allowed(from, layerOfInclude(included, entry.path().parent_path(), root)))
                        found.push_back({rel, number, included});
                }
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const Violation& a, const Violation& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    return found;
}

} // namespace layers
