#include "support/TempDir.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace testsupport {

namespace {

// The folders this process made and has not removed yet. A process that
// ends by exit() without unwinding its stack (a death test's child, which
// runs its test up to the statement that ends it) removes them at its exit;
// a forked child never removes its parent's.
struct LiveFolders {
    std::mutex lock;
    std::set<std::pair<pid_t, std::string>> folders;
};

LiveFolders& live() {
    // Never destroyed: the exit handler runs after the statics are gone.
    static LiveFolders* const folders = new LiveFolders;
    return *folders;
}

void removeLeftAtExit() {
    LiveFolders& l = live();
    std::lock_guard<std::mutex> g(l.lock);
    for (const auto& [pid, path] : l.folders)
        if (pid == getpid()) {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    l.folders.clear();
}

} // namespace

TempDir::TempDir() : m_owner(getpid()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = tmpl;
    static const bool registered = std::atexit(removeLeftAtExit) == 0;
    (void)registered;
    LiveFolders& l = live();
    std::lock_guard<std::mutex> g(l.lock);
    l.folders.emplace(m_owner, m_path);
}

TempDir::~TempDir() {
    {
        LiveFolders& l = live();
        std::lock_guard<std::mutex> g(l.lock);
        l.folders.erase({m_owner, m_path});
    }
    if (getpid() != m_owner)
        return; // the parent's, in a forked child
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary);
    out << data;
}

std::optional<std::string> linkTargetAt(const std::string& path) {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
    if (n < 0)
        return std::nullopt;
    return std::string(buf, size_t(n));
}

} // namespace testsupport
