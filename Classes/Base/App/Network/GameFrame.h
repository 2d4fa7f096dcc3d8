#pragma once
// The game-server frame shared by the client and the local test server:
// 4-byte big-endian body length, then the scrambled body.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace GameFrame {

constexpr size_t kLengthBytes = 4;
// Bodies above this size are refused before anything is allocated.
constexpr uint32_t kMaxBodyLength = 16u * 1024u * 1024u;

// XORs the body in place with the 8-byte frame key, restarting at key byte 0.
// Scrambling and unscrambling are the same operation.
void scramble(char* body, size_t length);

void writeLength(uint32_t length, unsigned char out[kLengthBytes]);
uint32_t readLength(const unsigned char in[kLengthBytes]);

// Length word followed by the scrambled copy of `body`.
std::string encode(const std::string& body);

// Blocking transfer of the whole buffer on a connected socket, retried when
// interrupted; false on a bad descriptor, an error or the end of the stream.
// Sending never raises SIGPIPE.
bool sendAll(int fd, const char* data, size_t length);
bool recvAll(int fd, char* data, size_t length);

enum class ReadStatus {
    Ok,
    NoLength, // the length word was not read
    NoBody,   // the body was not read, or its length is above kMaxBodyLength
};

// Reads one frame: its length word into `length` and the body, still
// scrambled, into `wire` (empty for length 0).
ReadStatus readFrame(int fd, uint32_t& length, std::string& wire);

// Buffered form of readFrame for one connection: a single recv usually brings
// the length word and the whole body. Bytes after a frame are kept for the
// next read. Results, and the bytes each result uses up, are readFrame's: a
// failed read drops what it received, a length above kMaxBodyLength uses up
// the length word only. A body longer than the buffer is read into `wire`
// directly. One reading thread only.
class FrameReader {
public:
    ReadStatus read(int fd, uint32_t& length, std::string& wire);
    // The same read without copying a body that fits in the buffer: on Ok,
    // `body` points at the body's `length` bytes, in the buffer (writable,
    // valid until the next read or clear) or, for a longer body, in `spill`,
    // read there directly. `body` is null on any other result.
    ReadStatus readInPlace(int fd, uint32_t& length, char*& body, std::string& spill);
    // Raw bytes, buffered ones first, as recvAll would read them.
    bool readBytes(int fd, char* data, size_t length);
    // Drops the buffered bytes (a new connection).
    void clear() { m_begin = m_end = 0; }

    static constexpr size_t kBufferBytes = 16 * 1024;

private:
    size_t buffered() const { return m_end - m_begin; }
    // One recv into the free end of the buffer; false on an error or the end of the stream.
    bool fill(int fd);
    // Takes up to `length` buffered bytes into `data`; returns how many.
    size_t take(char* data, size_t length);

    std::vector<char> m_buffer;
    size_t m_begin = 0, m_end = 0;
};

enum class ParseStatus {
    Frame,    // one whole frame: `consumed` bytes, the body in `wire`
    NeedMore, // the buffer ends inside the length word or the body
    TooLong,  // the length word is above kMaxBodyLength; nothing allocated
};

// The same frame read from the front of a buffer, for readers that receive
// bytes in pieces: `consumed` is kLengthBytes + length on Frame, else 0, and
// `length` is set once the length word is whole. The wire bytes are those of
// readFrame and encode.
ParseStatus parseFrame(const char* data, size_t size, size_t& consumed, uint32_t& length, std::string& wire);

} // namespace GameFrame
