/*
 * Packs bytes into a gzip stream and unpacks them again, wholly in memory. Both directions give
 * zlib the entire input at once and drain its output through a fixed stack buffer into the string.
 * The string is emptied first and again on failure, so a partial result never gets out.
 */
#include "System/Operation/TVXOp_Gzip.h"

#include <climits>

#include <zlib.h>

namespace TVXOp_Gzip {

namespace {
// Window bits 15 plus 16: a gzip header and trailer instead of zlib's.
constexpr int kGzipWindow = 15 + 16;
constexpr std::size_t kChunk = 16384;
} // namespace

bool gzip(const void* data, std::size_t length, std::string& out)
{
    out.clear();
    // zlib counts its input in an unsigned int, so a longer length would be cut by the cast below.
    if (length > UINT_MAX) return false;
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    zs.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    zs.avail_in = static_cast<uInt>(length);
    unsigned char buffer[kChunk];
    int rc = Z_OK;
    // Each round drains one chunk: 40000 packed bytes leave as 16384, 16384 and 7232, and the last
    // round returns Z_STREAM_END.
    do {
        zs.next_out = buffer;
        zs.avail_out = kChunk;
        rc = deflate(&zs, Z_FINISH);
        if (rc == Z_STREAM_ERROR) break;
        out.append(reinterpret_cast<const char*>(buffer), kChunk - zs.avail_out);
    } while (rc != Z_STREAM_END);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) out.clear();
    return rc == Z_STREAM_END;
}

bool gunzip(const void* data, std::size_t length, std::string& out, std::size_t maxOutput)
{
    out.clear();
    if (!data || length == 0 || length > UINT_MAX) return false;
    z_stream zs{};
    if (inflateInit2(&zs, kGzipWindow) != Z_OK) return false;
    zs.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    zs.avail_in = static_cast<uInt>(length);
    unsigned char buffer[kChunk];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = buffer;
        zs.avail_out = kChunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.append(reinterpret_cast<const char*>(buffer), kChunk - zs.avail_out);
        // Checked after each chunk, so the string can pass the limit by less than one chunk before
        // it is cleared. With a limit of 20000, the first 16384 bytes pass and a second full chunk
        // fails.
        if (out.size() > maxOutput) {
            rc = Z_BUF_ERROR;
            break;
        }
        // No progress with input left means a cut stream.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            // A full output chunk does not count as cut, because inflate may still hold bytes for
            // the next round.
            rc = Z_DATA_ERROR;
            break;
        }
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) out.clear();
    return rc == Z_STREAM_END;
}

} // namespace TVXOp_Gzip
