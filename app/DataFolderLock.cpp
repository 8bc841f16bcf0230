#include "app/DataFolderLock.h"

#include "store/Diagnostics.h"
#include "store/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Why the lock file at `path` cannot be used, from the error of its open.
std::string unusable(const std::string& path, int err) {
    if (err == ELOOP)
        return path + " is a symbolic link";
    if (err == EINVAL)
        return path + " is not a regular file";
    return path + ": " + std::strerror(err);
}

} // namespace

DataFolderLock::DataFolderLock(const std::string& folder) {
    const std::string path = pathIn(folder);
    // Close-on-exec: a program started from this one must not keep the lock
    // after this one has ended. Never through a link, never waiting on a
    // FIFO or device; a folder that is not writable may still hold the lock
    // file of an earlier run.
    m_fd = filelock::openForLock(path, O_CREAT | O_NOFOLLOW);
    std::string why;
    if (m_fd < 0) {
        why = unusable(path, errno);
    } else {
        switch (filelock::tryExclusive(m_fd)) {
        case filelock::Result::Taken:
            m_state = lockFolder(folder) ? State::Held : State::HeldElsewhere;
            if (m_state == State::Held)
                return;
            break;
        case filelock::Result::HeldElsewhere:
            m_state = State::HeldElsewhere;
            break;
        case filelock::Result::NoLocks:
        case filelock::Result::Failed:
            why = "cannot lock " + path + ": " + std::strerror(errno);
            break;
        }
        close(m_fd);
        m_fd = -1;
    }
    if (m_state == State::Unavailable)
        diag::print("velmora: the data folder's lock cannot be used (%s): a second copy of velmora for this "
                    "folder will not be stopped.\n",
                    why.c_str());
}

// The folder itself is locked too, so that a lock file removed while a
// copy runs does not let a second one in. Where a folder cannot be locked
// (NFS: no descriptor of a folder is open for writing) the file alone holds.
bool DataFolderLock::lockFolder(const std::string& folder) {
    m_folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return m_folderFd < 0 || filelock::tryExclusive(m_folderFd) != filelock::Result::HeldElsewhere;
}

DataFolderLock::~DataFolderLock() {
    if (m_fd >= 0)
        close(m_fd);
    if (m_folderFd >= 0)
        close(m_folderFd);
}

std::string DataFolderLock::pathIn(const std::string& folder) {
    return folder + "/.velmora.lock";
}
