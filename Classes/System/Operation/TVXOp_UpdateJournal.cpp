/*
 * Installs a set of files through staged copies, a journal and a list of renames that can be run
 * again. apply starts with recover, checks every place, stages the bytes under numbered names,
 * renames the journal in and hands over to replay; recover runs the same replay at start-up. All
 * state lies on disk: recover takes a journal as a set still to be moved, and a staging folder
 * without one as waste. The order of the steps in apply and replay is what makes a kill at any of
 * them recoverable.
 */
#include "System/Operation/TVXOp_UpdateJournal.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "System/Operation/TVXOp_Pack.h"
#include "System/Operation/TVXOp_Utils.h"
#include "engine/platform/JsonText.h"
#include "engine/platform/Log.h"

namespace TVXOp_UpdateJournal {

const char* const kStagingFolder = "update.staging";
const char* const kJournalFile = "update.journal";

namespace {

using Moves = std::vector<std::pair<std::string, std::string>>; // staged name, place

bool fail(std::string* error, const std::string& reason)
{
    // Callers may pass no error string. The result is always false, so a caller can return this
    // call directly.
    if (error) *error = reason;
    return false;
}

bool exists(const std::string& path)
{
    struct stat st;
    // lstat looks at a link itself, not its target, so a link to nothing still counts as present.
    return ::lstat(path.c_str(), &st) == 0;
}

bool isFolder(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Every folder above `place` below the root, outermost first.
bool makeFolders(const std::string& root, const std::string& place)
{
    // For "resources/ui/a.png" this makes "resources", then "resources/ui"; the part after the
    // last slash is left to the file.
    for (std::size_t slash = place.find('/'); slash != std::string::npos; slash = place.find('/', slash + 1)) {
        if (!TVXOp_Utils::createDirectory(root + "/" + place.substr(0, slash))) return false;
    }
    return true;
}

std::string journalText(const Moves& moves)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // Two files give [["0","resources/a"],["1","resources/b"]]; replay follows this order.
    writer.StartArray();
    for (const auto& move : moves) {
        writer.StartArray();
        writer.String(move.first.data(), static_cast<rapidjson::SizeType>(move.first.size()));
        writer.String(move.second.data(), static_cast<rapidjson::SizeType>(move.second.size()));
        writer.EndArray();
    }
    writer.EndArray();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The journal's moves; false when it is not a list of pairs of plain paths.
bool readJournal(const std::string& path, Moves& moves)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::string text;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
    std::fclose(file);
    rapidjson::Document doc;
    if (!engine::parseJsonText(text, doc) || !doc.IsArray()) return false;
    for (const rapidjson::Value& move : doc.GetArray()) {
        if (!move.IsArray() || move.Size() != 2 || !move[0].IsString() || !move[1].IsString()) return false;
        std::string staged(move[0].GetString(), move[0].GetStringLength());
        std::string place(move[1].GetString(), move[1].GetStringLength());
        // These texts are joined to the root and renamed, so they are checked again when read from
        // disk. The staged name may hold no slash, which keeps the source directly inside the
        // staging folder.
        if (!TVXOp_Pack::isPlainPath(staged) || staged.find('/') != std::string::npos ||
            !TVXOp_Pack::isPlainPath(place))
            return false;
        moves.emplace_back(std::move(staged), std::move(place));
    }
    return true;
}

// Moves what the switched-in journal names, then drops the journal and the
// staging folder. False (both kept for the next try) when a move fails.
bool replay(const std::string& root)
{
    const std::string journal = root + "/" + kJournalFile;
    const std::string staging = root + "/" + kStagingFolder + "/";
    Moves moves;
    // Without the list, the numbered files cannot be matched to their places, so the whole set is
    // given up.
    if (!readJournal(journal, moves)) {
        engine::logError("TVXOp_UpdateJournal: unreadable journal \"%s\" dropped", journal.c_str());
        TVXOp_Utils::deleteFile(journal);
        TVXOp_Utils::removeDiectory(root + "/" + kStagingFolder);
        return false;
    }
    for (const auto& move : moves) {
        const std::string staged = staging + move.first;
        if (!exists(staged)) continue; // moved before the kill
        const std::string place = root + "/" + move.second;
        // The rename replaces an old file at the place in one step. If move 1 of three fails, file
        // 0 is already in place; the next replay finds its staged copy gone, skips it and tries 1
        // again.
        if (!makeFolders(root, move.second) || std::rename(staged.c_str(), place.c_str()) != 0) {
            engine::logError("TVXOp_UpdateJournal: cannot move \"%s\" into place; kept for the next start",
                             move.second.c_str());
            return false;
        }
    }
    // The journal goes before the folder: a kill between the two leaves staging without a journal,
    // which recover throws away.
    TVXOp_Utils::deleteFile(journal);
    TVXOp_Utils::removeDiectory(root + "/" + kStagingFolder);
    return true;
}

// The temporary files older updaters wrote beside their targets.
void removeOldPartFiles(const std::string& root)
{
    std::error_code ec;
    std::vector<std::filesystem::path> found;
    for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        // Only collected here and removed after the walk, so the tree does not change under the
        // iterator.
        if (path.extension() == ".part" && !it->is_directory(ec)) found.push_back(path);
    }
    for (const auto& path : found) std::filesystem::remove(path, ec);
}

} // namespace

bool apply(const std::string& root, const std::vector<File>& files, std::string* error)
{
    recover(root);
    for (const File& file : files) {
        if (!TVXOp_Pack::isPlainPath(file.place)) return fail(error, "\"" + file.place + "\" is not a plain path");
    }
    // Folders first, for every file: one file's folder may be another's place.
    for (const File& file : files) {
        if (!makeFolders(root, file.place)) return fail(error, "cannot make the folders of \"" + file.place + "\"");
    }
    for (const File& file : files) {
        // Places "a" and "a/b" show why this follows the loop above: making the folder "a" for the
        // second turns the first's place into a folder, and the set is refused before the switch.
        if (isFolder(root + "/" + file.place)) return fail(error, "\"" + file.place + "\" is a folder");
    }

    const std::string staging = root + "/" + kStagingFolder;
    TVXOp_Utils::removeDiectory(staging);
    Moves moves;
    for (const File& file : files) {
        // The index is the name, so two files with the same place do not collide in staging; the
        // later one is moved last and stays.
        std::string name = std::to_string(moves.size());
        if (!TVXOp_Utils::saveDataToFile(staging + "/" + name, reinterpret_cast<const unsigned char*>(file.bytes),
                                         static_cast<int>(file.size))) {
            TVXOp_Utils::removeDiectory(staging);
            return fail(error, "cannot stage \"" + file.place + "\"");
        }
        moves.emplace_back(std::move(name), file.place);
    }

    // The switch: the journal takes its name in one rename.
    const std::string journal = root + "/" + kJournalFile;
    const std::string text = journalText(moves);
    // Written under another name first, so a write cut short leaves only a ".part" file, which
    // recover removes.
    if (!TVXOp_Utils::saveDataToFile(journal + ".part", reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size())) ||
        std::rename((journal + ".part").c_str(), journal.c_str()) != 0) {
        TVXOp_Utils::deleteFile(journal + ".part");
        TVXOp_Utils::removeDiectory(staging);
        return fail(error, "cannot write the journal");
    }
    // After the switch a failed move must not clear staging, as the journal still names the files
    // in it.
    if (!replay(root)) return fail(error, "a move failed; the next start finishes it");
    return true;
}

void recover(const std::string& root)
{
    if (exists(root + "/" + kJournalFile)) replay(root);
    // The file is tested again instead of using replay's result, which is false both for a failed
    // move and for a dropped journal; only the failed move leaves the journal there.
    if (exists(root + "/" + kJournalFile)) return; // a move failed: kept for the next start
    TVXOp_Utils::removeDiectory(root + "/" + kStagingFolder);
    removeOldPartFiles(root);
}

} // namespace TVXOp_UpdateJournal
