// Preloaded (LD_PRELOAD) into a program under test to stop it at a point of
// its own: right after it has moved a file to the path in STOP_AT_RENAME
// (rename, renameat or renameat2), the process stops itself with SIGSTOP, so
// that a test can act while it stands there and let it go on with SIGCONT.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef int (*RenameFunction)(const char*, const char*);
typedef int (*RenameatFunction)(int, const char*, int, const char*);
typedef int (*Renameat2Function)(int, const char*, int, const char*, unsigned);

static int stopsAfter(int result, const char* to) {
    const char* at = getenv("STOP_AT_RENAME");
    if (result == 0 && at && to && strcmp(at, to) == 0)
        raise(SIGSTOP);
    return result;
}

int rename(const char* from, const char* to) {
    static RenameFunction real;
    if (!real)
        real = (RenameFunction)dlsym(RTLD_NEXT, "rename");
    return stopsAfter(real(from, to), to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    static RenameatFunction real;
    if (!real)
        real = (RenameatFunction)dlsym(RTLD_NEXT, "renameat");
    return stopsAfter(real(fromDir, from, toDir, to), to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    static Renameat2Function real;
    if (!real)
        real = (Renameat2Function)dlsym(RTLD_NEXT, "renameat2");
    return stopsAfter(real(fromDir, from, toDir, to, flags), to);
}
