#pragma once
// The include directions of the source tree, checked over every file:
// engine/ and platform/ never include the game (Base/ or System/, generated
// message headers included); Classes/Base never includes Classes/System; and
// inside Classes/Base the floors look only down: Data (records and the script
// language) below App (the application shell) below Element (the element
// runtime).
// Include lines and __has_include tests are both read; relative includes are
// resolved against the including file's folder.

#include <string>
#include <vector>

namespace layers {

struct Violation {
    std::string file; // relative to the root, with "/" separators
    int line = 0;
    std::string included; // as written
    bool operator==(const Violation& o) const { return file == o.file && line == o.line && included == o.included; }
};

// Every upward include under `root` (a tree holding engine/, platform/ and
// Classes/), sorted by file and line.
std::vector<Violation> findUpwardIncludes(const std::string& root);

} // namespace layers
