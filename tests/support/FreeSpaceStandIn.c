// A stand-in for statvfs(3), preloaded (LD_PRELOAD) into a program under
// test to give it a nearly full file system: for FREE_SPACE_STAND_IN_AT and
// every path below it, the blocks free and available come to one megabyte,
// and one line on standard error says so. Every other path gets the real
// answer.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/statvfs.h>

typedef int (*StatvfsFunction)(const char*, struct statvfs*);

static StatvfsFunction real;

__attribute__((constructor)) static void findRealStatvfs(void) {
    real = (StatvfsFunction)dlsym(RTLD_NEXT, "statvfs");
}

// Whether `path` is the stand-in's folder or lies below it.
static int nearlyFull(const char* path) {
    const char* at = getenv("FREE_SPACE_STAND_IN_AT");
    if (!at || !*at || !path)
        return 0;
    const size_t n = strlen(at);
    return strncmp(path, at, n) == 0 && (path[n] == '\0' || path[n] == '/');
}

static int answer(const char* path, struct statvfs* buf) {
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    const int result = real(path, buf);
    if (result != 0 || !nearlyFull(path))
        return result;
    const unsigned long unit = buf->f_frsize ? buf->f_frsize : buf->f_bsize;
    const fsblkcnt_t left = unit ? (fsblkcnt_t)((1ul << 20) / unit) : 0;
    buf->f_bfree = left < buf->f_bfree ? left : buf->f_bfree;
    buf->f_bavail = left < buf->f_bavail ? left : buf->f_bavail;
    fprintf(stderr, "free-space stand-in: %s has one megabyte free\n", path);
    return 0;
}

int statvfs(const char* path, struct statvfs* buf) {
    return answer(path, buf);
}

// The same function under its large-file name, of the same layout here.
_Static_assert(sizeof(struct statvfs64) == sizeof(struct statvfs), "statvfs64 differs from statvfs");
int statvfs64(const char* path, struct statvfs64* buf) {
    return answer(path, (struct statvfs*)buf);
}
