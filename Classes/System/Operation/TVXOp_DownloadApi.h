#pragma once
// A synchronous HTTP download into a file, with resume. Blocks the calling
// thread until the transfer ends (at most the whole-transfer time-out).

#include <string>

class TVXOp_DownloadApi {
public:
    // code 2 success, 0 failure; the local path; two unused numbers (0).
    using Callback = void (*)(int code, const std::string& localPath, int, int);

    // GET `url` into the file `localPath` (the engine's full path for it).
    // Without resume the file is emptied first; with resume a file of N > 0
    // bytes asks for "Range: bytes=N-" and the reply is appended on 206 (a 200
    // rewrites the file from its start). Any other status outside 2xx, a
    // transport error or a file that cannot be written fails: the file is
    // deleted, the callback (when set) gets code 0 and the result is false.
    static bool downloadFile(const std::string& url, const std::string& localPath, Callback callback, bool resume);

    // The whole-transfer time-out in seconds (10); tests may shorten it.
    static void setTimeOut(long seconds);
    static long getTimeOut();

    // "#" becomes "%23" and " " becomes "%20".
    static std::string escapeUrl(const std::string& url);
};
