/*
 * Replaces a file through a temporary sibling; sharing the directory keeps the rename on one file
 * system.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace engine {

bool writeFileAtomically(const std::string& data, const std::string& fullPath)
{
    if (fullPath.empty()) return false;
    const std::string tmp = fullPath + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    size_t done = 0;
    // write() may take fewer bytes than asked, so the loop resumes at done; empty data skips it
    // and yields an empty file.
    while (ok && done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    // Must precede the rename, or a crash could leave the new name on data that never reached the
    // disk.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), fullPath.c_str()) != 0) ok = false;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

} // namespace engine
