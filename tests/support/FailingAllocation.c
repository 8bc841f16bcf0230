// Fails one allocation, or every one from then on, in a named phase of the
// program under test, which it is preloaded into (LD_PRELOAD).
// VELMORA_FAIL_ALLOCATION="<phase>:<N>" fails the Nth allocation (1-based)
// made on any thread while the phase runs; "<phase>:<N>+" fails the Nth and
// every later one made while it runs. A phase that runs more than once (a
// stretch of the make between two progress steps) is counted on from where
// it ended: N counts the phase's allocations of the whole run, however its
// stretches fall. malloc, calloc, realloc and the aligned allocations are
// counted alike, and so is operator new, which allocates through malloc. The
// program names its phases through velmora_allocation_phase
// (store/AllocationPhase). The toolkit's X connection thread is left alone
// (see onConnectionThread). The first failure writes "velmora-test:
// allocation <N> of <phase> failed" to standard error; each end of the phase
// writes "velmora-test: <phase> made <count> allocations", the count so far,
// from which a test picks its N.
#define _GNU_SOURCE
#include <errno.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <unistd.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);

static char wantedPhase[64];
static long failAt;       // 0: nothing fails
static int failOnwards;   // the Nth and every later one
static atomic_int active; // the wanted phase runs
static atomic_long counted;
static atomic_int told;

__attribute__((constructor)) static void readWanted(void) {
    const char* want = getenv("VELMORA_FAIL_ALLOCATION");
    const char* colon = want ? strrchr(want, ':') : NULL;
    if (!colon || (size_t)(colon - want) >= sizeof wantedPhase)
        return;
    memcpy(wantedPhase, want, (size_t)(colon - want));
    wantedPhase[colon - want] = '\0';
    char* end = NULL;
    failAt = strtol(colon + 1, &end, 10);
    failOnwards = end && *end == '+';
}

void velmora_allocation_phase(const char* name, int entering) {
    if (failAt <= 0 || strcmp(name, wantedPhase) != 0)
        return;
    atomic_store(&active, entering);
    if (!entering) {
        char line[128];
        const int len = snprintf(line, sizeof line, "velmora-test: %s made %ld allocations\n", wantedPhase,
                                 atomic_load(&counted));
        if (len > 0)
            (void)!write(2, line, (size_t)len);
    }
}

// The toolkit's thread that reads its X connection: any allocation that
// fails there makes the connection library close the connection, which ends
// the program whatever it does, so its allocations are neither counted nor
// failed. Known by the name the toolkit gives it, looked up once a thread.
static int onConnectionThread(void) {
    static __thread int known; // 0 not looked up, 1 the reader, 2 another thread
    if (!known) {
        char name[17] = {0};
        known = prctl(PR_GET_NAME, name, 0, 0, 0) == 0 && strcmp(name, "QXcbEventQueue") == 0 ? 1 : 2;
    }
    return known == 1;
}

// Whether this allocation fails.
static int failsNow(void) {
    if (!atomic_load(&active) || onConnectionThread())
        return 0;
    const long n = atomic_fetch_add(&counted, 1) + 1;
    if (n != failAt && !(failOnwards && n > failAt))
        return 0;
    if (!atomic_exchange(&told, 1)) {
        char line[128];
        const int len =
            snprintf(line, sizeof line, "velmora-test: allocation %ld of %s failed\n", n, wantedPhase);
        if (len > 0)
            (void)!write(2, line, (size_t)len);
    }
    errno = ENOMEM;
    return 1;
}

void* malloc(size_t size) {
    return failsNow() ? NULL : __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    return failsNow() ? NULL : __libc_calloc(count, size);
}

void* realloc(void* old, size_t size) {
    return failsNow() ? NULL : __libc_realloc(old, size);
}

void* memalign(size_t alignment, size_t size) {
    return failsNow() ? NULL : __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    return failsNow() ? NULL : __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    if (failsNow())
        return ENOMEM;
    void* p = __libc_memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
