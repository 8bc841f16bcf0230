// libFuzzer target: any bytes as an output file to import. Build with
// scripts/fuzz-import.sh; the corpus lives beside this file and
// tests/store/ImportCorpusTest.cpp replays it in every test run.
#include "ImportEntry.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Never destroyed, so that the exit handler can still use it.
const std::string* g_workDir = nullptr;

void removeWorkDir() {
    std::error_code ignored;
    std::filesystem::remove_all(*g_workDir, ignored);
}

// A folder of this process's own under $TMPDIR (or /tmp), removed at exit.
// A crash ends the process without exit handlers: scripts/fuzz-import.sh
// points TMPDIR at a folder it removes itself.
const std::string& workDir() {
    if (!g_workDir) {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-fuzz-XXXXXX";
        if (!mkdtemp(tmpl.data())) {
            std::perror(tmpl.c_str());
            std::abort();
        }
        g_workDir = new std::string(tmpl);
        std::atexit(removeWorkDir);
    }
    return *g_workDir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    importfuzz::importBytes(data, size, workDir());
    return 0;
}
