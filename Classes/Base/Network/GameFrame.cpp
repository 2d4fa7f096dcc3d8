#include "GameFrame.h"

#include "SharedConstants.h"
#include "Util.h"

namespace GameFrame {

void scramble(char* body, size_t length) {
    if (body == nullptr || length == 0) {
        return;
    }
    // The key is derived at each use from the shared stored text.
    Util::xorEncDec(body, length, SharedConstants::gameFrameKey(), true);
}

void writeLength(uint32_t length, unsigned char out[kLengthBytes]) {
    out[0] = static_cast<unsigned char>(length >> 24);
    out[1] = static_cast<unsigned char>(length >> 16);
    out[2] = static_cast<unsigned char>(length >> 8);
    out[3] = static_cast<unsigned char>(length);
}

uint32_t readLength(const unsigned char in[kLengthBytes]) {
    return (static_cast<uint32_t>(in[0]) << 24) | (static_cast<uint32_t>(in[1]) << 16) |
           (static_cast<uint32_t>(in[2]) << 8) | static_cast<uint32_t>(in[3]);
}

std::string encode(const std::string& body) {
    std::string frame(kLengthBytes + body.size(), '\0');
    writeLength(static_cast<uint32_t>(body.size()), reinterpret_cast<unsigned char*>(&frame[0]));
    frame.replace(kLengthBytes, body.size(), body);
    scramble(&frame[kLengthBytes], body.size());
    return frame;
}

}  // namespace GameFrame
