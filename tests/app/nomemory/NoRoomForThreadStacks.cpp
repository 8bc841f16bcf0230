// Preloaded into the program by its start test: every thread asks for a stack
// larger than the address space the test leaves it, so that each thread start
// fails as it does when the address space runs out.
#include <pthread.h>

#include <cstddef>

namespace {

__attribute__((constructor)) void hugeStacks() {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return;
    pthread_attr_setstacksize(&attr, std::size_t(64) << 30);
    pthread_setattr_default_np(&attr);
    pthread_attr_destroy(&attr);
}

} // namespace
