#include "app/ProjectFiles.h"

#include "store/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using Identity = FileIdentity;

// The file at `path` itself (not through a link), when it is a regular one.
std::optional<Identity> fileAt(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return Identity::of(st);
}

// An empty file at `path` when nothing is there; its identity when made.
std::optional<Identity> createEmpty(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    ::close(fd);
    return known ? std::optional<Identity>(Identity::of(st)) : std::nullopt;
}

// Whether another open file description holds the lock of the file at `path`.
// Unlike a WorkingFileLock's take, it says nothing of a file system without
// locks: that was said when the file was taken.
bool lockedByAnother(const std::string& path) {
    const int fd = filelock::openForLock(path);
    if (fd < 0)
        return false;
    const bool held = filelock::tryExclusive(fd) == filelock::Result::HeldElsewhere;
    ::close(fd);
    return held;
}

} // namespace

ProjectFiles::ProjectFiles(std::string untitledPath)
    : m_untitledPath(std::move(untitledPath)), m_workingPath(m_untitledPath) {}

std::string ProjectFiles::outputPathFor(const std::string& workingPath) {
    const std::string& w = workingPath;
    return w.size() >= 4 ? w.substr(0, w.size() - 4) + ".vlm" : w + ".vlm";
}

WorkingFileLock::Take ProjectFiles::holdNew() {
    const std::string path = m_untitledPath;
    // This run's own file is taken again; another copy's is not touched.
    letGoOf(path);
    const std::optional<Identity> created = createEmpty(path);
    WorkingFileLock hold;
    const WorkingFileLock::Take took = hold.take(path);
    m_error = hold.error();
    if (took == WorkingFileLock::Take::HELD || took == WorkingFileLock::Take::FAILED)
        return took;
    m_hold = std::move(hold);
    m_toldReplaced = false;
    m_workingPath = path;
    m_opened.reset();
    m_createdNew = created;
    if (created)
        m_made = created;
    return took;
}

void ProjectFiles::startedNew() {
    m_made = fileAt(m_workingPath);
}

bool ProjectFiles::abandonNew() {
    m_hold.release();
    const std::optional<Identity> created = std::exchange(m_createdNew, std::nullopt);
    bool removed = true;
    if (created && fileAt(m_untitledPath) == created && !lockedByAnother(m_untitledPath)) {
        removed = ::unlink(m_untitledPath.c_str()) == 0 || errno == ENOENT;
        if (removed && m_made == created)
            m_made.reset();
    }
    reset(false);
    return removed;
}

void ProjectFiles::opened(const std::optional<FileIdentity>& output, const std::string& workingPath,
                          WorkingFileLock hold) {
    m_hold = std::move(hold);
    m_toldReplaced = false;
    m_workingPath = workingPath;
    m_opened = output;
    m_made = fileAt(workingPath);
}

void ProjectFiles::letGoOf(const std::string& path) {
    if (m_hold.holds(path))
        m_hold.release();
}

void ProjectFiles::reset(bool keepPath) {
    m_hold.release();
    m_opened.reset();
    if (!keepPath)
        m_workingPath = m_untitledPath;
}

bool ProjectFiles::replacedUntold() {
    if (m_toldReplaced || !m_hold.replaced())
        return false;
    m_toldReplaced = true;
    return true;
}

bool ProjectFiles::heldElsewhere(const std::string& path) const {
    return !m_hold.holds(path) && lockedByAnother(path);
}

bool ProjectFiles::openedFrom(const std::string& output) const {
    const std::optional<Identity> now = Identity::behind(output);
    return m_opened && now && m_opened->unchangedAs(*now);
}

bool ProjectFiles::removeMade() {
    m_hold.release();
    if (!m_made || fileAt(m_workingPath) != m_made || lockedByAnother(m_workingPath))
        return true;
    return ::unlink(m_workingPath.c_str()) == 0 || errno == ENOENT;
}
