#include "OssEmulation.h"

#include <cstdlib>
#include <cstring>
#include <glob.h>

namespace testsupport {

bool ossEmulationPreloaded() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload && std::strstr(preload, "libpulsedsp");
}

std::string ossEmulationMissing() {
    if (ossEmulationPreloaded())
        return {};
    glob_t found{};
    const bool installed = glob("/usr/lib/*/pulseaudio/libpulsedsp.so", 0, nullptr, &found) == 0 ||
                           glob("/usr/lib/pulseaudio/libpulsedsp.so", 0, nullptr, &found) == 0;
    globfree(&found);
    if (!installed)
        return "libpulsedsp.so is missing: scripts/install-packages.sh installs it with the package "
               "pulseaudio-utils (through libpulsedsp); reconfigure with cmake after installing it";
    return "libpulsedsp.so is not preloaded: run the test through CTest, or with "
           "LD_PRELOAD=/usr/lib/<arch>/pulseaudio/libpulsedsp.so";
}

} // namespace testsupport
