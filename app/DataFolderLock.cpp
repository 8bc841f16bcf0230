#include "app/DataFolderLock.h"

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

DataFolderLock::DataFolderLock(const std::string& folder, DataFolderLink::System link) {
    const State file = lockFile(folder);
    if (file == State::HeldElsewhere) {
        m_state = file;
        return;
    }
    // Taken always, so that copies without a lock service see this one. Its
    // link says which lock file's flock it holds: on this kernel, a start
    // that holds that flock later knows this copy has ended.
    if (file == State::Held)
        link.self.flock = DataFolderLink::lockFileId(m_fd);
    m_link = std::make_unique<DataFolderLink>(folder, std::move(link));
    switch (m_link->state()) {
    case DataFolderLink::State::Held:
        m_state = State::Held;
        break;
    case DataFolderLink::State::HeldElsewhere:
        m_state = State::HeldElsewhere;
        m_holder = m_link->holder();
        closeLocks();
        break;
    case DataFolderLink::State::Unavailable:
        m_state = file;
        if (file == State::Unavailable)
            m_why += "; " + m_link->why();
        break;
    }
}

// The lock file, and the folder: Held, HeldElsewhere, or Unavailable with why.
DataFolderLock::State DataFolderLock::lockFile(const std::string& folder) {
    const std::string path = pathIn(folder);
    // Close-on-exec: a program started from this one must not keep the lock
    // after this one has ended. Never through a link, never waiting on a
    // FIFO or device; a folder that is not writable may still hold the lock
    // file of an earlier run.
    m_fd = filelock::openForLock(path, O_CREAT | O_NOFOLLOW);
    if (m_fd < 0) {
        m_why = unusable(path, errno);
        return State::Unavailable;
    }
    switch (filelock::tryExclusive(m_fd)) {
    case filelock::Result::Taken:
        if (lockFolder(folder))
            return State::Held;
        closeLocks();
        return State::HeldElsewhere;
    case filelock::Result::HeldElsewhere:
        closeLocks();
        return State::HeldElsewhere;
    case filelock::Result::NoLocks:
    case filelock::Result::Failed:
        m_why = "cannot lock " + path + ": " + std::strerror(errno);
        break;
    }
    closeLocks();
    return State::Unavailable;
}

// The folder itself is locked too, so that a lock file removed while a
// copy runs does not let a second one in. Where a folder cannot be locked
// (NFS: no descriptor of a folder is open for writing) the file alone holds.
bool DataFolderLock::lockFolder(const std::string& folder) {
    m_folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return m_folderFd < 0 || filelock::tryExclusive(m_folderFd) != filelock::Result::HeldElsewhere;
}

void DataFolderLock::closeLocks() {
    if (m_fd >= 0)
        close(m_fd);
    if (m_folderFd >= 0)
        close(m_folderFd);
    m_fd = m_folderFd = -1;
}

// The link before the file: a copy starting meanwhile is refused by the file
// without making a link.
DataFolderLock::~DataFolderLock() {
    m_link.reset();
    closeLocks();
}

std::string DataFolderLock::pathIn(const std::string& folder) {
    return folder + "/.velmora.lock";
}
