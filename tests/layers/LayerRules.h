#pragma once
// The include directions of the source tree, checked over every file:
// engine/ and platform/ never include the game (Base/ or System/, generated
// message headers included); Classes/Base never includes Classes/System; and
// inside Classes/Base the floors look only down: Data (records and the script
// language) below App (the application shell) below Element (the element
// runtime).
// Include lines and __has_include tests are both read; relative includes are
// resolved against the including file's folder.
// Includes alone can hide a circle of calls: a header of a lower floor that
// declares a class whose members a higher floor defines lets the lower floor
// call up. So the members defined in a source of Classes/Base must belong to
// a class declared on the same floor or above.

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

// A member defined on a floor above the header that declares its class.
struct MemberAbove {
    std::string file; // the defining source, relative to the root
    int line = 0;
    std::string member;   // "Class::member"
    std::string declared; // the declaring header, relative to the root
    bool operator==(const MemberAbove& o) const
    {
        return file == o.file && line == o.line && member == o.member && declared == o.declared;
    }
};

// Every member of a Classes/Base class defined on a higher floor than its
// class's declaration, sorted by file and line. A definition is read as a
// line that starts with a return type or the class name and names
// Class::member( outside a comment; a class is declared by a line
// "class Name" or "struct Name" that is no forward declaration.
std::vector<MemberAbove> findMembersDefinedAbove(const std::string& root);

} // namespace layers
