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
// (see onConnectionThread). The Nth failure writes "velmora-test:
// allocation <N> of <phase> failed" to standard error; each end of the phase
// writes "velmora-test: <phase> made <count> allocations", the count so far,
// from which a test picks its N.
// VELMORA_TELL_ALLOCATION_OVER="<bytes>" writes "velmora-test: an allocation
// of <n> bytes" at each allocation of at least that many bytes (the first
// 64 of them), on any thread and in any phase.
// VELMORA_ASK_IMPOSSIBLE="calloc", "malloc" or "aligned" asks the program's
// own allocation functions, as the wanted phase begins, for what no memory
// could give (a calloc whose size overflows, a size over PTRDIFF_MAX, an
// alignment that is not a power of two), and writes "velmora-test: the
// impossible <what> came back" when the answer returns.
// "<phase>:end<K>" runs memory out at the Kth end of the phase, for whatever
// runs until the program names a phase again: meanwhile an allocation on any
// thread is met only out of the bytes freed since ("velmora-test: memory ran
// out at end <K> of <phase>"). "<phase>:<N>+end" fails as "<N>+" does, and
// memory runs out so at each end of the phase once the Nth has failed
// ("velmora-test: memory ran out at an end of <phase>"): what runs after a
// failed stretch has only what is given back after it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <malloc.h>
#include <sched.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <unistd.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);
extern void __libc_free(void*);

static char wantedPhase[64];
static long failAt;       // 0: nothing fails
static int failOnwards;   // the Nth and every later one
static atomic_int active; // the wanted phase runs
static atomic_long counted;
static atomic_int told;
static size_t tellOver;      // 0: nothing told
static atomic_int toldLarge; // how many
static char impossible[16];
static long runOutAtEnd;       // 0: memory never runs out
static int runOutAfterFailure; // at each end once the Nth has failed
static atomic_long ends;       // of the wanted phase
static atomic_int ranOut;      // allocations are met only out of what is freed
static atomic_llong credit;    // bytes freed since memory ran out, not taken again

__attribute__((constructor)) static void readWanted(void) {
    const char* over = getenv("VELMORA_TELL_ALLOCATION_OVER");
    if (over)
        tellOver = strtoul(over, NULL, 10);
    const char* ask = getenv("VELMORA_ASK_IMPOSSIBLE");
    if (ask && strlen(ask) < sizeof impossible)
        strcpy(impossible, ask);
    const char* want = getenv("VELMORA_FAIL_ALLOCATION");
    const char* colon = want ? strrchr(want, ':') : NULL;
    if (!colon || (size_t)(colon - want) >= sizeof wantedPhase)
        return;
    memcpy(wantedPhase, want, (size_t)(colon - want));
    wantedPhase[colon - want] = '\0';
    char* end = NULL;
    if (strncmp(colon + 1, "end", 3) == 0) {
        runOutAtEnd = strtol(colon + 4, NULL, 10);
        return;
    }
    failAt = strtol(colon + 1, &end, 10);
    failOnwards = end && *end == '+';
    runOutAfterFailure = failOnwards && strcmp(end + 1, "end") == 0;
}

static void tell(const char* what, long n) {
    char line[128];
    const int len = snprintf(line, sizeof line, what, n);
    if (len > 0)
        (void)!write(2, line, (size_t)len);
}

// Through the program's functions, which come before this library's.
static void askImpossible(void) {
    volatile size_t half = SIZE_MAX / 2 + 1, over = (size_t)PTRDIFF_MAX + 1;
    void* p = (void*)1;
    if (strcmp(impossible, "calloc") == 0) {
        void* (*f)(size_t, size_t) = (void* (*)(size_t, size_t))dlsym(RTLD_DEFAULT, "calloc");
        p = f(half, 2);
    } else if (strcmp(impossible, "malloc") == 0) {
        void* (*f)(size_t) = (void* (*)(size_t))dlsym(RTLD_DEFAULT, "malloc");
        p = f(over);
    } else if (strcmp(impossible, "aligned") == 0) {
        void* (*f)(size_t, size_t) = (void* (*)(size_t, size_t))dlsym(RTLD_DEFAULT, "aligned_alloc");
        p = f(48, 96);
    }
    if (!p) {
        char line[64];
        const int len =
            snprintf(line, sizeof line, "velmora-test: the impossible %s came back\n", impossible);
        if (len > 0)
            (void)!write(2, line, (size_t)len);
    }
}

void velmora_allocation_phase(const char* name, int entering) {
    atomic_store(&ranOut, 0);
    if (strcmp(name, wantedPhase) != 0)
        return;
    if (runOutAtEnd > 0 && !entering && atomic_fetch_add(&ends, 1) + 1 == runOutAtEnd) {
        atomic_store(&credit, 0);
        atomic_store(&ranOut, 1);
        char line[128];
        const int len = snprintf(line, sizeof line, "velmora-test: memory ran out at end %ld of %s\n",
                                 runOutAtEnd, wantedPhase);
        if (len > 0)
            (void)!write(2, line, (size_t)len);
    }
    if (runOutAfterFailure && !entering && atomic_load(&told)) {
        atomic_store(&credit, 0);
        atomic_store(&ranOut, 1);
        char line[128];
        const int len =
            snprintf(line, sizeof line, "velmora-test: memory ran out at an end of %s\n", wantedPhase);
        if (len > 0)
            (void)!write(2, line, (size_t)len);
    }
    if (failAt <= 0)
        return;
    atomic_store(&active, entering);
    if (entering && impossible[0])
        askImpossible();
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
static int failsNow(size_t size) {
    if (tellOver && size >= tellOver && atomic_fetch_add(&toldLarge, 1) < 64)
        tell("velmora-test: an allocation of %ld bytes\n", (long)size);
    if (!atomic_load(&active) || onConnectionThread())
        return 0;
    const long n = atomic_fetch_add(&counted, 1) + 1;
    if (n != failAt && !(failOnwards && n > failAt))
        return 0;
    // The Nth's line is out before any failure is answered: another thread's
    // null may end the process at once.
    if (n == failAt) {
        char line[128];
        const int len =
            snprintf(line, sizeof line, "velmora-test: allocation %ld of %s failed\n", n, wantedPhase);
        if (len > 0)
            (void)!write(2, line, (size_t)len);
        atomic_store(&told, 1);
    }
    while (!atomic_load(&told))
        sched_yield();
    errno = ENOMEM;
    return 1;
}

// Once memory has run out: whether `bytes` are there among those freed
// since, taking them when they are.
static int noRoomFor(size_t bytes) {
    if (!atomic_load(&ranOut) || onConnectionThread())
        return 0;
    long long have = atomic_load(&credit);
    while (have >= (long long)bytes)
        if (atomic_compare_exchange_weak(&credit, &have, have - (long long)bytes))
            return 0;
    errno = ENOMEM;
    return 1;
}

static void freed(void* block) {
    if (block && atomic_load(&ranOut))
        atomic_fetch_add(&credit, (long long)malloc_usable_size(block));
}

void free(void* block) {
    freed(block);
    __libc_free(block);
}

void* malloc(size_t size) {
    return failsNow(size) || noRoomFor(size) ? NULL : __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    // An overflowing product is the C library's to refuse.
    return failsNow(count * size) || noRoomFor(count * size) ? NULL : __libc_calloc(count, size);
}

void* realloc(void* old, size_t size) {
    if (failsNow(size))
        return NULL;
    // The old block is given back when the new one is had.
    const size_t had = old && atomic_load(&ranOut) ? malloc_usable_size(old) : 0;
    atomic_fetch_add(&credit, (long long)had);
    if (noRoomFor(size)) {
        atomic_fetch_sub(&credit, (long long)had);
        return NULL;
    }
    void* block = __libc_realloc(old, size);
    if (!block && size)
        atomic_fetch_sub(&credit, (long long)had);
    return block;
}

void* memalign(size_t alignment, size_t size) {
    return failsNow(size) || noRoomFor(size) ? NULL : __libc_memalign(alignment, size);
}

// As the C library's: an alignment that is not a power of two is refused.
void* aligned_alloc(size_t alignment, size_t size) {
    if (alignment == 0 || (alignment & (alignment - 1)) != 0) {
        errno = EINVAL;
        return NULL;
    }
    return failsNow(size) || noRoomFor(size) ? NULL : __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    if (failsNow(size) || noRoomFor(size))
        return ENOMEM;
    void* p = __libc_memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
