#pragma once
// A plain HTTP client for the operations server's tests: packages a request
// the way the protocol asks (scramble with the shared key, then gzip) and
// unpacks the reply, written here independently of the server's own code.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <httplib.h>
#include <zlib.h>

#include "Base/Data/SharedConstants.h"

namespace opstest {

inline std::string scramble(std::string bytes)
{
    const std::string& key = SharedConstants::operationsKey();
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ key[i % key.size()]);
    return bytes;
}

// gzip / gunzip with zlib directly (window bits 31: gzip framing).
inline std::string gzipBytes(const std::string& in)
{
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, in.size()) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

inline bool gunzipBytes(const std::string& in, std::string& out)
{
    out.clear();
    if (in.empty()) return false;
    z_stream zs{};
    inflateInit2(&zs, 31);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    char buffer[4096];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - zs.avail_out);
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) rc = Z_DATA_ERROR;
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END;
}

// {"action":A,"k":"v",...} in the given order.
inline std::string requestJson(const std::string& action,
                               const std::vector<std::pair<std::string, std::string>>& params)
{
    std::string json = "{\"action\":\"" + action + "\"";
    for (const auto& p : params) json += ",\"" + p.first + "\":\"" + p.second + "\"";
    return json + "}";
}

struct Reply {
    bool transferred = false; // an HTTP answer arrived whole
    int status = 0;
    std::string body;
    std::string contentLength;
    bool unpacked = false;
    std::string plain;
};

inline Reply post(uint16_t port, const std::string& body, int readTimeoutMs = 5000, bool gzipHeader = true)
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(readTimeoutMs / 1000, (readTimeoutMs % 1000) * 1000);
    httplib::Headers headers = {{"Accept", "*/*"}, {"Charset", "UTF-8"}};
    if (gzipHeader) headers.emplace("Content-Encoding", "gzip");
    // cpp-httplib's client would compress again on its own; it is left off.
    client.set_compress(false);
    client.set_decompress(false);
    Reply reply;
    auto res = client.Post("/op/o.do?encrypt=1", headers, body, "application/octet-stream");
    if (!res) return reply;
    reply.transferred = true;
    reply.status = res->status;
    reply.body = res->body;
    reply.contentLength = res->get_header_value("Content-Length");
    std::string inflated;
    if (gunzipBytes(res->body, inflated)) {
        reply.plain = scramble(inflated);
        reply.unpacked = true;
    }
    return reply;
}

inline Reply postAction(uint16_t port, const std::string& action,
                        const std::vector<std::pair<std::string, std::string>>& params, int readTimeoutMs = 5000)
{
    return post(port, gzipBytes(scramble(requestJson(action, params))), readTimeoutMs);
}

} // namespace opstest
