#pragma once
// A synchronous HTTP download into a file, with resume. Blocks the calling
// thread until the transfer ends (at most the whole-transfer time-out).

#include <string>

class TVXOp_DownloadApi {
public:
    // code 2 success, 0 failure; the local path; two unused numbers (0).
    using Callback = void (*)(int code, const std::string& localPath, int, int);

    // GET `url` into the file `localPath` (the engine's full path for it).
    // The body is written to `localPath` + ".part" and renamed to `localPath`
    // only when the transfer ended well with the announced length, so a file
    // under that name is always whole. Without resume the temporary file is
    // emptied first; with resume a temporary file (or, when there is none, the
    // file itself) of N > 0 bytes asks for "Range: bytes=N-" and the reply is
    // appended on 206 (a 200 rewrites it from its start). Any other status
    // outside 2xx, a transport error, a body shorter or longer than announced
    // or a file that cannot be written fails: neither file is left, the
    // callback (when set) gets code 0 and the result is false. Only http and
    // https URLs are fetched (the URLs come from the operations server).
    static bool downloadFile(const std::string& url, const std::string& localPath, Callback callback, bool resume);

    // The whole-transfer time-out in seconds (10); tests may shorten it.
    static void setTimeOut(long seconds);
    static long getTimeOut();

    // "#" becomes "%23" and " " becomes "%20".
    static std::string escapeUrl(const std::string& url);
};
