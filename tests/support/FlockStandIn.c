// A stand-in for flock(2) and symlink(2), preloaded (LD_PRELOAD) into a program under test
// to give it the locks of another file system. FLOCK_STAND_IN says which:
//   "nfs"      an exclusive lock is carried as a byte-range lock, so a
//              descriptor not open for writing cannot take it (EBADF);
//   "no-locks" the file system gives no locks: every call fails (ENOLCK).
// Anything else, and every call the mode lets through, goes to the real flock.
// SYMLINK_STAND_IN=refused gives a file system that holds no symbolic links
// (FAT): symlink(2) fails with EPERM; otherwise it is the real one.
// STATFS_STAND_IN=nfs or ext4 gives statfs(2) that file system's type.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/statfs.h>

typedef int (*FlockFunction)(int, int);
typedef int (*SymlinkFunction)(const char*, const char*);
typedef int (*StatfsFunction)(const char*, struct statfs*);
typedef int (*Statfs64Function)(const char*, struct statfs64*);

static FlockFunction real;
static SymlinkFunction realSymlink;
static StatfsFunction realStatfs;
static Statfs64Function realStatfs64;

__attribute__((constructor)) static void findRealFlock(void) {
    real = (FlockFunction)dlsym(RTLD_NEXT, "flock");
    realSymlink = (SymlinkFunction)dlsym(RTLD_NEXT, "symlink");
    realStatfs = (StatfsFunction)dlsym(RTLD_NEXT, "statfs");
    realStatfs64 = (Statfs64Function)dlsym(RTLD_NEXT, "statfs64");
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

// The type STATFS_STAND_IN gives, or `type`.
static __fsword_t typeOf(__fsword_t type) {
    const char* mode = getenv("STATFS_STAND_IN");
    if (mode && strcmp(mode, "nfs") == 0)
        return NFS_SUPER_MAGIC;
    if (mode && strcmp(mode, "ext4") == 0)
        return EXT4_SUPER_MAGIC;
    return type;
}

int statfs(const char* path, struct statfs* fs) {
    if (!realStatfs) {
        errno = ENOSYS;
        return -1;
    }
    const int result = realStatfs(path, fs);
    if (result == 0)
        fs->f_type = typeOf(fs->f_type);
    return result;
}

int statfs64(const char* path, struct statfs64* fs) {
    if (!realStatfs64) {
        errno = ENOSYS;
        return -1;
    }
    const int result = realStatfs64(path, fs);
    if (result == 0)
        fs->f_type = typeOf(fs->f_type);
    return result;
}
