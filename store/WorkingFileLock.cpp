#include "store/WorkingFileLock.h"

#include "store/FileLock.h"
#include "store/RegularFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> procHidden{false};

} // namespace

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
    // The file behind the name, as take() opened it through a link.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && m_hold->is(st);
}

bool WorkingFileLock::replaced() const {
    return m_hold && m_hold->fd >= 0 && !holds(m_hold->path);
}

void WorkingFileLock::hideProc(bool hidden) {
    procHidden = hidden;
}

int WorkingFileLock::open(const std::string& path, int access, bool* sharesPosition) const {
    if (sharesPosition)
        *sharesPosition = false;
    // Only the access mode: no flag may create, cut or append to the file.
    access &= O_ACCMODE;
    if (!m_hold || m_hold->fd < 0 || m_hold->path != path)
        return regularfile::open(path, access);
    const auto opened = [this](int fd) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 && m_hold->is(st);
    };
    // Through the descriptor's own link: a position of its own and the access
    // asked for, even where the file has no name any more.
    int fd = -1;
    if (procHidden)
        errno = ENOENT;
    else
        fd = ::open(("/proc/self/fd/" + std::to_string(m_hold->fd)).c_str(), access | O_CLOEXEC);
    if (fd >= 0 && opened(fd))
        return fd;
    if (fd >= 0)
        ::close(fd);
    else if (errno != ENOENT)
        return -1;
    // No /proc: the file at the path while it is still the one held, else a
    // copy of the hold's descriptor. That copy shares the hold's one
    // position: its readers read and write at offsets of their own.
    fd = regularfile::open(path, access);
    if (fd >= 0 && opened(fd))
        return fd;
    if (fd >= 0)
        ::close(fd);
    const int mode = ::fcntl(m_hold->fd, F_GETFL);
    if (mode < 0)
        return -1;
    if (access != O_RDONLY && (mode & O_ACCMODE) == O_RDONLY) {
        errno = EACCES;
        return -1;
    }
    const int copy = ::fcntl(m_hold->fd, F_DUPFD_CLOEXEC, 0);
    if (copy >= 0 && sharesPosition)
        *sharesPosition = true;
    return copy;
}
