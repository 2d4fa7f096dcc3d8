/*
 * Helpers for time text, JSON fragments, substituted file names, XOR buffers and whole-file reads
 * and writes. Downloaded files are stored under substituted names: updateFilePath turns a plain
 * path into the stored one through encFileName, and installFileLookup gives that mapping to the
 * engine's file lookup. The one lasting state here is the name table, built on first use. The
 * buffer from xorEncDec belongs to its caller, who frees it with delete[].
 */
#include "System/Operation/TVXOp_Utils.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "Base/App/Util.h"
#include "System/Operation/TVXOp_File.h"
#include "engine/platform/FileUtils.h"

namespace {

// The substitution as one table over all 256 bytes, built once: each pair of
// the lists below swaps, so the table is its own inverse.
struct NameTable {
    unsigned char map[256];
    NameTable()
    {
        // Every byte starts as itself, so those in no pair, such as '/' and '_', pass unchanged
        // and folder levels survive.
        for (int i = 0; i < 256; ++i) map[i] = static_cast<unsigned char>(i);
        // Letters: a<->n, b<->o, ... within each case.
        for (int i = 0; i < 13; ++i) {
            swap('a' + i, 'a' + i + 13);
            swap('A' + i, 'A' + i + 13);
        }
        // Digits: 0<->9, 1<->8, 2<->7, 3<->6, 4<->5.
        for (int i = 0; i < 5; ++i) swap('0' + i, '9' - i);
        swap('.', '~');
    }
    // Writes both directions at once. A byte may belong to one pair only; in two, the table would
    // no longer undo itself.
    void swap(int a, int b)
    {
        map[a] = static_cast<unsigned char>(b);
        map[b] = static_cast<unsigned char>(a);
    }
};

const NameTable& nameTable()
{
    static const NameTable table;
    return table;
}

} // namespace

// ---- Time and text -------------------------------------------------------------

int TVXOp_Utils::systemTimeInSec()
{
    return static_cast<int>(Util::getDeviceTime());
}

int TVXOp_Utils::getTimeSec(const std::string& text)
{
    if (text.empty()) return 0;
    int fields[6];
    int consumed = 0;
    // %n stores how many characters were read and does not add to the count of 6. For
    // "2020-01-02/03:04:05x" it gives 19, and the 'x' found there makes the result 0; trailing
    // blanks are accepted.
    int matched = std::sscanf(text.c_str(), "%d-%d-%d/%d:%d:%d%n", &fields[0], &fields[1], &fields[2], &fields[3],
                              &fields[4], &fields[5], &consumed);
    if (matched != 6) return 0;
    for (std::size_t i = static_cast<std::size_t>(consumed); i < text.size(); ++i) {
        if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n') return 0;
    }
    return Util::timeFromStr(text);
}

bool TVXOp_Utils::isEqual(const std::string& a, const std::string& b, bool caseSensitive)
{
    if (a.size() != b.size()) return false;
    if (caseSensitive) return a == b;
    // Folds ASCII letters only: 'A' (65) becomes 97. Other bytes, such as those of UTF-8 Chinese
    // text, must match exactly.
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

std::string TVXOp_Utils::replaceString(std::string& text, const std::string& from, const std::string& to)
{
    // Changes the caller's string in place; the return value is a copy of the result.
    Util::stringReplace(text, from, to);
    return text;
}

std::string TVXOp_Utils::keyStr(const std::string& key)
{
    // Nothing is escaped, so a key or value must not hold quotes or backslashes.
    return "\"" + key + "\"";
}

std::string TVXOp_Utils::keyValue_Str(const std::string& key, const std::string& value)
{
    return keyStr(key) + ":" + keyStr(value);
}

std::string TVXOp_Utils::keyValue_Int(const std::string& key, int number)
{
    return keyStr(key) + ":" + std::to_string(number);
}

// ---- Scrambling ----------------------------------------------------------------------

std::string TVXOp_Utils::encFileName(const std::string& name)
{
    // "ui/a1.png" becomes "hv/n8~cat", and a second pass gives the first text back.
    const NameTable& table = nameTable();
    std::string out(name);
    for (char& c : out) c = static_cast<char>(table.map[static_cast<unsigned char>(c)]);
    return out;
}

std::string TVXOp_Utils::decFileName(const std::string& name)
{
    return encFileName(name);
}

bool TVXOp_Utils::xorEncDec(const unsigned char* data, int length, const std::string& key, unsigned char*& out,
                            int& outLength)
{
    // On false, `out` and `outLength` are left untouched.
    if (!data || length <= 0 || key.empty()) return false;
    // The extra byte holds a closing zero that `outLength` does not count; getEncContent relies on
    // it to read the buffer as a C string.
    unsigned char* buffer = new unsigned char[static_cast<std::size_t>(length) + 1];
    std::copy(data, data + length, buffer);
    buffer[length] = 0;
    Util::xorEncDec(buffer, static_cast<std::size_t>(length), key, false);
    out = buffer;
    outLength = length;
    return true;
}

std::string TVXOp_Utils::getEncContent(const std::string& file, const std::string& key)
{
    unsigned char* data = nullptr;
    int size = 0;
    if (!TVXOp_File::getContentFromAssetFile(file, data, size)) return "";
    std::unique_ptr<unsigned char[]> held(data);
    unsigned char* plain = nullptr;
    int plainLength = 0;
    if (!xorEncDec(data, size, key, plain, plainLength)) return "";
    std::unique_ptr<unsigned char[]> heldPlain(plain);
    // The text ends at the first zero byte, so this suits text and not binary content.
    return std::string(reinterpret_cast<const char*>(plain));
}

// ---- Downloaded files under substituted names ---------------------------------------

std::string TVXOp_Utils::updateFilePath(const std::string& resourceDir, const std::string& fullPath)
{
    if (resourceDir.empty()) return "";
    std::string prefix = resourceDir;
    // The closing slash keeps a folder "/d/res" from matching "/d/resources/x".
    if (prefix.back() != '/') prefix += '/';
    if (fullPath.size() <= prefix.size() || fullPath.compare(0, prefix.size(), prefix) != 0) return "";
    std::string rest = fullPath.substr(prefix.size());
    // A '~' in the name is what '.' turns into, so such a path is taken as already substituted and
    // gets no mapping.
    if (rest.find('~') != std::string::npos) return "";
    return prefix + encFileName(rest);
}

void TVXOp_Utils::installFileLookup(const std::string& resourceDir)
{
    // The folder is copied into the hook, which therefore keeps this value until another is
    // installed.
    engine::FileUtils::getInstance()->setLookupHook(
        [resourceDir](const std::string& path) { return updateFilePath(resourceDir, path); });
}

// ---- Files ---------------------------------------------------------------------------------

bool TVXOp_Utils::fileIsExist(const std::string& path)
{
    return engine::FileUtils::getInstance()->isFileExist(path);
}

std::string TVXOp_Utils::getFileContent(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Cut at the first zero byte. An empty result can mean an empty file or one that could not be
    // opened.
    return std::string(data.c_str());
}

bool TVXOp_Utils::saveDataToFile(const std::string& path, const unsigned char* data, int length)
{
    // Null data is accepted with length 0 and makes an empty file.
    if (path.empty() || length < 0 || (length > 0 && !data)) return false;
    // Every missing parent, outermost first (update packs carry nested folders).
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (!createDirectory(path.substr(0, slash))) return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok =
        length == 0 || std::fwrite(data, 1, static_cast<std::size_t>(length), file) == static_cast<std::size_t>(length);
    // Closing flushes buffered bytes, so a full disk may show up only here. On failure the partly
    // written file stays at the path.
    if (std::fclose(file) != 0) ok = false;
    return ok;
}
