// An operations HTTP reply as libcurl hands it over: header lines (the
// "Content-Length" reader that presizes the receive buffer), then the body
// chunks and their unpacking (key XOR, gzip, the marker byte), under the
// flags the first byte picks. Lines end at "\n"; a line "\r\n" ends the
// headers.

#include "FuzzSupport.h"

#include "System/Operation/TVXOp_HttpClient.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    TVXOp_HttpClient client;
    client.setEncryptFlag(data[0] & 1);
    client.setCompressFlag(data[0] & 2);
    client.setContentFlag(data[0] & 4);
    std::string rest = fuzz::text(data + 1, size - 1);
    std::size_t at = 0;
    while (at < rest.size()) {
        std::size_t end = rest.find('\n', at);
        end = end == std::string::npos ? rest.size() : end + 1;
        std::string line = rest.substr(at, end - at);
        at = end;
        TVXOp_HttpClient::header_callback(&line[0], 1, line.size(), &client);
        if (line == "\r\n") break;
    }
    // The body in chunks of up to 512 bytes, as the write hook takes them.
    while (at < rest.size()) {
        const std::size_t n = rest.size() - at < 512 ? rest.size() - at : 512;
        if (!client.saveData(reinterpret_cast<const unsigned char*>(rest.data() + at), static_cast<int>(n))) break;
        at += n;
    }
    unsigned char* out = nullptr;
    int outLength = 0;
    if (client.unPackageData(client.buffer(), out, outLength)) delete[] out;
    fuzz::endOfInput();
    return 0;
}
