/*
 * Turns the text of a font file into glyph, kerning and page tables and answers text measurements
 * from them. A lookup goes through one cache keyed by path: a miss reads the file, hands it to the
 * parser and stores the result, or null on failure. The parser cuts each line into a record name
 * and key/value pairs, fills the tables, and checks pages and glyphs only after the last line, so
 * a char may come before its page. Measuring walks UTF-8 text over the finished tables and changes
 * nothing.
 */
#include "engine/2d/BitmapFont.h"

#include "engine/2d/TextMetrics.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ResourceLog.h"

#include <cstdlib>
#include <memory>
#include <sstream>

namespace engine {

namespace {

// Built on the first call, so its start does not depend on the order of static initialisation
// across files. A null entry marks a file that failed.
std::map<std::string, std::unique_ptr<BitmapFont>>& fonts()
{
    static std::map<std::string, std::unique_ptr<BitmapFont>> cache;
    return cache;
}

// The record's name and its key=value pairs.
std::string splitRecord(const std::string& line, std::map<std::string, std::string>& out)
{
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipSpace();
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    std::string name = line.substr(start, i - start);
    // The line page id=0 file="a b.png" yields the name page, id as 0 and file as a b.png without
    // its quotes. A key with no = gets an empty value, and a repeated key keeps the last one.
    while (true) {
        skipSpace();
        if (i >= line.size()) break;
        size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key = line.substr(keyStart, i - keyStart);
        std::string value;
        if (i < line.size() && line[i] == '=') {
            ++i;
            if (i < line.size() && line[i] == '"') {
                size_t end = line.find('"', i + 1);
                // An unclosed quote takes the rest of the line; i then ends one past the line's
                // end, which the size check above treats as finished.
                if (end == std::string::npos) end = line.size();
                value = line.substr(i + 1, end - i - 1);
                i = end + 1;
            } else {
                size_t valueStart = i;
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
                value = line.substr(valueStart, i - valueStart);
            }
        }
        if (!key.empty()) out[key] = value;
    }
    return name;
}

// A missing key and text without a leading number both read as 0, so a char without a page lands
// on page 0.
int intOf(const std::map<std::string, std::string>& kv, const char* key)
{
    auto it = kv.find(key);
    return it == kv.end() ? 0 : std::atoi(it->second.c_str());
}

} // namespace

const BitmapFont* BitmapFont::get(const std::string& fntFile)
{
    auto& cache = fonts();
    auto it = cache.find(fntFile);
    if (it != cache.end()) return it->second.get();
    std::unique_ptr<BitmapFont> font;
    FileUtils* files = FileUtils::getInstance();
    if (fntFile.empty() || !files->isFileExist(fntFile)) {
        ResourceLog::error("bitmap font: cannot find \"" + fntFile + "\"");
    } else {
        size_t slash = fntFile.find_last_of('/');
        std::string dir = slash == std::string::npos ? "" : fntFile.substr(0, slash + 1);
        std::string error;
        font.reset(new BitmapFont());
        if (!font->parse(files->getStringFromFile(fntFile), dir, error)) {
            ResourceLog::error("bitmap font: \"" + fntFile + "\": " + error);
            font.reset();
        }
    }
    // A file that failed is not asked again until the cache is purged.
    return cache.emplace(fntFile, std::move(font)).first->second.get();
}

void BitmapFont::purge()
{
    // Destroys the fonts, so pointers handed out by get() are dead afterwards; the next get()
    // reads the file again.
    fonts().clear();
}

bool BitmapFont::parse(const std::string& text, const std::string& pageDir, std::string& error)
{
    *this = BitmapFont();
    std::istringstream lines(text);
    std::string line;
    bool common = false;
    std::map<int, std::string> pages;
    while (std::getline(lines, line)) {
        std::map<std::string, std::string> kv;
        std::string record = splitRecord(line, kv);
        if (record == "common") {
            common = true;
            m_lineHeight = intOf(kv, "lineHeight");
            m_base = intOf(kv, "base");
        } else if (record == "page") {
            // Without a file key this stores the bare folder, which the page check below
            // recognises.
            pages[intOf(kv, "id")] = pageDir + kv["file"];
        } else if (record == "char") {
            BitmapGlyph g;
            g.x = intOf(kv, "x");
            g.y = intOf(kv, "y");
            g.width = intOf(kv, "width");
            g.height = intOf(kv, "height");
            g.xoffset = intOf(kv, "xoffset");
            g.yoffset = intOf(kv, "yoffset");
            g.xadvance = intOf(kv, "xadvance");
            g.page = intOf(kv, "page");
            m_glyphs[static_cast<uint32_t>(intOf(kv, "id"))] = g;
        } else if (record == "kerning") {
            m_kerning[{static_cast<uint32_t>(intOf(kv, "first")), static_cast<uint32_t>(intOf(kv, "second"))}] =
                intOf(kv, "amount");
        }
    }
    if (!common || m_lineHeight <= 0) {
        error = "missing \"common\" with a lineHeight";
        return false;
    }
    // Ids 0 and 2 make a size of 2, and looking up 1 then fails.
    for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
        auto it = pages.find(i);
        if (it == pages.end() || it->second == pageDir) {
            error = "pages are not numbered 0, 1, ... with a file each";
            return false;
        }
        m_pages.push_back(it->second);
    }
    if (m_pages.empty()) {
        error = "no page";
        return false;
    }
    // After this check a glyph's page can index m_pages directly.
    for (const auto& kv : m_glyphs) {
        if (kv.second.page < 0 || kv.second.page >= static_cast<int>(m_pages.size())) {
            error = "char " + std::to_string(kv.first) + " names a missing page";
            return false;
        }
    }
    return true;
}

const BitmapGlyph* BitmapFont::glyph(uint32_t codePoint) const
{
    auto it = m_glyphs.find(codePoint);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

int BitmapFont::kerning(uint32_t first, uint32_t second) const
{
    auto it = m_kerning.find({first, second});
    return it == m_kerning.end() ? 0 : it->second;
}

float BitmapFont::lineWidth(const std::string& line) const
{
    float pen = 0;
    uint32_t previous = 0;
    for (size_t i = 0; i < line.size();) {
        uint32_t cp = utf8Next(line, i);
        const BitmapGlyph* g = glyph(cp);
        // A skipped character leaves previous alone, so kerning applies between its neighbours.
        // Two glyphs advancing 16 with kerning -2 give 16 - 2 + 16 = 30.
        if (!g) continue;
        if (previous) pen += static_cast<float>(kerning(previous, cp));
        pen += static_cast<float>(g->xadvance);
        previous = cp;
    }
    return pen;
}

} // namespace engine
