#pragma once
// The game-server frame shared by the client and the local test server:
// 4-byte big-endian body length, then the scrambled body.

#include <cstddef>
#include <cstdint>
#include <string>

namespace GameFrame {

constexpr size_t kLengthBytes = 4;

// XORs the body in place with the 8-byte frame key, restarting at key byte 0.
// Scrambling and unscrambling are the same operation.
void scramble(char* body, size_t length);

void writeLength(uint32_t length, unsigned char out[kLengthBytes]);
uint32_t readLength(const unsigned char in[kLengthBytes]);

// Length word followed by the scrambled copy of `body`.
std::string encode(const std::string& body);

}  // namespace GameFrame
