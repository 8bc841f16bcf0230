// Names a stretch of the run whose allocations a preloaded test library may
// watch: while an AllocationPhase lives, a library that defines
// velmora_allocation_phase (tests/support/FailingAllocation.c) is told it
// began and when it ends, so that it can fail the Nth allocation made in it.
// Without such a library it does nothing.
#pragma once

class AllocationPhase {
  public:
    // `name` lives as long as the phase (a string literal).
    explicit AllocationPhase(const char* name);
    ~AllocationPhase();
    AllocationPhase(const AllocationPhase&) = delete;
    AllocationPhase& operator=(const AllocationPhase&) = delete;

  private:
    const char* m_name;
};
