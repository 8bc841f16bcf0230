/* Preloaded (LD_PRELOAD) into a benchmark to run it as when the user's
   inotify instances are used up: every new instance fails with EMFILE. */
#include <errno.h>

int inotify_init(void) {
    errno = EMFILE;
    return -1;
}

int inotify_init1(int flags) {
    (void)flags;
    errno = EMFILE;
    return -1;
}
