// The sound tests reach /dev/dsp through PulseAudio's OSS emulation, which
// CTest preloads from the package the install script installs. Without it
// they fail and say what is missing, rather than skip.
#pragma once

#include <string>

namespace testsupport {

// Whether libpulsedsp.so is preloaded into this process.
bool ossEmulationPreloaded();

// Empty when libpulsedsp.so is preloaded into this process; otherwise why
// not: the library is not installed, or the test was started without
// LD_PRELOAD.
std::string ossEmulationMissing();

} // namespace testsupport
