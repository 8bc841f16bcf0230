// An allocator with a heap of its own, preloaded into the program under test
// (LD_PRELOAD) in place of the C library's: its blocks come from one region
// of address space it reserves, and a block given to its free, realloc or
// malloc_usable_size that it did not make ends the process at once with
// "velmora-test: a block the heap did not make" and SIGABRT. Freed blocks
// are kept in lists by size class, each class a power of two.
#define _GNU_SOURCE
#include <errno.h>
#include <pthread.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#define REGION_BYTES ((size_t)1 << 36)
#define HEAD 16
#define CLASSES 48

// Before each block: its class and a mark.
struct Head {
    uint32_t mark;
    uint32_t sizeClass;
    uint64_t offset; // from the start of the block's slot to the block
};

static const uint32_t kMark = 0x48454150u;
static unsigned char* region;
static size_t used;
static void* freed[CLASSES];
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;

static void notMine(void) {
    static const char line[] = "velmora-test: a block the heap did not make\n";
    (void)!write(2, line, sizeof line - 1);
    abort();
}

static unsigned classFor(size_t bytes) {
    unsigned c = 5;
    while (((size_t)1 << c) < bytes)
        ++c;
    return c;
}

// A slot of the class: a freed one, or one taken from the region.
static unsigned char* slotOf(unsigned c) {
    if (c >= CLASSES)
        return NULL;
    pthread_mutex_lock(&lock);
    unsigned char* slot = freed[c];
    if (slot) {
        memcpy(&freed[c], slot, sizeof(void*));
    } else {
        if (!region) {
            void* r = mmap(NULL, REGION_BYTES, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            region = r == MAP_FAILED ? NULL : r;
        }
        const size_t bytes = (size_t)1 << c;
        if (region && used + bytes <= REGION_BYTES) {
            slot = region + used;
            used += bytes;
        }
    }
    pthread_mutex_unlock(&lock);
    return slot;
}

static struct Head* headOf(void* p) {
    unsigned char* b = p;
    if (!region || b < region + HEAD || b >= region + REGION_BYTES || ((uintptr_t)b & (HEAD - 1)) != 0)
        notMine();
    struct Head* h = (struct Head*)(b - HEAD);
    if (h->mark != kMark || h->sizeClass >= CLASSES)
        notMine();
    return h;
}

static size_t usableOf(struct Head* h) {
    return ((size_t)1 << h->sizeClass) - h->offset - HEAD;
}

static void* allocate(size_t alignment, size_t size) {
    if (alignment < HEAD)
        alignment = HEAD;
    if (size > REGION_BYTES / 2) {
        errno = ENOMEM;
        return NULL;
    }
    const unsigned c = classFor(size + HEAD + (alignment > HEAD ? alignment : 0));
    unsigned char* slot = slotOf(c);
    if (!slot) {
        errno = ENOMEM;
        return NULL;
    }
    unsigned char* block =
        (unsigned char*)(((uintptr_t)slot + HEAD + alignment - 1) & ~(uintptr_t)(alignment - 1));
    struct Head* h = (struct Head*)(block - HEAD);
    h->mark = kMark;
    h->sizeClass = c;
    h->offset = (uint64_t)(block - HEAD - slot);
    return block;
}

void* malloc(size_t size) {
    return allocate(HEAD, size);
}

void free(void* p) {
    if (!p)
        return;
    struct Head* h = headOf(p);
    unsigned char* slot = (unsigned char*)h - h->offset;
    const unsigned c = h->sizeClass;
    h->mark = 0;
    pthread_mutex_lock(&lock);
    memcpy(slot, &freed[c], sizeof(void*));
    freed[c] = slot;
    pthread_mutex_unlock(&lock);
}

void* calloc(size_t count, size_t size) {
    size_t bytes;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return NULL;
    }
    void* p = allocate(HEAD, bytes);
    if (p)
        memset(p, 0, bytes);
    return p;
}

void* realloc(void* old, size_t size) {
    if (!old)
        return malloc(size);
    if (size == 0) {
        free(old);
        return NULL;
    }
    const size_t had = usableOf(headOf(old));
    if (size <= had)
        return old;
    void* p = malloc(size);
    if (p) {
        memcpy(p, old, had);
        free(old);
    }
    return p;
}

size_t malloc_usable_size(void* p) {
    return p ? usableOf(headOf(p)) : 0;
}

static int powerOfTwo(size_t n) {
    return n != 0 && (n & (n - 1)) == 0;
}

void* memalign(size_t alignment, size_t size) {
    if (!powerOfTwo(alignment)) {
        errno = EINVAL;
        return NULL;
    }
    return allocate(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    return memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    if (!powerOfTwo(alignment) || alignment % sizeof(void*) != 0)
        return EINVAL;
    void* p = allocate(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(size_t size) {
    return allocate((size_t)sysconf(_SC_PAGESIZE), size);
}

void* pvalloc(size_t size) {
    const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    return allocate(page, (size + page - 1) & ~(page - 1));
}
