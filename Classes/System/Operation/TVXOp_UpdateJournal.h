#pragma once
// Puts a set of files in place as one step that a kill cannot split: every
// file is first written under the root's staging folder ("update.staging/0",
// "1", ...), then a journal naming each staged file and its place
// ("update.journal", a JSON array of [staged, place] pairs, paths relative to
// the root) takes its name with one rename. That rename is the switch: before
// it the set is not applied and its staged files are thrown away; after it the
// moves are replayed, in the journal's order, until all have happened, here or
// at the next start (`recover`), and only then the journal and the staging
// folder go. A move whose staged file is gone has happened already, so a
// replay cut short is simply run again.
//
// Callers list the file that says which set is installed (a version file)
// last, so it names the set only once every other file is in place. The
// folders of every place are made, and a place that is a folder refuses the
// set, before the switch, so a replay meets nothing but renames.
//
// Game thread only; the whole apply blocks its caller.

#include <cstddef>
#include <string>
#include <vector>

namespace TVXOp_UpdateJournal {

// One file of a set: its place relative to the root ("resources/..."), and
// its bytes (not owned; they live until `apply` returns).
struct File {
    std::string place;
    const char* bytes = nullptr;
    std::size_t size = 0;
};

// Stages every file, switches, and moves them into place. False, with the
// reason, when a file cannot be staged or a place is not a plain path below
// the root: nothing below the root changed then (apart from empty folders).
bool apply(const std::string& root, const std::vector<File>& files, std::string* error = nullptr);

// At start-up, before any file below the root is read: finishes an apply whose
// journal was switched in, and removes what one that was not left behind (the
// staging folder, a journal not yet renamed, and the ".part" files of older
// versions of the updater below the root).
void recover(const std::string& root);

// The names used below the root.
extern const char* const kStagingFolder; // "update.staging"
extern const char* const kJournalFile;   // "update.journal"

} // namespace TVXOp_UpdateJournal
