#include "store/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace regularfile {

int open(const std::string& path, int flags, mode_t mode) {
    int fd;
    do
        fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = S_ISREG(st.st_mode) ? errno : EINVAL;
        ::close(fd);
        errno = e;
        return -1;
    }
    const int status = fcntl(fd, F_GETFL);
    if (status != -1)
        fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

bool readAt(int fd, void* buffer, size_t length, off_t offset) {
    auto* to = static_cast<unsigned char*>(buffer);
    for (size_t at = 0; at < length;) {
        const ssize_t n = ::pread(fd, to + at, length - at, offset + off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = 0;
            return false;
        }
        at += size_t(n);
    }
    return true;
}

std::FILE* openStream(const std::string& path, int flags, const char* streamMode, mode_t mode) {
    const int fd = open(path, flags, mode);
    if (fd < 0)
        return nullptr;
    std::FILE* f = fdopen(fd, streamMode);
    if (!f) {
        const int e = errno;
        ::close(fd);
        errno = e;
    }
    return f;
}

bool existsButNotRegular(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

std::string failureCause(const std::string& path, int err) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return "not a regular file";
    return std::strerror(err);
}

} // namespace regularfile
