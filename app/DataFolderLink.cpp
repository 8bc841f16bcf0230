#include "app/DataFolderLink.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

// Tries at taking the link while other copies take and let go of it.
constexpr int kTries = 8;

std::atomic<DataFolderLink*> heldLink{nullptr};

// The target of the link at `path`; none with errno set (EINVAL: not a link).
std::optional<std::string> linkTarget(const std::string& path) {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
    if (n < 0)
        return std::nullopt;
    if (size_t(n) == sizeof buf) {
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    return std::string(buf, size_t(n));
}

// The whole small file at `path`; empty when it cannot be read.
std::string contentOf(const std::string& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buf[1024];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            text.append(buf, size_t(n));
    ::close(fd);
    return text;
}

// A one-word identifier in the file at `path` (machine id, boot id); empty
// when there is none.
std::string idIn(const std::string& path) {
    std::string id = contentOf(path);
    while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
        id.pop_back();
    if (id.find_first_of(": \t\n") != std::string::npos)
        return {};
    return id;
}

bool decimal(const std::string& text, unsigned long long& value) {
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    errno = 0;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0;
}

// What /proc/<pid>/stat says of a process.
struct ProcessStat {
    long pid = 0;
    std::string name;
    char state = '?';
    unsigned long long startTime = 0;
};

std::optional<ProcessStat> statAt(const std::string& path) {
    const std::string text = contentOf(path);
    // The command name, in parentheses, may hold blanks and parentheses.
    const size_t open = text.find(" ("), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return std::nullopt;
    ProcessStat st;
    unsigned long long pid = 0;
    if (!decimal(text.substr(0, open), pid) || pid > unsigned(INT_MAX))
        return std::nullopt;
    st.pid = long(pid);
    st.name = text.substr(open + 2, close - open - 2);
    // From the state (field 3) on; the start time is field 22.
    size_t at = close + 1;
    for (int field = 3; field <= 22; ++field) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        const size_t end = text.find(' ', at);
        const std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (word.empty())
            return std::nullopt;
        if (field == 3)
            st.state = word[0];
        if (field == 22 && !decimal(word, st.startTime))
            return std::nullopt;
        at = end == std::string::npos ? text.size() : end;
    }
    return st;
}

// The pid namespace of this process, as the kernel numbers it; empty when unknown.
std::string pidNamespace() {
    const auto ns = linkTarget("/proc/self/ns/pid");
    if (!ns)
        return {};
    const size_t from = ns->find('['), to = ns->find(']');
    if (from == std::string::npos || to == std::string::npos || to <= from + 1)
        return {};
    return ns->substr(from + 1, to - from - 1);
}

// Whether no process has the id: a look at the process table, which a
// hidden /proc does not hide.
bool noSuchProcess(long pid) {
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

DataFolderLink::Look lookAt(long pid) {
    using Found = DataFolderLink::Look::Found;
    if (noSuchProcess(pid))
        return {Found::Gone, 0, {}};
    if (const auto st = statAt("/proc/" + std::to_string(pid) + "/stat"); st && st->pid == pid) {
        // A process that has ended but is not waited for yet holds nothing.
        if (st->state == 'Z' || st->state == 'X')
            return {Found::Gone, 0, {}};
        return {Found::Runs, st->startTime, st->name};
    }
    // Not to be read (another user's under a hidden /proc): gone only when
    // it has ended meanwhile.
    if (noSuchProcess(pid))
        return {Found::Gone, 0, {}};
    return {Found::CannotLook, 0, {}};
}

} // namespace

std::string DataFolderLink::Copy::target() const {
    return machineId + ":" + bootId + ":" + pidNamespace + ":" + std::to_string(pid) + ":" +
           std::to_string(startTime) + ":" + flock + ":" + hostName;
}

std::optional<DataFolderLink::Copy> DataFolderLink::Copy::fromTarget(const std::string& target) {
    std::string fields[6];
    size_t at = 0;
    for (size_t i = 0; i < 6; ++i) {
        const size_t end = target.find(':', at);
        if (end == std::string::npos) {
            // A link of an earlier release names no lock file: its copy is
            // judged as one that ran on the link alone.
            if (i != 5)
                return std::nullopt;
            break;
        }
        fields[i] = target.substr(at, end - at);
        at = end + 1;
    }
    Copy c;
    unsigned long long pid = 0;
    if (!decimal(fields[3], pid) || pid == 0 || pid > unsigned(INT_MAX) || !decimal(fields[4], c.startTime))
        return std::nullopt;
    // A lock file: device and inode.
    unsigned long long dev = 0, ino = 0;
    if (const size_t dot = fields[5].find('.');
        !fields[5].empty() && (dot == std::string::npos || !decimal(fields[5].substr(0, dot), dev) ||
                               !decimal(fields[5].substr(dot + 1), ino)))
        return std::nullopt;
    c.flock = fields[5];
    c.machineId = fields[0];
    c.bootId = fields[1];
    c.pidNamespace = fields[2];
    c.pid = long(pid);
    c.hostName = target.substr(at);
    return c;
}

DataFolderLink::System DataFolderLink::System::real() {
    System s;
    s.self.machineId = idIn("/etc/machine-id");
    s.self.bootId = idIn("/proc/sys/kernel/random/boot_id");
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0)
        s.self.hostName = host;
    s.self.pid = long(getpid());
    // The /proc of another pid namespace tells nothing of this one's
    // processes: without a start time of its own read there, this copy is
    // one that cannot be looked at.
    if (const auto st = statAt("/proc/self/stat"); st && st->pid == s.self.pid) {
        s.self.startTime = st->startTime;
        s.self.pidNamespace = pidNamespace();
    }
    s.look = lookAt;
    s.makeLink = [](const std::string& target, const std::string& path) {
        return ::symlink(target.c_str(), path.c_str());
    };
    s.fileSystem = [](const std::string& folder) {
        struct statfs fs {};
        return ::statfs(folder.c_str(), &fs) == 0 ? long(fs.f_type) : 0L;
    };
    return s;
}

std::string DataFolderLink::lockFileId(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    return std::to_string(st.st_dev) + "." + std::to_string(st.st_ino);
}

bool DataFolderLink::localFileSystem(long type) {
    // Those of a disk or of memory; never a network, FUSE or stacked one,
    // whose files other kernels may write.
    constexpr unsigned long kZfs = 0x2FC12FC1, kJfs = 0x3153464A, kBcachefs = 0xCA451A4E;
    switch (static_cast<unsigned long>(type) & 0xFFFFFFFFul) {
    case EXT4_SUPER_MAGIC: // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case NILFS_SUPER_MAGIC:
    case REISERFS_SUPER_MAGIC:
    case kZfs:
    case kJfs:
    case kBcachefs:
        return true;
    default:
        return false;
    }
}

DataFolderLink::DataFolderLink(const std::string& folder, System system)
    : m_folder(folder), m_path(pathIn(folder)), m_system(std::move(system)) {
    take();
}

DataFolderLink::~DataFolderLink() {
    letGo();
}

std::string DataFolderLink::pathIn(const std::string& folder) {
    return folder + "/.velmora.running";
}

std::string DataFolderLink::takeOverPathIn(const std::string& folder) {
    return pathIn(folder) + ".taking";
}

void DataFolderLink::take() {
    m_target = m_system.self.target();
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (m_system.makeLink(m_target, m_path) == 0) {
            hold();
            return;
        }
        if (errno != EEXIST) {
            m_why = "cannot make the link " + m_path + ": " + std::strerror(errno);
            return;
        }
        const auto there = linkTarget(m_path);
        if (!there) {
            if (errno == ENOENT)
                continue; // let go of meanwhile
            // A file, a folder or a FIFO at the name (a tool that keeps no
            // links left it) names no copy; flock or not, it is not passed.
            if (errno == EINVAL) {
                heldElsewhere(Verdict::NotALink, {});
                return;
            }
            m_why = "cannot read the link " + m_path + ": " + std::strerror(errno);
            return;
        }
        // This copy's own: a make the file system answered twice.
        if (*there == m_target) {
            hold();
            return;
        }
        const Verdict verdict = judge(*there);
        if (verdict != Verdict::Gone) {
            heldElsewhere(verdict, *there);
            return;
        }
        if (!takeOver(*there))
            return;
    }
    // Links that come and go at every try: other copies are starting.
    m_state = State::HeldElsewhere;
}

void DataFolderLink::hold() {
    m_state = State::Held;
    m_held = true;
    m_holderProcess = long(getpid());
    DataFolderLink* none = nullptr;
    heldLink.compare_exchange_strong(none, this);
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit(letGoOfHeld); });
}

bool DataFolderLink::sameMachine(const Copy& c) const {
    const Copy& self = m_system.self;
    if (!self.machineId.empty())
        return c.machineId == self.machineId;
    // Without a machine id the host name and the boot tell the machine.
    return c.machineId.empty() && !self.bootId.empty() && c.hostName == self.hostName &&
           c.bootId == self.bootId;
}

DataFolderLink::Verdict DataFolderLink::judge(const std::string& target) {
    const auto c = Copy::fromTarget(target);
    if (!c)
        return Verdict::NamesNone;
    const Copy& self = m_system.self;
    // One kernel's flock of one lock file, which this copy holds now: the
    // copy that held it has ended, in whatever pid namespace or container.
    // Only on this kernel: a network file system's flock may be local to
    // one machine.
    if (!c->bootId.empty() && c->bootId == self.bootId && !c->flock.empty() && c->flock == self.flock)
        return Verdict::Gone;
    if (!sameMachine(*c))
        return Verdict::OtherMachine;
    if (c->bootId.empty() || self.bootId.empty())
        return Verdict::CannotLook;
    // This machine started again since, or a clone of it with its machine
    // id runs: only where no other kernel writes the folder are they told
    // apart. No age tells them: a clone's link may be older than this boot.
    if (c->bootId != self.bootId) {
        const long type = m_system.fileSystem ? m_system.fileSystem(m_folder) : 0;
        return localFileSystem(type) ? Verdict::Gone : Verdict::OtherBoot;
    }
    // A process id means nothing in another pid namespace.
    if (c->pidNamespace.empty() || c->pidNamespace != self.pidNamespace)
        return Verdict::CannotLook;
    const Look look = m_system.look(c->pid);
    m_looked = look;
    switch (look.found) {
    case Look::Found::Gone:
        return Verdict::Gone;
    case Look::Found::CannotLook:
        return Verdict::CannotLook;
    case Look::Found::Runs:
        break;
    }
    // The process id is used again by a process started later.
    return look.startTime == c->startTime ? Verdict::Runs : Verdict::Gone;
}

// One takeover at a time: under a folder made for it (mkdir is whole or
// refused, over NFS too), the link is looked at again and moved only while
// it is still the stale one. A takeover folder already there is another
// start's takeover, or one a killed start left: the start is refused, the
// folder named. False, with the state said, when this start ends here.
bool DataFolderLink::takeOver(const std::string& stale) {
    if (m_system.beforeTakeOver)
        m_system.beforeTakeOver();
    const std::string taking = takeOverPathIn(m_folder);
    if (::mkdir(taking.c_str(), 0700) != 0) {
        if (errno == EEXIST) {
            m_state = State::HeldElsewhere;
            m_holder =
                "The link " + m_path + " is being taken over by another start of velmora, or " + taking +
                " was left by one that was stopped; once none starts for this folder, remove " + taking + ".";
        } else {
            m_why = "cannot take over the stale link " + m_path + ": cannot make " + taking + ": " +
                    std::strerror(errno);
        }
        return false;
    }
    bool goOn = true;
    const auto there = linkTarget(m_path);
    if (there && *there == stale) {
        if (m_system.underTakeOver)
            m_system.underTakeOver();
        goOn = moveAside(stale);
    }
    // Else gone or changed meanwhile: judged again.
    ::rmdir(taking.c_str());
    return goOn;
}

// A stale link is moved to a name of this copy's own, never removed at its
// name: a copy may have made its own there since (the stale one removed by
// hand). What was moved is the stale link, or goes back. False, with why,
// when the link cannot be moved.
bool DataFolderLink::moveAside(const std::string& stale) {
    const Copy& self = m_system.self;
    const std::string aside = m_path + ".taken-" + std::to_string(self.pid) + "-" +
                              std::to_string(self.startTime) + "-" + self.bootId;
    if (::rename(m_path.c_str(), aside.c_str()) != 0) {
        if (errno == ENOENT)
            return true;
        m_why = "cannot move the stale link " + m_path + ": " + std::strerror(errno);
        return false;
    }
    const auto moved = linkTarget(aside);
    if (moved && *moved == stale) {
        ::unlink(aside.c_str());
        return true;
    }
    putBack(aside, moved);
    return true;
}

// Puts back what was moved by mistake, never over what came to the name
// meanwhile: a link is made anew there with its target, whole or refused
// like every link of the lock; where that fails it stays aside.
void DataFolderLink::putBack(const std::string& aside, const std::optional<std::string>& moved) {
    const bool back =
        moved ? m_system.makeLink(*moved, m_path) == 0
              : ::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, m_path.c_str(), RENAME_NOREPLACE) == 0;
    if (back && moved)
        ::unlink(aside.c_str());
}

void DataFolderLink::heldElsewhere(Verdict verdict, const std::string& target) {
    m_state = State::HeldElsewhere;
    const auto c = Copy::fromTarget(target);
    const std::string process = c ? "process " + std::to_string(c->pid) : std::string();
    const std::string host = c && !c->hostName.empty() ? c->hostName : "another machine";
    switch (verdict) {
    case Verdict::Gone:
        break;
    case Verdict::Runs:
        // Whether it is a copy of velmora cannot be told from here.
        m_holder = "The link " + m_path + " names " + process +
                   (m_looked.name.empty() ? std::string() : " (" + m_looked.name + ")") + " on " + host +
                   ", which is running; if it is no copy of velmora, remove the link.";
        break;
    case Verdict::OtherBoot:
        m_holder = "The link " + m_path + " names " + process + " on " + host +
                   " of an earlier boot, or of another machine with this one's machine id, which cannot be "
                   "told apart on this file system; once no copy of velmora runs there, remove the link.";
        break;
    case Verdict::NotALink:
        m_holder = m_path +
                   " is not a symbolic link, so it names no copy of velmora; once none runs for this "
                   "folder, remove it.";
        break;
    case Verdict::OtherMachine:
        m_holder = "The link " + m_path + " says that a copy of velmora runs on " + host + " (" + process +
                   "); once none runs there, remove the link.";
        break;
    case Verdict::CannotLook:
        m_holder =
            "The link " + m_path + " names " + process + " on " + host +
            ", which cannot be looked at from here; once no copy of velmora runs there, remove the link.";
        break;
    case Verdict::NamesNone:
        m_holder = "The link " + m_path +
                   " names no copy of velmora; once none runs for this folder, remove the link.";
        break;
    }
}

void DataFolderLink::letGo() {
    if (!m_held.exchange(false))
        return;
    DataFolderLink* self = this;
    heldLink.compare_exchange_strong(self, nullptr);
    // Not from a child of this process at its exit; and only while the link
    // is still this copy's: a copy that took it over keeps it.
    if (long(getpid()) != m_holderProcess)
        return;
    const auto there = linkTarget(m_path);
    if (there && *there == m_target)
        ::unlink(m_path.c_str());
}

void DataFolderLink::letGoOfHeld() {
    if (DataFolderLink* link = heldLink.exchange(nullptr))
        link->letGo();
}
