#pragma once
// The update pack reader. A pack is, byte by byte:
//   0..1   the magic "DR"
//   2..5   the index length L = b2 * 4096 + b3 + b4 * 256 + b5 (for L below
//          65,536 the same as a big-endian number)
//   6..    L bytes: gzip of the index JSON
//   6 + L  the rest: gzip of the concatenated contents of all files
// The index is {"aver":n,"rver":n,"filelist":[{"fileurl":name,"start":offset,
// "size":bytes},...]} ("filelist" may also be the JSON text of the array).
//
// The reader checks the whole pack before anything is written: every entry
// must name a plain relative path (not empty, not absolute, no "\", NUL or
// "~", no "." or ".." segment, no empty segment) and a range inside the blob
// (64-bit arithmetic), and no name may come twice. Any bad entry refuses the
// whole pack.

#include <cstddef>
#include <string>
#include <vector>

namespace TVXOp_Pack {

struct Entry {
    std::string name; // "fileurl", relative to the resources directory
    long long start = 0;
    long long size = 0;
};

struct Contents {
    std::string index; // the index JSON text (up to its first zero byte)
    std::string blob;  // the unpacked file contents
    std::vector<Entry> entries;
};

// The index length of the four bytes at offset 2.
long long indexLength(const unsigned char bytes[4]);
// True for a relative path of plain segments: not empty, not absolute, no
// NUL, no empty, "." or ".." segment.
bool isPlainPath(const std::string& name);
// True for a name that stays inside the directory it is relative to: a plain
// path without "\" or "~".
bool isSafeName(const std::string& name);
// True with the pack's index, blob and entries when every check passes;
// otherwise false with a reason ("bad magic", "entry 2: ...").
bool read(const unsigned char* bytes, std::size_t count, Contents& out, std::string* error = nullptr);

} // namespace TVXOp_Pack
