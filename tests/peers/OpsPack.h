#pragma once
// Update packs as the operations server hands them out, and broken ones for
// the reader's tests. Layout (see OPS_SERVER.md): "DR", four length bytes,
// gzip(index JSON), gzip(concatenated file contents).

#include <string>
#include <vector>

namespace peers {

struct PackFile {
    std::string name; // "fileurl": relative to the resources directory
    std::string data;
    // Explicit offsets for out-of-range entries; -1 takes the real ones.
    long long start = -1;
    long long size = -1;
};

struct PackPlan {
    int aver = 1;
    int rver = 2;
    std::vector<PackFile> files;
    // When set, the JSON text used as "filelist" in place of the one built
    // from the files (a bad "filelist").
    std::string fileListJson;
    bool hasFileList = true;
};

// The four length bytes of an index of `length` bytes: byte2 * 4096 + byte3 +
// byte4 * 256 + byte5 == length; false when no bytes give it.
bool packLengthBytes(size_t length, unsigned char out[4]);
// The length the reader takes from the four bytes.
size_t packLengthOf(const unsigned char bytes[4]);

// The index JSON of a plan: {"aver":..,"rver":..,"filelist":[{"fileurl","start","size"}...]}.
std::string packIndexJson(const PackPlan& plan);
std::string buildPack(const PackPlan& plan);

enum class BrokenPack {
    BadMagic,       // "XR" in place of "DR"
    Short,          // fewer than six bytes
    LengthPastEnd,  // the index length runs past the pack
    BadIndexGzip,   // the index is no gzip stream
    BadBlobGzip,    // the blob is no gzip stream
    EmptyBlob,      // nothing after the index
    IndexNotObject, // the index inflates to a JSON array
    BadFileList,    // "filelist" is a text, not an array
    OutOfRange,     // an entry's start + size passes the blob's end
    NegativeRange,  // an entry with a negative start
    ParentName,     // an entry named "../outside.txt"
    AbsoluteName,   // an entry named "/tmp/outside.txt"
    TildeName,      // an entry whose name holds "~"
    DeepFolders,    // a valid entry nested five folders deep
};

// A pack showing one fault; the other entries of the pack are valid.
std::string buildBrokenPack(BrokenPack kind);

} // namespace peers
