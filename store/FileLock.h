// Exclusive locks (flock) on the program's files, taken the same way
// everywhere. A descriptor to lock is opened for writing where the file
// allows it: NFS carries an exclusive flock as a byte-range lock, which a
// descriptor open for reading only cannot take.
#pragma once

#include <string>
#include <sys/types.h>

namespace filelock {

// Opens the regular file at `path` to be locked: for reading and writing,
// else (no write permission, a read-only file system) for reading only.
// `extraFlags` may add O_CREAT, O_NOFOLLOW ...; O_CREAT is dropped for the
// read-only try. A FIFO, device or folder found there is not opened (no
// wait, nothing done to a device), and one put there meanwhile is refused
// without waiting: anything but a regular file gives -1 with errno EINVAL.
// -1 with errno set on failure.
int openForLock(const std::string& path, int extraFlags = 0, mode_t mode = 0644);

enum class Result {
    Taken,         // held now through the descriptor
    HeldElsewhere, // another open file description holds it
    NoLocks,       // the file system gives no locks (ENOLCK, EOPNOTSUPP)
    Failed,        // any other error: errno says which
};

// Takes the exclusive lock of `fd` without waiting (EINTR retried). On
// anything but Taken, errno is the lock's error.
Result tryExclusive(int fd);
// The same, waiting for the lock while another holds it.
Result exclusive(int fd);

// Whether `err` says the file system gives no locks at all.
bool noLocks(int err);

// Says on standard error that the file system of `path` gives no locks, so
// that another running copy is not kept from the file: once a run for each
// path, however often it is asked. Returns the text.
std::string sayNoLocks(const std::string& path);

} // namespace filelock
