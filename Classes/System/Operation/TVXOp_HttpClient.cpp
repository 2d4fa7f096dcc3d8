/*
 * Runs one blocking HTTP exchange: the request body is packaged, sent through libcurl, and the
 * reply is collected in the member buffer and then unpacked for the caller. During the transfer
 * libcurl calls back into the client, where the header hook presizes the buffer and the write hook
 * fills it and reports progress. The encrypt and compress flags steer both directions, so they
 * must match what the peer expects before a request is sent. The count of running transfers is the
 * one piece of state shared between clients.
 */
#include "System/Operation/TVXOp_HttpClient.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <curl/curl.h>

#include "Base/Data/SharedConstants.h"
#include "System/Operation/TVXOp_DownloadApi.h"
#include "System/Operation/TVXOp_Gzip.h"
#include "System/Operation/TVXOp_Utils.h"

namespace {

bool copyOut(const unsigned char* bytes, std::size_t length, unsigned char*& out, int& outLength)
{
    // Leaves room for the closing zero byte within an int. A length of 0 still succeeds, with a
    // buffer holding just that byte.
    if (length > static_cast<std::size_t>(INT_MAX - 1)) return false;
    out = new unsigned char[length + 1];
    if (length > 0) std::memcpy(out, bytes, length);
    out[length] = 0;
    outLength = static_cast<int>(length);
    return true;
}

using Bytes = std::unique_ptr<unsigned char[]>;

// The bytes between the steps of packaging: each step's result replaces the
// current bytes and is freed by the next step or at the end.
struct Steps {
    // Borrowed from the caller until the first step succeeds, then pointing into the held buffer.
    const unsigned char* bytes;
    int length;
    Bytes held;

    bool apply(bool (*op)(const unsigned char*, int, unsigned char*&, int&))
    {
        unsigned char* next = nullptr;
        int nextLength = 0;
        if (!op(bytes, length, next, nextLength)) return false;
        // The old buffer is freed only now, because the step above was still reading from it. A
        // failed step returns earlier and leaves the current bytes as they were.
        held.reset(next);
        bytes = next;
        length = nextLength;
        return true;
    }
};

} // namespace

void TVXOp_HttpClient::globalInit()
{
    // The initialiser of a local static runs once, however many clients are constructed.
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)done;
}

bool TVXOp_HttpClient::encryptData(const unsigned char* in, int length, unsigned char*& out, int& outLength)
{
    return TVXOp_Utils::xorEncDec(in, length, SharedConstants::operationsKey(), out, outLength);
}

bool TVXOp_HttpClient::desEncryptData(const unsigned char* in, int length, unsigned char*& out, int& outLength)
{
    return encryptData(in, length, out, outLength);
}

bool TVXOp_HttpClient::compress(const unsigned char* in, int length, unsigned char*& out, int& outLength)
{
    if (!in || length <= 0) return false;
    std::string packed;
    if (!TVXOp_Gzip::gzip(in, static_cast<std::size_t>(length), packed)) return false;
    return copyOut(reinterpret_cast<const unsigned char*>(packed.data()), packed.size(), out, outLength);
}

bool TVXOp_HttpClient::uncompress(const unsigned char* in, int length, unsigned char*& out, int& outLength)
{
    if (!in || length <= 0) return false;
    std::string plain;
    // Uses the default output limit, so a reply that inflates beyond kMaxOutput fails here.
    if (!TVXOp_Gzip::gunzip(in, static_cast<std::size_t>(length), plain)) return false;
    return copyOut(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), out, outLength);
}

bool TVXOp_HttpClient::packageData(const unsigned char* in, int length, unsigned char*& out, int& outLength) const
{
    if (!in || length <= 0) return false;
    Steps steps{in, length, nullptr};
    // The key has to come before gzip, since unPackageData unzips first and then removes the key.
    if (m_encrypt && !steps.apply(&encryptData)) return false;
    if (m_compress && !steps.apply(&compress)) return false;
    // Copies even when both flags are off, so the caller owns the result and never gets its own
    // input pointer back.
    return copyOut(steps.bytes, static_cast<std::size_t>(steps.length), out, outLength);
}

bool TVXOp_HttpClient::unPackageData(const TVXOp_Buffer& buffer, unsigned char*& out, int& outLength) const
{
    if (!buffer.data() || buffer.length() <= 0) return false;
    Steps steps{buffer.data(), buffer.length(), nullptr};
    if (m_content) {
        // The marker sits outside the packaging, so it is checked and skipped before unzipping: a
        // reply of 5 bytes leaves 4 to unpack. Moving the pointer is harmless to ownership, as no
        // step holds a buffer yet.
        if (steps.bytes[0] != 0) return false;
        ++steps.bytes;
        --steps.length;
    }
    if (m_compress && !steps.apply(&uncompress)) return false;
    // A packed empty text unzips to length 0; it skips the key step and comes out as a true, empty
    // result.
    if (m_encrypt && steps.length > 0 && !steps.apply(&desEncryptData)) return false;
    return copyOut(steps.bytes, static_cast<std::size_t>(steps.length), out, outLength);
}

bool TVXOp_HttpClient::saveData(const unsigned char* bytes, int n)
{
    if (!m_buffer.addData(bytes, n)) return false;
    // The capacity set from Content-Length serves as the expected total.
    const long long total = m_buffer.capacity();
    if (m_progress && total > 0) {
        const long long percent = static_cast<long long>(m_buffer.length()) * 100 / total;
        // Reports only when the whole percentage rises. With a total of 200, 50 bytes give 25 and
        // are reported, 51 still give 25 and are not, and 52 give 26.
        if (percent > m_lastPercent) {
            m_lastPercent = static_cast<int>(percent);
            m_progress(m_buffer.length(), total);
        }
    }
    return true;
}

void TVXOp_HttpClient::parseHeader(const std::string& line)
{
    // Must stay in lower case, because only the received line is lowered for the comparison.
    static const char kName[] = "content-length:";
    const std::size_t nameLength = sizeof kName - 1;
    if (line.size() < nameLength) return;
    for (std::size_t i = 0; i < nameLength; ++i) {
        if (std::tolower(static_cast<unsigned char>(line[i])) != kName[i]) return;
    }
    // A new length starts a new count, so progress begins again from 0 when a transfer brings more
    // than one reply, as with an interim response.
    m_lastPercent = 0;
    const char* digits = line.c_str() + nameLength;
    while (*digits == ' ' || *digits == '\t') ++digits;
    // A sign or other text leaves the capacity alone.
    if (!std::isdigit(static_cast<unsigned char>(*digits))) return;
    // Parsing stops at the line end, so "Content-Length: 1234" gives 1234. A number too large for
    // the type comes back as its maximum and is then lowered to kMaxPresize.
    long long value = std::strtoll(digits, nullptr, 10);
    if (value > kMaxPresize) value = kMaxPresize;
    m_buffer.setCapacity(value);
}

size_t TVXOp_HttpClient::writeCallback(char* bytes, size_t size, size_t count, void* client)
{
    const size_t n = size * count;
    // The length is passed on as an int, and returning 0 for a chunk that holds bytes makes
    // libcurl end the transfer.
    if (n > static_cast<size_t>(INT_MAX)) return 0;
    auto* self = static_cast<TVXOp_HttpClient*>(client);
    if (self->m_statusChecked) {
        long status = 0;
        curl_easy_getinfo(static_cast<CURL*>(self->m_curl), CURLINFO_RESPONSE_CODE, &status);
        // Refusing here keeps the body of an error reply out of the buffer.
        if (status < 200 || status > 299) return 0;
    }
    return self->saveData(reinterpret_cast<const unsigned char*>(bytes), static_cast<int>(n)) ? n : 0;
}

size_t TVXOp_HttpClient::header_callback(char* line, size_t size, size_t count, void* client)
{
    const size_t n = size * count;
    // libcurl's header line has no closing zero byte, so the string is built from its length.
    static_cast<TVXOp_HttpClient*>(client)->parseHeader(std::string(line, n));
    // Lines that are ignored still report their full size, or libcurl would end the transfer.
    return n;
}

namespace {
// Atomic because transfers start and end on different threads.
std::atomic<int> g_inFlight{0};
} // namespace

TVXOp_HttpClient::InFlight::InFlight()
{
    ++g_inFlight;
}

TVXOp_HttpClient::InFlight::~InFlight()
{
    --g_inFlight;
}

int TVXOp_HttpClient::transfersInFlight()
{
    return g_inFlight.load();
}

bool TVXOp_HttpClient::sendRequest(const std::string& url, int port, const unsigned char* data, int length,
                                   unsigned char*& out, int& outLength)
{
    // Lives until the function returns, so each early return below lowers the count too.
    const InFlight counted;
    const std::string target = TVXOp_DownloadApi::escapeUrl(url);
    CURL* curl = curl_easy_init();
    // Cleared before the handle is checked, so a failed start does not leave the previous reply in
    // buffer().
    m_buffer.clear();
    m_lastPercent = 0;
    if (!curl) return false;
    // The write hook reads the HTTP status through this handle, so it has to be set before the
    // transfer runs.
    m_curl = curl;

    // Declared at function level because libcurl reads the posted bytes from this buffer during
    // the transfer without copying them.
    Bytes body;
    int bodyLength = 0;
    const bool post = data && length > 0;
    if (post) {
        unsigned char* packed = nullptr;
        if (!packageData(data, length, packed, bodyLength)) {
            curl_easy_cleanup(curl);
            m_curl = nullptr;
            return false;
        }
        body.reset(packed);
    }
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Accept: */*");
    headers = curl_slist_append(headers, "Connection: keep-alive");
    headers = curl_slist_append(headers, "Charset: UTF-8");
    headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
    // Follows the flag alone, so a GET carries it too.
    if (m_compress) headers = curl_slist_append(headers, "Content-Encoding: gzip");

    // The chain stops at the first option refused, and then nothing is sent. NOSIGNAL keeps
    // libcurl from using signals for time-outs, which matters when transfers run on several
    // threads.
    bool set = headers != nullptr && curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers) == CURLE_OK &&
               curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, m_timeOutMs) == CURLE_OK &&
               curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
               curl_easy_setopt(curl, CURLOPT_URL, target.c_str()) == CURLE_OK &&
               (port <= 0 || curl_easy_setopt(curl, CURLOPT_PORT, static_cast<long>(port)) == CURLE_OK) &&
               curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TVXOp_HttpClient::writeCallback) == CURLE_OK &&
               curl_easy_setopt(curl, CURLOPT_WRITEDATA, this) == CURLE_OK &&
               curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &TVXOp_HttpClient::header_callback) == CURLE_OK &&
               curl_easy_setopt(curl, CURLOPT_HEADERDATA, this) == CURLE_OK;
    // The size is given explicitly because packed bytes may contain zeros, where a string length
    // would stop.
    if (set && post) {
        set = curl_easy_setopt(curl, CURLOPT_POST, 1L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.get()) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(bodyLength)) == CURLE_OK;
    } else if (set) {
        set = curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    }
    CURLcode code = CURLE_FAILED_INIT;
    long status = 0;
    if (set) {
        code = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    }
    // libcurl uses the header list without copying it, so it is freed only after the transfer, as
    // is the handle once the status has been read.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    m_curl = nullptr;
    if (!set || code != CURLE_OK) return false;
    // Repeats the write hook's check, since a reply with an empty body never calls that hook.
    if (m_statusChecked && (status < 200 || status > 299)) return false;
    // An empty reply fails here, even when the transfer itself went well.
    return unPackageData(m_buffer, out, outLength);
}
