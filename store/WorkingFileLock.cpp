#include "store/WorkingFileLock.h"

#include "store/FileLock.h"

#include <cerrno>
#include <cstring>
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
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == m_hold->device &&
           st.st_ino == m_hold->inode;
}
