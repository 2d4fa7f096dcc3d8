#pragma once
// The content pack's check: reads a pack folder (the layout of `assets/`) as
// files, without loading it into the game, and reports every slip that would
// otherwise show only as a silent 0, an empty screen or a missing picture in
// a run. Each problem names its kind, the file and the key where it sits.
// `vireth --check-pack DIR` prints them; the pack suite runs it on `assets/`
// and on a fixture pack with one slip of each kind.
//
// Kinds:
//   element   an element-data name (reference, script, guide row, table
//             jump, code entry) that no group file defines
//   watcher   a watcher-data name (a watcher's "reference") that no watcher
//             group defines
//   file      a layout, armature, script, table, font or particle file that
//             is named and missing
//   image     an image file or sprite-sheet frame that is named and missing
//   sound     a sound file that a script plays and that is missing
//   widget    a widget or child element that data, a guide row or a screen
//             class's code looks up and that its layout does not hold
//   param     a screen opened without an init param its class needs
//   prop_mask an element's prop mask whose letter the restrain table lacks
//   skill     a skill whose element name has no watcher data
//   z_order   a dialog drawn at or above the dialogs that wait for the
//             player while it can be up with them
//   reach     a screen or dialog record that no reference from
//             "scenes/startScene" reaches

#include <string>
#include <vector>

namespace packcheck {

struct Problem {
    std::string kind;
    std::string file; // relative to the pack folder
    std::string key;  // where in the file (record name and key)
    std::string message;
};

// One line: "kind file key: message".
std::string format(const Problem& problem);

// Every problem of the pack in `dir`, reachability included, in a stable
// order (by file, then key).
std::vector<Problem> checkPack(const std::string& dir);

// An accepted problem: a kind and a name (the record or file the problem is
// about, as in Problem::key's first word or Problem::file) with its reason.
struct Allowed {
    std::string kind;
    std::string name;
    std::string reason;
};

// The problems that no allow-list entry covers. An entry covers a problem of
// its kind whose file or key equals its name, or whose key starts with the
// name and a space or a ".".
std::vector<Problem> notAllowed(const std::vector<Problem>& problems, const std::vector<Allowed>& allowed);

// The command-line form: prints every problem on stdout, then a count on
// stderr; answers the exit code (0 clean, 1 problems, 2 no pack there).
int runCheckPack(const std::string& dir);

} // namespace packcheck
