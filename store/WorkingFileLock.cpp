#include "store/WorkingFileLock.h"

#include "store/Diagnostics.h"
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
    switch (filelock::tryExclusive(fd)) {
    case filelock::Result::Taken:
        adopt(fd, path);
        return Take::TAKEN;
    case filelock::Result::HeldElsewhere:
        ::close(fd);
        m_error = path + " is in use by another running copy of velmora";
        return Take::HELD;
    case filelock::Result::NoLocks:
        m_error = "the file system of " + path + " gives no locks: another running copy is not kept from it";
        diag::print("velmora: %s\n", m_error.c_str());
        adopt(fd, path);
        return Take::UNLOCKED;
    case filelock::Result::Failed:
        break;
    }
    m_error = "cannot lock " + path + ": " + std::strerror(errno);
    ::close(fd);
    return Take::FAILED;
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
