#pragma once
// Reader of the sound stand-in's bank files.
//
// A bank is a UTF-8 text file, one statement per line:
//
//     vireth-bank 1                 first statement: format name and version
//     # comment                     blank lines and lines starting with '#' are skipped
//     event event:/sfx/hit_01       declares an event by its full path (starts with "event:/")
//     param intensity 0 1           a parameter of the event declared last: name, then an
//                                   optional range (min max); values set are clamped to it
//     sample sound/hit_01.wav       the sound file the event declared last plays (a WAV file
//                                   below the packaged root; the path runs to the end of the line)
//     gain 0.8                      its gain, 0 to 4 (1 when absent)
//     loop                          it plays until stopped (music); else once
//
// Fields are separated by spaces or tabs; an event path runs to the end of the line
// (trailing blanks dropped), so paths may hold spaces. A path declared twice keeps
// the first declaration; the parameters under the repeat are dropped. Anything else makes the whole bank invalid: the
// reader reports the line and the bank loads no event.
//
// Example ("media/Master Bank.bank"):
//     vireth-bank 1
//     event event:/BMG/BGM_menu
//     event event:/BMG/BGM_battle
//     param boss 0 1

#include <limits>
#include <string>
#include <vector>

namespace fmodstub {

struct ParamDef {
    std::string name;
    float minValue = -std::numeric_limits<float>::infinity();
    float maxValue = std::numeric_limits<float>::infinity();
};

struct EventDef {
    std::string path;
    std::vector<ParamDef> params;
    std::string sample; // "" when the event names no sound file
    float gain = 1.0f;
    bool loop = false;
};

struct BankData {
    std::vector<EventDef> events;
};

// Parses bank text. On failure returns false, leaves *out empty and sets
// *error to "line N: what is wrong".
bool parseBank(const std::string& text, BankData* out, std::string* error);

} // namespace fmodstub
