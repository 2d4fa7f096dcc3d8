/*
 * Builds, sends, receives and splits length-prefixed frames with XOR-scrambled bodies. encode
 * makes the bytes for sendAll; the readers return the body still scrambled, so the caller has to
 * run scramble on it. readFrame takes no bytes beyond its frame, while FrameReader may receive
 * more and keeps the surplus between m_begin and m_end. A connection read through a FrameReader
 * must therefore stay with that reader, or the buffered bytes are missed.
 */
#include "Base/App/Network/GameFrame.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>

#include "Base/Data/SharedConstants.h"
#include "Base/App/Util.h"

namespace GameFrame {

void scramble(char* body, size_t length)
{
    if (body == nullptr || length == 0) {
        return;
    }
    // The key is derived at each use from the shared stored text.
    Util::xorEncDec(body, length, SharedConstants::gameFrameKey(), true);
}

void writeLength(uint32_t length, unsigned char out[kLengthBytes])
{
    // Shifts fix the byte order whatever the host's: 300 (0x012C) becomes 00 00 01 2C.
    out[0] = static_cast<unsigned char>(length >> 24);
    out[1] = static_cast<unsigned char>(length >> 16);
    out[2] = static_cast<unsigned char>(length >> 8);
    out[3] = static_cast<unsigned char>(length);
}

uint32_t readLength(const unsigned char in[kLengthBytes])
{
    // Widened before shifting, because a byte of 0x80 or more shifted by 24 would overflow int.
    return (static_cast<uint32_t>(in[0]) << 24) | (static_cast<uint32_t>(in[1]) << 16) |
           (static_cast<uint32_t>(in[2]) << 8) | static_cast<uint32_t>(in[3]);
}

std::string encode(const std::string& body)
{
    std::string frame(kLengthBytes + body.size(), '\0');
    writeLength(static_cast<uint32_t>(body.size()), reinterpret_cast<unsigned char*>(&frame[0]));
    frame.replace(kLengthBytes, body.size(), body);
    // Works on the copy, so the caller's body stays readable.
    scramble(&frame[kLengthBytes], body.size());
    return frame;
}

bool sendAll(int fd, const char* data, size_t length)
{
    if (fd < 0 || (data == nullptr && length > 0)) {
        return false;
    }
    size_t sent = 0;
    while (sent < length) {
        // The socket may accept only part of the data, so each pass continues at `sent`.
        ssize_t n = ::send(fd, data + sent, length - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool recvAll(int fd, char* data, size_t length)
{
    if (fd < 0 || (data == nullptr && length > 0)) {
        return false;
    }
    size_t got = 0;
    while (got < length) {
        ssize_t n = ::recv(fd, data + got, length - got, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the peer closed; bytes already received stay in `data` despite the false
        // result.
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

ReadStatus readFrame(int fd, uint32_t& length, std::string& wire)
{
    unsigned char word[kLengthBytes];
    if (!recvAll(fd, reinterpret_cast<char*>(word), sizeof(word))) {
        return ReadStatus::NoLength;
    }
    length = readLength(word);
    // The refused body stays in the stream, so another read would take its first bytes for a
    // length word.
    if (length > kMaxBodyLength) {
        return ReadStatus::NoBody;
    }
    wire.assign(length, '\0');
    return recvAll(fd, wire.data(), wire.size()) ? ReadStatus::Ok : ReadStatus::NoBody;
}

bool FrameReader::fill(int fd)
{
    if (m_buffer.empty()) m_buffer.resize(kBufferBytes);
    // Moving the unread bytes forward frees the tail: with m_begin 16000 and m_end 16384, 384
    // bytes move and 16000 become free. Callers must want no more than the buffer holds, since a
    // recv into zero space returns 0 and would pass for the end of the stream.
    if (m_begin > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, buffered());
        m_end -= m_begin;
        m_begin = 0;
    }
    for (;;) {
        ssize_t n = ::recv(fd, m_buffer.data() + m_end, m_buffer.size() - m_end, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        m_end += static_cast<size_t>(n);
        return true;
    }
}

size_t FrameReader::take(char* data, size_t length)
{
    const size_t n = length < buffered() ? length : buffered();
    if (n > 0) std::memcpy(data, m_buffer.data() + m_begin, n);
    m_begin += n;
    return n;
}

bool FrameReader::readBytes(int fd, char* data, size_t length)
{
    if (fd < 0 || (data == nullptr && length > 0)) {
        clear();
        return false;
    }
    const size_t got = take(data, length);
    return recvAll(fd, data + got, length - got);
}

ReadStatus FrameReader::read(int fd, uint32_t& length, std::string& wire)
{
    char* body = nullptr;
    const ReadStatus status = readInPlace(fd, length, body, wire);
    // A longer body was already received into `wire`; only one left in the buffer needs copying.
    if (status == ReadStatus::Ok && body != wire.data()) wire.assign(body, length);
    return status;
}

ReadStatus FrameReader::readInPlace(int fd, uint32_t& length, char*& body, std::string& spill)
{
    body = nullptr;
    if (fd < 0) {
        clear();
        return ReadStatus::NoLength;
    }
    while (buffered() < kLengthBytes) {
        if (!fill(fd)) {
            clear();
            return ReadStatus::NoLength;
        }
    }
    length = readLength(reinterpret_cast<const unsigned char*>(m_buffer.data() + m_begin));
    m_begin += kLengthBytes;
    if (length > kMaxBodyLength) {
        return ReadStatus::NoBody;
    }
    if (length <= m_buffer.size()) {
        // A body that fits in the buffer is awaited there and used in place.
        while (buffered() < length) {
            if (!fill(fd)) {
                clear();
                return ReadStatus::NoBody;
            }
        }
        // Taken only after the last fill, which may move the bytes and would leave an earlier
        // pointer wrong.
        body = m_buffer.data() + m_begin;
        m_begin += length;
        return ReadStatus::Ok;
    }
    // A longer one is read into `spill` past what is buffered.
    spill.resize(length);
    // For a 20000-byte body with 16380 bytes buffered, take copies those and recvAll waits for the
    // other 3620.
    const size_t got = take(spill.data(), length);
    if (!recvAll(fd, spill.data() + got, length - got)) {
        clear();
        return ReadStatus::NoBody;
    }
    body = spill.data();
    return ReadStatus::Ok;
}

ParseStatus parseFrame(const char* data, size_t size, size_t& consumed, uint32_t& length, std::string& wire)
{
    consumed = 0;
    if (data == nullptr || size < kLengthBytes) {
        return ParseStatus::NeedMore;
    }
    length = readLength(reinterpret_cast<const unsigned char*>(data));
    if (length > kMaxBodyLength) {
        return ParseStatus::TooLong;
    }
    // Cannot wrap, as size is at least 4 here. With length 6, size 9 needs more and size 10 is a
    // whole frame.
    if (size - kLengthBytes < length) {
        return ParseStatus::NeedMore;
    }
    wire.assign(data + kLengthBytes, length);
    consumed = kLengthBytes + length;
    return ParseStatus::Frame;
}

} // namespace GameFrame
