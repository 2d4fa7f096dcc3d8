#pragma once
// gzip framing (RFC 1952) over zlib's deflate and inflate, shared by the
// operations SDK and the local operations server.

#include <cstddef>
#include <string>

namespace TVXOp_Gzip {

// Largest text gunzip() produces; a stream that inflates beyond it fails.
constexpr std::size_t kMaxOutput = 64u << 20;

// True with `out` the gzip stream of the bytes.
bool gzip(const void* data, std::size_t length, std::string& out);
// True with `out` the bytes of one complete gzip stream; false for a damaged,
// cut or oversized stream (out is then empty).
bool gunzip(const void* data, std::size_t length, std::string& out, std::size_t maxOutput = kMaxOutput);

} // namespace TVXOp_Gzip
