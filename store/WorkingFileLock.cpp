#include "store/WorkingFileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

struct WorkingFileLock::Hold {
    int fd = -1;
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    ~Hold() {
        if (fd >= 0)
            ::close(fd);
    }
};

WorkingFileLock::Take WorkingFileLock::take(const std::string& path) {
    release();
    m_error.clear();
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT)
            return Take::TAKEN;
        m_error = "cannot open " + path + ": " + std::strerror(errno);
        return Take::FAILED;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        m_error = path + " is not a regular file";
        return Take::FAILED;
    }
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            m_error = path + " is in use by another running copy of velmora";
            return Take::HELD;
        }
        m_error = "cannot lock " + path + ": " + std::strerror(err);
        return Take::FAILED;
    }
    adopt(fd, path);
    return Take::TAKEN;
}

void WorkingFileLock::adopt(int descriptor, const std::string& path) {
    release();
    auto hold = std::make_shared<Hold>();
    hold->fd = descriptor;
    hold->path = path;
    struct stat st {};
    if (descriptor >= 0 && ::fstat(descriptor, &st) == 0) {
        hold->device = st.st_dev;
        hold->inode = st.st_ino;
    }
    m_hold = std::move(hold);
}

void WorkingFileLock::release() {
    m_hold.reset();
}

const std::string& WorkingFileLock::path() const {
    static const std::string none;
    return m_hold ? m_hold->path : none;
}

bool WorkingFileLock::holds(const std::string& path) const {
    if (!m_hold || m_hold->fd < 0)
        return false;
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == m_hold->device &&
           st.st_ino == m_hold->inode;
}
