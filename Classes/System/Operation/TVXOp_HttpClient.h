#pragma once
// One HTTP transfer of the operations SDK (libcurl): packaging of the body
// (scrambled with the operations key, then gzip), the protocol's headers,
// progress, and unpacking of the reply in the reverse order. One client
// serves one thread; it keeps no transfer between calls.
//
// Results handed out (`out`) are new[] buffers with one zero byte after the
// counted bytes; the caller frees them with delete[].

#include <functional>
#include <string>

#include "System/Operation/TVXOp_Buffer.h"

class TVXOp_HttpClient {
public:
    // Bytes received so far and the expected total (Content-Length).
    using ProgressCallback = std::function<void(long long received, long long total)>;

    // A peer's Content-Length presizes the receive buffer up to this size.
    static constexpr long long kMaxPresize = 64LL << 20;

    // libcurl's process-wide set-up, once; done on the game thread before
    // any other thread makes a transfer (it is not thread-safe itself).
    static void globalInit();

    TVXOp_HttpClient() { globalInit(); }
    TVXOp_HttpClient(const TVXOp_HttpClient&) = delete;
    TVXOp_HttpClient& operator=(const TVXOp_HttpClient&) = delete;

    void setEncryptFlag(bool flag) { m_encrypt = flag; }
    void setCompressFlag(bool flag) { m_compress = flag; }
    // The reply starts with one marker byte that must be 0.
    void setContentFlag(bool flag) { m_content = flag; }
    // Seconds for the whole transfer (10 by default); not above 0 keeps 10.
    void setTimeOut(int seconds) { m_timeOutMs = (seconds > 0 ? seconds : 10) * 1000L; }
    // The same in milliseconds (tests shorten it); not above 0 keeps 10 s.
    void setTimeOutMs(long milliseconds) { m_timeOutMs = milliseconds > 0 ? milliseconds : 10000L; }
    long getTimeOutMs() const { return m_timeOutMs; }
    void setCallback(ProgressCallback progress) { m_progress = std::move(progress); }
    // When set, a reply whose HTTP status is not 2xx fails the transfer (the
    // update download); the protocol's posts leave the status to unpacking.
    void setStatusChecked(bool flag) { m_statusChecked = flag; }

    // GET without data (null or length 0), else a POST of the packaged data.
    // A port above 0 replaces the URL's own. True with the unpacked reply
    // when the transfer completed and the reply unpacked.
    bool sendRequest(const std::string& url, int port, const unsigned char* data, int length, unsigned char*& out,
                     int& outLength);
    // Transfers running now, on any thread (the update download runs on its
    // own); the desktop host paces its frames in real time while one runs.
    // A transfer counts from the construction of its InFlight to its end.
    struct InFlight {
        InFlight();
        ~InFlight();
        InFlight(const InFlight&) = delete;
        InFlight& operator=(const InFlight&) = delete;
    };
    static int transfersInFlight();

    bool packageData(const unsigned char* in, int length, unsigned char*& out, int& outLength) const;
    bool unPackageData(const TVXOp_Buffer& buffer, unsigned char*& out, int& outLength) const;
    // XOR with the operations key; its own inverse.
    static bool encryptData(const unsigned char* in, int length, unsigned char*& out, int& outLength);
    static bool desEncryptData(const unsigned char* in, int length, unsigned char*& out, int& outLength);
    // gzip framing (RFC 1952).
    static bool compress(const unsigned char* in, int length, unsigned char*& out, int& outLength);
    static bool uncompress(const unsigned char* in, int length, unsigned char*& out, int& outLength);

    // libcurl's hooks; both give size * count (a short count ends the transfer).
    static size_t writeCallback(char* bytes, size_t size, size_t count, void* client);
    static size_t header_callback(char* line, size_t size, size_t count, void* client);
    bool saveData(const unsigned char* bytes, int n);
    void parseHeader(const std::string& line);

    // The receive buffer of the last transfer.
    const TVXOp_Buffer& buffer() const { return m_buffer; }

private:
    bool m_encrypt = true;
    bool m_compress = true;
    bool m_content = false;
    int m_lastPercent = 0;
    long m_timeOutMs = 10000;
    void* m_curl = nullptr; // the transfer handle, only during sendRequest
    ProgressCallback m_progress;
    TVXOp_Buffer m_buffer;
    bool m_statusChecked = false;
};
