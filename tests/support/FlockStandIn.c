// A stand-in for flock(2) and symlink(2), preloaded (LD_PRELOAD) into a program under test
// to give it the locks of another file system. FLOCK_STAND_IN says which:
//   "nfs"      an exclusive lock is carried as a byte-range lock, so a
//              descriptor not open for writing cannot take it (EBADF);
//   "no-locks" the file system gives no locks: every call fails (ENOLCK).
// Anything else, and every call the mode lets through, goes to the real flock.
// SYMLINK_STAND_IN=refused gives a file system that holds no symbolic links
// (FAT): symlink(2) fails with EPERM; otherwise it is the real one.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>

typedef int (*FlockFunction)(int, int);
typedef int (*SymlinkFunction)(const char*, const char*);

static FlockFunction real;
static SymlinkFunction realSymlink;

__attribute__((constructor)) static void findRealFlock(void) {
    real = (FlockFunction)dlsym(RTLD_NEXT, "flock");
    realSymlink = (SymlinkFunction)dlsym(RTLD_NEXT, "symlink");
}

int flock(int fd, int operation) {
    const char* mode = getenv("FLOCK_STAND_IN");
    if (mode && strcmp(mode, "no-locks") == 0) {
        errno = ENOLCK;
        return -1;
    }
    if (mode && strcmp(mode, "nfs") == 0 && (operation & LOCK_EX)) {
        const int status = fcntl(fd, F_GETFL);
        if (status == -1)
            return -1;
        if ((status & O_ACCMODE) == O_RDONLY) {
            errno = EBADF;
            return -1;
        }
    }
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(fd, operation);
}

int symlink(const char* target, const char* path) {
    const char* mode = getenv("SYMLINK_STAND_IN");
    if (mode && strcmp(mode, "refused") == 0) {
        errno = EPERM;
        return -1;
    }
    if (!realSymlink) {
        errno = ENOSYS;
        return -1;
    }
    return realSymlink(target, path);
}
