#include "store/FileLock.h"

#include "store/Diagnostics.h"
#include "store/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>

namespace filelock {

int openForLock(const std::string& path, int extraFlags, mode_t mode) {
    // Opening a device for writing may act on it, so anything but a regular
    // file is refused before an open; the open checks again. A link under
    // O_NOFOLLOW is left to the open's ELOOP.
    const bool follow = (extraFlags & O_NOFOLLOW) == 0;
    struct stat st {};
    if (::fstatat(AT_FDCWD, path.c_str(), &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    extraFlags |= O_NOCTTY;
    const int fd = regularfile::open(path, O_RDWR | extraFlags, mode);
    if (fd >= 0 || (errno != EACCES && errno != EROFS && errno != EPERM && errno != ETXTBSY))
        return fd;
    return regularfile::open(path, O_RDONLY | (extraFlags & ~(O_CREAT | O_EXCL | O_TRUNC)), mode);
}

bool noLocks(int err) {
    return err == ENOLCK || err == EOPNOTSUPP;
}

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

namespace {

Result lock(int fd, int operation) {
    int rc;
    while ((rc = ::flock(fd, operation)) != 0 && errno == EINTR) {
    }
    if (rc == 0)
        return Result::Taken;
    if (errno == EWOULDBLOCK)
        return Result::HeldElsewhere;
    return noLocks(errno) ? Result::NoLocks : Result::Failed;
}

} // namespace

Result tryExclusive(int fd) {
    return lock(fd, LOCK_EX | LOCK_NB);
}

Result exclusive(int fd) {
    return lock(fd, LOCK_EX);
}

} // namespace filelock
