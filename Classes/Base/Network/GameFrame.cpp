/*
 * Builds, sends, receives and splits length-prefixed frames. On the way out, encode makes the
 * frame and sendAll writes it. On the way in, readFrame takes a frame from a blocking socket,
 * while parseFrame cuts one from bytes already buffered. Both return the body still scrambled, so
 * the caller runs scramble on it afterwards.
 */
#include "Base/Network/GameFrame.h"

#include <cerrno>
#include <sys/socket.h>

#include "Base/App/SharedConstants.h"
#include "Base/App/Util.h"

namespace GameFrame {

void scramble(char* body, size_t length) {
    if (body == nullptr || length == 0) {
        return;
    }
    // The key is derived at each use from the shared stored text.
    Util::xorEncDec(body, length, SharedConstants::gameFrameKey(), true);
}

void writeLength(uint32_t length, unsigned char out[kLengthBytes]) {
    // A length of 300 becomes the bytes 0, 0, 1, 44.
    out[0] = static_cast<unsigned char>(length >> 24);
    out[1] = static_cast<unsigned char>(length >> 16);
    out[2] = static_cast<unsigned char>(length >> 8);
    out[3] = static_cast<unsigned char>(length);
}

uint32_t readLength(const unsigned char in[kLengthBytes]) {
    // Widened before shifting, because a byte of 128 or more shifted by 24 would overflow a signed
    // int.
    return (static_cast<uint32_t>(in[0]) << 24) | (static_cast<uint32_t>(in[1]) << 16) |
           (static_cast<uint32_t>(in[2]) << 8) | static_cast<uint32_t>(in[3]);
}

std::string encode(const std::string& body) {
    std::string frame(kLengthBytes + body.size(), '\0');
    writeLength(static_cast<uint32_t>(body.size()), reinterpret_cast<unsigned char*>(&frame[0]));
    frame.replace(kLengthBytes, body.size(), body);
    // The length word stays unscrambled, so a reader can size the body first. With an empty body
    // the index equals the string's size, which is allowed, and scramble returns at once.
    scramble(&frame[kLengthBytes], body.size());
    return frame;
}

bool sendAll(int fd, const char* data, size_t length) {
    if (fd < 0 || (data == nullptr && length > 0)) {
        return false;
    }
    size_t sent = 0;
    while (sent < length) {
        // May take only part of the data, hence the loop. MSG_NOSIGNAL turns a broken connection
        // into an error return instead of a signal that ends the process.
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

bool recvAll(int fd, char* data, size_t length) {
    if (fd < 0 || (data == nullptr && length > 0)) {
        return false;
    }
    size_t got = 0;
    while (got < length) {
        ssize_t n = ::recv(fd, data + got, length - got, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the peer closed the connection; a receive time-out also ends here. Bytes
        // already read are gone from the stream.
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

ReadStatus readFrame(int fd, uint32_t& length, std::string& wire) {
    unsigned char word[kLengthBytes];
    if (!recvAll(fd, reinterpret_cast<char*>(word), sizeof(word))) {
        return ReadStatus::NoLength;
    }
    length = readLength(word);
    // Checked before the allocation, so a bad length word cannot demand a huge buffer. The body
    // stays unread, so the stream is no longer at a frame start.
    if (length > kMaxBodyLength) {
        return ReadStatus::NoBody;
    }
    wire.assign(length, '\0');
    return recvAll(fd, wire.data(), wire.size()) ? ReadStatus::Ok : ReadStatus::NoBody;
}

ParseStatus parseFrame(const char* data, size_t size, size_t& consumed, uint32_t& length, std::string& wire) {
    consumed = 0;
    if (data == nullptr || size < kLengthBytes) {
        return ParseStatus::NeedMore;
    }
    length = readLength(reinterpret_cast<const unsigned char*>(data));
    if (length > kMaxBodyLength) {
        return ParseStatus::TooLong;
    }
    // The subtraction cannot wrap, since size is at least 4 here. With length 7, 10 bytes need
    // more and 11 make a frame.
    if (size - kLengthBytes < length) {
        return ParseStatus::NeedMore;
    }
    wire.assign(data + kLengthBytes, length);
    // The caller drops this many bytes from the front before parsing again; it stays 0 for the
    // other results.
    consumed = kLengthBytes + length;
    return ParseStatus::Frame;
}

}  // namespace GameFrame
