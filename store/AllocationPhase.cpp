#include "store/AllocationPhase.h"

#include <dlfcn.h>

namespace {

using PhaseFunction = void (*)(const char*, int);

// Looked up once; null in every run without the test library.
PhaseFunction watcher() {
    static const PhaseFunction found =
        reinterpret_cast<PhaseFunction>(::dlsym(RTLD_DEFAULT, "velmora_allocation_phase"));
    return found;
}

} // namespace

AllocationPhase::AllocationPhase(const char* name) : m_name(name) {
    if (const PhaseFunction tell = watcher())
        tell(m_name, 1);
}

AllocationPhase::~AllocationPhase() {
    if (const PhaseFunction tell = watcher())
        tell(m_name, 0);
}
