#include "System/Operation/TVXOp_DownloadApi.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>

#include <curl/curl.h>

#include "Base/App/Util.h"
#include "System/Operation/TVXOp_File.h"
#include "System/Operation/TVXOp_Utils.h"

namespace {

std::atomic<long> g_timeOut{10};
const char* const kTemporarySuffix = ".part";

struct Transfer {
    CURL* curl = nullptr;
    std::string path; // the temporary file the body goes to
    long long received = 0;
    bool resume = false;
    bool checked = false; // the status was looked at (first chunk)
    bool failed = false;  // the status or a write refused the transfer
};

// Appends one chunk; the file is opened, written and closed per chunk. The
// first chunk decides from the status whether the body is content at all.
size_t writeChunk(char* bytes, size_t size, size_t count, void* user)
{
    Transfer* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    const char* mode = "ab";
    if (!t->checked) {
        t->checked = true;
        long status = 0;
        curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status > 299 || (t->resume && status != 206 && status != 200)) {
            t->failed = true;
            return 0;
        }
        // A resumed request answered with the whole file starts it again.
        if (t->resume && status == 200) mode = "wb";
    }
    std::FILE* file = std::fopen(t->path.c_str(), mode);
    if (!file) {
        t->failed = true;
        return 0;
    }
    size_t written = n == 0 ? 0 : std::fwrite(bytes, 1, n, file);
    if (std::fclose(file) != 0 || written != n) {
        t->failed = true;
        return 0;
    }
    t->received += static_cast<long long>(n);
    return n;
}

bool isFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A whole body takes the target's name in one rename; a failed one leaves
// neither the temporary file nor a file under the target's name.
bool finish(bool ok, const std::string& temporary, const std::string& path, TVXOp_DownloadApi::Callback callback)
{
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        TVXOp_Utils::deleteFile(temporary);
        TVXOp_Utils::deleteFile(path);
    }
    if (callback) callback(ok ? 2 : 0, path, 0, 0);
    return ok;
}

} // namespace

void TVXOp_DownloadApi::setTimeOut(long seconds)
{
    g_timeOut = seconds > 0 ? seconds : 10;
}
long TVXOp_DownloadApi::getTimeOut()
{
    return g_timeOut;
}

std::string TVXOp_DownloadApi::escapeUrl(const std::string& url)
{
    std::string out = url;
    Util::stringReplace(out, "#", "%23");
    Util::stringReplace(out, " ", "%20");
    return out;
}

bool TVXOp_DownloadApi::downloadFile(const std::string& url, const std::string& localPath, Callback callback,
                                     bool resume)
{
    const std::string path = TVXOp_File::writePathFor(localPath);
    if (path.empty()) {
        if (callback) callback(0, localPath, 0, 0);
        return false;
    }
    // The body goes to a temporary name beside the target and takes the
    // target's name only once it is whole, so a kill never leaves a half file
    // under it. A resumed download goes on from the temporary file, or from
    // the target when there is none (the caller's partial file).
    Transfer t;
    t.path = path + kTemporarySuffix;
    long long offset = 0;
    if (resume) {
        if (!isFile(t.path) && isFile(path)) std::rename(path.c_str(), t.path.c_str());
        offset = TVXOp_File::getFileSize(t.path);
    } else if (std::FILE* file = std::fopen(t.path.c_str(), "wb")) {
        std::fclose(file);
    }
    t.resume = offset > 0;

    t.curl = curl_easy_init();
    if (!t.curl) {
        TVXOp_Utils::deleteFile(t.path);
        if (callback) callback(0, localPath, 0, 0);
        return false;
    }
    std::string target = escapeUrl(url);
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Accept: */*");
    headers = curl_slist_append(headers, "Connection: keep-alive");
    headers = curl_slist_append(headers, "Charset: UTF-8");
    headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
    if (offset > 0) headers = curl_slist_append(headers, ("Range: bytes=" + std::to_string(offset) + "-").c_str());

    bool set = headers != nullptr && curl_easy_setopt(t.curl, CURLOPT_URL, target.c_str()) == CURLE_OK &&
               curl_easy_setopt(t.curl, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
               // A URL from the server names a web file, never a local one (file:) or another protocol.
               curl_easy_setopt(t.curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
               curl_easy_setopt(t.curl, CURLOPT_HTTPHEADER, headers) == CURLE_OK &&
               curl_easy_setopt(t.curl, CURLOPT_TIMEOUT, g_timeOut.load()) == CURLE_OK &&
               curl_easy_setopt(t.curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
               curl_easy_setopt(t.curl, CURLOPT_WRITEFUNCTION, writeChunk) == CURLE_OK &&
               curl_easy_setopt(t.curl, CURLOPT_WRITEDATA, &t) == CURLE_OK;
    CURLcode code = CURLE_FAILED_INIT;
    if (set) code = curl_easy_perform(t.curl);
    long status = 0;
    curl_off_t announced = -1;
    if (set) {
        curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(t.curl);
    if (!set) {
        TVXOp_Utils::deleteFile(t.path);
        return false;
    }

    // An empty body never reaches the write hook: judge its status here. A
    // body of another length than the announced one is not whole.
    bool statusOk = status >= 200 && status <= 299;
    bool ok = code == CURLE_OK && !t.failed && statusOk && (announced < 0 || announced == t.received);
    // A resumed request answered with an empty whole file leaves an empty file.
    if (ok && !t.checked && t.resume && status == 200) {
        if (std::FILE* file = std::fopen(t.path.c_str(), "wb")) std::fclose(file);
    }
    return finish(ok, t.path, path, callback);
}
