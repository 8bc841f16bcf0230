#include "store/WorkingFileLock.h"

#include "store/FileLock.h"
#include "store/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct WorkingFileLock::Hold {
    int fd = -1;
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    // Whether `st` is of the very file held.
    bool is(const struct stat& st) const { return st.st_dev == device && st.st_ino == inode; }
    ~Hold() {
        if (fd >= 0)
            ::close(fd);
    }
};

WorkingFileLock::Take WorkingFileLock::take(const std::string& path) {
    release();
    m_error.clear();
    const int fd = filelock::openForLock(path);
    if (fd < 0) {
        if (errno == ENOENT)
            return Take::TAKEN;
        m_error = errno == EINVAL ? path + " is not a regular file"
                                  : "cannot open " + path + ": " + std::strerror(errno);
        return Take::FAILED;
    }
    const filelock::Result locked = filelock::tryExclusive(fd);
    const int err = errno;
    switch (locked) {
    case filelock::Result::Taken:
        hold(fd, path);
        return Take::TAKEN;
    case filelock::Result::HeldElsewhere:
        ::close(fd);
        m_error = path + " is in use by another running copy of velmora";
        return Take::HELD;
    case filelock::Result::NoLocks:
        m_error = filelock::sayNoLocks(path);
        hold(fd, path);
        return Take::UNLOCKED;
    case filelock::Result::Failed:
        break;
    }
    m_error = "cannot lock " + path + ": " + std::strerror(err);
    ::close(fd);
    return Take::FAILED;
}

void WorkingFileLock::adopt(int descriptor, const std::string& path) {
    // Its lock was taken unchecked (a scratch's): taken again, it tells a
    // file system without locks, which is then said as take() says it.
    if (descriptor >= 0 && filelock::tryExclusive(descriptor) == filelock::Result::NoLocks)
        filelock::sayNoLocks(path);
    hold(descriptor, path);
}

void WorkingFileLock::hold(int descriptor, const std::string& path) {
    release();
    auto kept = std::make_shared<Hold>();
    kept->fd = descriptor;
    kept->path = path;
    struct stat st {};
    if (descriptor >= 0 && ::fstat(descriptor, &st) == 0) {
        kept->device = st.st_dev;
        kept->inode = st.st_ino;
    }
    m_hold = std::move(kept);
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
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && m_hold->is(st);
}

bool WorkingFileLock::replaced() const {
    return m_hold && m_hold->fd >= 0 && !holds(m_hold->path);
}

int WorkingFileLock::open(const std::string& path, int flags) const {
    if (!m_hold || m_hold->fd < 0 || m_hold->path != path)
        return regularfile::open(path, flags);
    const auto opened = [this](int fd) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 && m_hold->is(st);
    };
    // Through the descriptor's own link: a position of its own and the access
    // asked for, even where the file has no name any more.
    const std::string own = "/proc/self/fd/" + std::to_string(m_hold->fd);
    int fd = ::open(own.c_str(), flags | O_CLOEXEC);
    if (fd >= 0 && opened(fd))
        return fd;
    if (fd >= 0)
        ::close(fd);
    else if (errno != ENOENT)
        return -1;
    // No /proc: the file at the path while it is still the one held, else
    // the hold's own descriptor, whose position the copy shares.
    fd = regularfile::open(path, flags);
    if (fd >= 0 && opened(fd))
        return fd;
    if (fd >= 0)
        ::close(fd);
    const int access = ::fcntl(m_hold->fd, F_GETFL);
    if (access == -1)
        return -1;
    if ((flags & O_ACCMODE) != O_RDONLY && (access & O_ACCMODE) != O_RDWR) {
        errno = EACCES;
        return -1;
    }
    return ::fcntl(m_hold->fd, F_DUPFD_CLOEXEC, 0);
}
