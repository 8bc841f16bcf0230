#include "store/WorkingFileLock.h"

#include "store/Diagnostics.h"
#include "store/FileLock.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why the file at `path` is not kept from another copy, said on standard
// error once a run for each path however often it is taken.
std::string sayNoLocks(const std::string& path) {
    static std::mutex mutex;
    static std::set<std::string> said;
    const std::string why =
        "the file system of " + path + " gives no locks: another running copy is not kept from it";
    std::lock_guard<std::mutex> g(mutex);
    if (said.insert(path).second)
        diag::print("velmora: %s\n", why.c_str());
    return why;
}

} // namespace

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
        m_error = sayNoLocks(path);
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
        sayNoLocks(path);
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
