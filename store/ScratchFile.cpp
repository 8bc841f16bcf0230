#include "store/ScratchFile.h"

#include "store/DatRecords.h"
#include "store/FileLock.h"
#include "store/RecordIO.h"
#include "store/RegularFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// Closes a descriptor on a thread of its own: the last close of a large
// unlinked file drops its pages and frees its blocks, which takes a while.
void closeAside(int fd) {
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd);
    }
}

constexpr const char* SCRATCH_SUFFIX = ".velmora-part";
// A file found at the target that could not be put back: no sweep takes it.
constexpr const char* KEPT_SUFFIX = ".velmora-kept";
// The scratch's name while it is swapped with the target: whatever comes out
// of the swap lies there, where no sweep takes it.
constexpr const char* SWAP_SUFFIX = ".velmora-swap";
// The start of a name of this run's own, where a commit without a swap moves
// whatever is at the target before it looks at it.
constexpr const char* ASIDE_SUFFIX = ".velmora-aside-";
// How many numbered names are tried for one of those.
constexpr int NAME_TRIES = 100;

bool endsWith(const std::string& s, const char* end) {
    const size_t n = std::strlen(end);
    return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

// `base`, then "base-2", "base-3" ...
std::string numbered(const std::string& base, int n) {
    return n == 1 ? base : base + "-" + std::to_string(n);
}

// The name without the number numbered() adds.
std::string unnumbered(const std::string& name) {
    const size_t dash = name.rfind('-');
    if (dash == std::string::npos || dash + 1 == name.size())
        return name;
    for (size_t i = dash + 1; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return name;
    return name.substr(0, dash);
}

const std::string DAT_SCRATCH = std::string(".dat") + SCRATCH_SUFFIX;
const std::string VLM_SCRATCH = std::string(".vlm") + SCRATCH_SUFFIX;

// Whether the name is a scratch's of a working frame file or an output file,
// numbered or not.
bool isScratchName(const std::string& name) {
    const std::string base = unnumbered(name);
    return endsWith(base, DAT_SCRATCH.c_str()) || endsWith(base, VLM_SCRATCH.c_str());
}

// Whether the open file begins as a scratch of ours of that name: a working
// frame file's main header, or an output file's signature. An empty file
// may be one being created and is not taken as ours.
bool beginsAsOurs(int fd, const std::string& name) {
    uint8_t head[SDatMainHeader::SIZE];
    if (!isScratchName(name) || !regularfile::readAt(fd, head, sizeof head, 0))
        return false;
    if (endsWith(unnumbered(name), DAT_SCRATCH.c_str()))
        return rec::readLe32(head + SDatMainHeader::HEADER_SIZE) == SDatMainHeader::SIZE &&
               rec::readLe32(head + SDatMainHeader::VERSION) == 1;
    return std::memcmp(head, "INT", 4) == 0 || std::memcmp(head, "EXM", 4) == 0;
}

// What a sweep did with a file of a scratch's name.
enum class Swept {
    Removed,
    Stays,
    // A scratch of ours that cannot be locked (no locks there): a killed
    // run's cannot be told from one being written, so it stays.
    CannotLock,
};

// Removes `path` when it is a stale scratch of ours.
Swept sweepOne(const std::string& path, const std::string& name) {
    // Open for writing where allowed: NFS gives no exclusive lock otherwise.
    const int fd = filelock::openForLock(path, O_NOFOLLOW);
    if (fd < 0)
        return Swept::Stays;
    struct stat held {
    }, named{};
    // The lock is had only when no run holds the file; it is kept until the
    // name is gone, and the name must still be this file.
    const bool ours = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && beginsAsOurs(fd, name);
    const filelock::Result lock = ours ? filelock::tryExclusive(fd) : filelock::Result::Failed;
    const bool stale = ours && lock == filelock::Result::Taken && ::lstat(path.c_str(), &named) == 0 &&
                       named.st_dev == held.st_dev && named.st_ino == held.st_ino;
    Swept result = Swept::Stays;
    if (stale && ::unlink(path.c_str()) == 0)
        result = Swept::Removed;
    else if (ours && (lock == filelock::Result::NoLocks || lock == filelock::Result::Failed))
        result = Swept::CannotLock;
    ::close(fd);
    return result;
}

std::atomic<bool> renameFlagsRefused{false};
std::atomic<bool> linksRefused{false};
std::function<void()> beforeMoveHook;

bool flagsRefused(int err) {
    return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP;
}

// renameat2 with `flags`, or EINVAL where the tests say the file system refuses them.
int renameWith(const std::string& from, const std::string& to, unsigned flags) {
    if (renameFlagsRefused) {
        errno = EINVAL;
        return -1;
    }
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
}

// Moves `from` to `to` only while `to` is free: 0, or the error (EEXIST when taken).
int moveIfFree(const std::string& from, const std::string& to) {
    if (renameWith(from, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (!flagsRefused(errno))
        return errno;
    // A new link refuses a taken name as the flag does; the old name goes
    // after, unless another file came to it meanwhile. Never a plain rename.
    if (linksRefused)
        return EPERM;
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    struct stat moved {
    }, left{};
    if (::lstat(to.c_str(), &moved) == 0 && ::lstat(from.c_str(), &left) == 0 &&
        moved.st_dev == left.st_dev && moved.st_ino == left.st_ino)
        ::unlink(from.c_str());
    return 0;
}

// Moves `from` to the first free one of `base`, "base-2", "base-3" ...,
// which `to` then names: 0, or the error of the move that failed.
int moveToFreeName(const std::string& from, const std::string& base, std::string& to) {
    for (int n = 1; n <= NAME_TRIES; ++n) {
        to = numbered(base, n);
        const int err = moveIfFree(from, to);
        if (err != EEXIST)
            return err;
    }
    return EEXIST;
}

// Whether `path` holds a file that `matches` takes: itself, or through a
// link; `found` gets what matched.
bool holdsWhere(const std::string& path, const std::function<bool(const struct stat&)>& matches,
                struct stat* found = nullptr) {
    struct stat st {};
    if (FileIdentity::freshStat(path, st) != 0)
        return false;
    bool held = matches(st);
    if (!held && S_ISLNK(st.st_mode))
        held = FileIdentity::freshStat(path, st, true) == 0 && matches(st);
    if (held && found)
        *found = st;
    return held;
}

// The time this run started, for the names of its own.
const std::string startedAt = [] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::to_string(now.tv_sec) + "." + std::to_string(now.tv_nsec);
}();
std::atomic<unsigned> ownNames{0};

// Moves whatever is at `from` in one rename to a name beside it that only
// this run makes (its process id, its start time and a count), which `to`
// then names: 0, or the error of the rename.
int moveToOwnName(const std::string& from, std::string& to) {
    struct stat st {};
    do
        to = from + ASIDE_SUFFIX + std::to_string(::getpid()) + "-" + startedAt + "-" +
             std::to_string(++ownNames);
    while (::lstat(to.c_str(), &st) == 0);
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

int ScratchFile::removeStale(const std::string& folder) {
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return 0;
    const int saved = errno;
    int removed = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (isScratchName(name))
            removed += sweepOne(folder + "/" + name, name) == Swept::Removed ? 1 : 0;
    }
    ::closedir(d);
    errno = saved;
    return removed;
}

int ScratchFile::removeStaleBeside(const std::string& path) {
    return removeStale(folderOf(path));
}

std::string ScratchFile::pathFor(const std::string& target) {
    return target + SCRATCH_SUFFIX;
}

ScratchFile::ScratchFile(std::string target) : m_target(std::move(target)), m_path(pathFor(m_target)) {}

ScratchFile::~ScratchFile() {
    discard();
}

namespace {

std::string baseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int createAnew(const std::string& path) {
    int fd;
    do
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

std::FILE* ScratchFile::create() {
    m_error.clear();
    discard();
    m_path = pathFor(m_target);
    m_swapName = false;
    // A stale scratch of ours under its name goes with the others in the
    // folder; O_EXCL refuses whatever stays.
    sweepOne(m_path, baseName(m_path));
    removeStale(folderOf(m_path));
    int fd = createAnew(m_path);
    // A scratch of ours that cannot be locked stays (it may be another run's),
    // and this one takes the next free number.
    if (fd < 0 && errno == EEXIST) {
        int err = EEXIST;
        if (sweepOne(m_path, baseName(m_path)) == Swept::CannotLock)
            for (int n = 2; n <= NAME_TRIES && err == EEXIST; ++n) {
                const std::string other = numbered(m_path, n);
                fd = createAnew(other);
                err = fd < 0 ? errno : 0;
                if (fd >= 0)
                    m_path = other;
            }
        errno = err;
    }
    if (fd < 0) {
        const int err = errno;
        m_error = "cannot create " + m_path + ": " + std::strerror(err);
        if (err == EEXIST)
            m_error += " (a file that is no scratch of ours, or one that another run is writing; it is kept)";
        return nullptr;
    }
    m_created = true;
    struct stat made {};
    if (::fstat(fd, &made) == 0)
        m_made = FileIdentity::of(made);
    // Held through a descriptor of its own until the scratch is moved or
    // removed, however the caller's stream is closed before.
    ::flock(fd, LOCK_EX | LOCK_NB);
    m_lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    std::FILE* f = fdopen(fd, "w+b");
    if (!f) {
        m_error = "cannot open " + m_path + ": " + std::strerror(errno);
        ::close(fd);
        discard();
    }
    return f;
}

bool ScratchFile::commit(Replace how, int* keptLock) {
    if (!m_created) {
        if (m_error.empty())
            m_error = "cannot move " + m_path + " into place: it was not created";
        return false;
    }
    // A rename over a file makes ext4 write the new one out first; a swap
    // does not. Only a file or a link is swapped, never a folder.
    struct stat st {};
    if (how == Replace::Transient && ::lstat(m_target.c_str(), &st) == 0 &&
        (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) &&
        ::renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, m_target.c_str(), RENAME_EXCHANGE) == 0) {
        // The old target, under the scratch's name, is let go at once; its
        // pages and blocks go with its last descriptor, closed aside.
        const int old = ::open(m_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        ::unlink(m_path.c_str());
        if (old >= 0)
            closeAside(old);
        m_created = false;
        handOverLock(keptLock);
        return true;
    }
    // No target, or a file system that cannot swap: a rename.
    if (std::rename(m_path.c_str(), m_target.c_str()) != 0) {
        m_error = "cannot move " + m_path + " to " + m_target + ": " + std::strerror(errno);
        discard();
        return false;
    }
    m_created = false;
    handOverLock(keptLock);
    return true;
}

void ScratchFile::refuseRenameFlags(bool refuse) {
    renameFlagsRefused = refuse;
}

void ScratchFile::refuseLinks(bool refuse) {
    linksRefused = refuse;
}

void ScratchFile::beforeMoveAtTarget(std::function<void()> hook) {
    beforeMoveHook = std::move(hook);
}

void ScratchFile::runBeforeMoveHook() {
    if (beforeMoveHook)
        beforeMoveHook();
}

ScratchFile::Placed ScratchFile::commitOnly(std::optional<FileIdentity> answered) {
    m_takenBy.reset();
    if (!m_created) {
        if (m_error.empty())
            m_error = "cannot move " + m_path + " into place: it was not created";
        return Placed::Failed;
    }
    m_error.clear();
    m_keptAnswered.clear();
    const Placed how = placeOnly(answered);
    // Where the file answered for was kept is said however the commit ends.
    if (!m_keptAnswered.empty())
        m_error = how == Placed::Failed ? m_error + "; " + m_keptAnswered : m_keptAnswered;
    return how;
}

ScratchFile::Placed ScratchFile::placeOnly(const std::optional<FileIdentity>& answered) {
    if (m_swapName && !madeFileAt(m_path))
        return movedAway();
    // A file that goes from the name meanwhile leaves it free: try again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (answered)
            if (const std::optional<Placed> done = exchangeWith(*answered))
                return *done;
        const int err = moveIfFree(m_path, m_target);
        if (err == 0)
            return placed();
        if (err != EEXIST || FileIdentity::of(m_target))
            return taken(err);
    }
    return taken(EEXIST);
}

ScratchFile::Placed ScratchFile::placed() {
    m_created = false;
    unlock();
    return Placed::Moved;
}

ScratchFile::Placed ScratchFile::failedMove(int err) {
    m_error = "cannot move " + m_path + " to " + m_target + ": " + std::strerror(err);
    discard();
    return Placed::Failed;
}

ScratchFile::Placed ScratchFile::taken(int err) {
    struct stat st {};
    if (err != EEXIST || FileIdentity::freshStat(m_target, st) != 0)
        return failedMove(err);
    // A file or a link is the author's to give up; anything else fails as a
    // rename over it would.
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return failedMove(S_ISDIR(st.st_mode) ? EISDIR : EEXIST);
    return waitForAnswer(FileIdentity::of(st));
}

ScratchFile::Placed ScratchFile::waitForAnswer(const std::optional<FileIdentity>& found) {
    // A kill while the author answers leaves the made file where no sweep of
    // scratches takes it.
    if (!takeSwapName())
        return Placed::Failed;
    if (!madeFileAt(m_path))
        return movedAway();
    m_takenBy = found;
    return Placed::NameTaken;
}

bool ScratchFile::madeFileAt(const std::string& path) const {
    const std::optional<FileIdentity> there = FileIdentity::of(path);
    return m_made && there && *there == *m_made;
}

ScratchFile::Placed ScratchFile::movedAway() {
    // The made file is elsewhere; whatever lies at the commit's own name is
    // someone else's and is never removed: it goes where the files the
    // commit moves go back to.
    m_created = false;
    unlock();
    m_error = "the made file was moved away from " + m_path;
    struct stat st {};
    if (::lstat(m_path.c_str(), &st) != 0)
        return Placed::Failed;
    std::string kept;
    if (moveIfFree(m_path, m_target) == 0)
        m_error += "; the file found there is at " + m_target + " now";
    else if (moveToFreeName(m_path, m_target + KEPT_SUFFIX, kept) == 0)
        m_error += "; the file found there is kept as " + kept;
    else
        m_error += "; the file found there is still there";
    return Placed::Failed;
}

std::optional<ScratchFile::Placed> ScratchFile::exchangeWith(const FileIdentity& answered) {
    // Nothing tells a rename to replace only a given file. The file at the
    // name is looked at first: one not answered for is never moved. The two
    // are then swapped at once, which keeps the name taken throughout. Unlike
    // a rename over a file, a swap does not make ext4 write the new file out
    // first: its writing is started before the look.
    ::sync_file_range(m_lock, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (const std::optional<Placed> notAnswered = lookAtTarget(answered))
        return notAnswered;
    // What comes out of the swap lies under a name of this commit's own,
    // which no sweep of scratches takes.
    if (!takeSwapName())
        return Placed::Failed;
    runBeforeMoveHook();
    if (renameWith(m_path, m_target, RENAME_EXCHANGE) != 0) {
        const int err = errno;
        if (err == ENOENT)
            return std::nullopt;
        if (flagsRefused(err))
            return replaceAside();
        return failedMove(err);
    }
    // What came out is looked at again: a file put at the name between the
    // look and the swap, or the one looked at but written since, is swapped
    // back at once.
    if (stillAsLooked(m_path)) {
        ::unlink(m_path.c_str());
        return placed();
    }
    runBeforeMoveHook();
    if (renameWith(m_path, m_target, RENAME_EXCHANGE) != 0) {
        // The made file stays in place, or has gone from it: the other one
        // goes back to its name while that is free, else where no sweep of
        // scratches takes it.
        const int err = errno;
        m_created = false;
        unlock();
        putBack(m_path, "cannot move the file found at " + m_target + " back from " + m_path, err);
        return Placed::Failed;
    }
    // Another program may have moved the made file away from the name
    // before the swap back: then something else came back.
    return waitForAnswer(FileIdentity::of(m_target));
}

bool ScratchFile::takeSwapName() {
    if (m_swapName)
        return true;
    // With renameat2's flags, or a link to the free name and the unlink of
    // the scratch's own name; where links are refused too, nothing moves.
    std::string own;
    const int err = moveToFreeName(m_path, m_target + SWAP_SUFFIX, own);
    if (err != 0) {
        m_error = "cannot move " + m_path + " to " + own + ": " + std::strerror(err);
        discard();
        return false;
    }
    m_path = own;
    m_swapName = true;
    return true;
}

std::optional<ScratchFile::Placed> ScratchFile::lookAtTarget(const FileIdentity& answered) {
    struct stat st {};
    if (FileIdentity::freshStat(m_target, st) != 0)
        return errno == ENOENT ? std::nullopt : std::optional<Placed>(failedMove(errno));
    // Nothing is moved yet: only the file answered for, as it was then. What
    // is kept of it is what a rename keeps, to know it again once moved.
    struct stat found {};
    if (holdsWhere(
            m_target, [&](const struct stat& now) { return answered.unchangedAs(FileIdentity::of(now)); },
            &found)) {
        m_looked =
            Looked{found.st_dev, found.st_ino, found.st_size, found.st_mtim.tv_sec, found.st_mtim.tv_nsec};
        return std::nullopt;
    }
    return taken(EEXIST);
}

bool ScratchFile::stillAsLooked(const std::string& path) const {
    return holdsWhere(path, [&](const struct stat& now) {
        return m_looked.device == now.st_dev && m_looked.inode == now.st_ino &&
               m_looked.size == now.st_size && m_looked.modifiedSeconds == now.st_mtim.tv_sec &&
               m_looked.modifiedNanoseconds == now.st_mtim.tv_nsec;
    });
}

std::string ScratchFile::keepElsewhere(const std::string& from, const std::string& what, int err) const {
    const std::string failed = what + ": " + std::strerror(err);
    std::string kept;
    if (moveToFreeName(from, m_target + KEPT_SUFFIX, kept) == 0)
        return failed + "; it is kept as " + kept;
    return failed + "; it is still at " + from;
}

void ScratchFile::putBack(const std::string& from, const std::string& what, int err) {
    if (moveIfFree(from, m_target) == 0)
        m_error = what + ": " + std::strerror(err) + "; it is at " + m_target + " again";
    else
        m_error = keepElsewhere(from, what, err);
}

std::optional<ScratchFile::Placed> ScratchFile::replaceAside() {
    // Without a swap no name another program may use is removed or renamed
    // over: whatever is at the target goes in one rename to a name of this
    // run's own and is looked at there; the made file then takes the name
    // only while it is free, and only the commit's own names are removed.
    std::string aside;
    const int movedAside = moveToOwnName(m_target, aside);
    if (movedAside == ENOENT)
        return std::nullopt;
    if (movedAside != 0) {
        m_error = "cannot move " + m_target + " aside to " + aside + ": " + std::strerror(movedAside);
        discard();
        return Placed::Failed;
    }
    runBeforeMoveHook();
    const bool answered = stillAsLooked(aside);
    runBeforeMoveHook();
    const int err = moveIfFree(answered ? m_path : aside, m_target);
    if (!answered) {
        // Another file came: it goes back, and the made file waits.
        if (err != 0) {
            discard();
            m_error = keepElsewhere(aside, "cannot move " + aside + " back to " + m_target, err);
            return Placed::Failed;
        }
        return waitForAnswer(FileIdentity::of(m_target));
    }
    if (err == 0) {
        // The file answered for goes.
        ::unlink(aside.c_str());
        return placed();
    }
    if (err == EEXIST) {
        // A file that came to the name since is asked about; the file
        // answered for, which the made file did not replace, is kept.
        m_keptAnswered = keepElsewhere(
            aside, "the file answered for is not replaced: cannot move " + m_path + " to " + m_target, err);
        return std::nullopt;
    }
    discard();
    putBack(aside, "cannot move " + m_path + " to " + m_target, err);
    return Placed::Failed;
}

void ScratchFile::handOverLock(int* keptLock) {
    if (keptLock) {
        *keptLock = m_lock;
        m_lock = -1;
    }
    unlock();
}

bool ScratchFile::discard() {
    bool removed = true;
    if (m_created) {
        const int saved = errno;
        // Under the commit's own name, only the made file is removed.
        if (m_swapName && !madeFileAt(m_path)) {
            movedAway();
            removed = false;
        } else {
            ::unlink(m_path.c_str());
        }
        errno = saved;
    }
    m_created = false;
    unlock();
    return removed;
}

void ScratchFile::unlock() {
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
}

bool copyFileWhole(const std::string& source, const std::string& target, int& error) {
    error = 0;
    std::FILE* in = regularfile::openStream(source, O_RDONLY, "rb");
    if (!in) {
        error = errno;
        return false;
    }
    ScratchFile scratch(target);
    std::FILE* out = scratch.create();
    bool ok = out != nullptr;
    if (!ok)
        error = errno;
    char buf[1 << 16];
    size_t n;
    errno = 0;
    while (ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0)
        if (std::fwrite(buf, 1, n, out) != n) {
            error = errno ? errno : EIO;
            ok = false;
        }
    if (ok && std::ferror(in)) {
        error = errno ? errno : EIO;
        ok = false;
    }
    std::fclose(in);
    if (out && std::fclose(out) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (ok && !scratch.commit()) {
        error = errno;
        ok = false;
    }
    return ok;
}
