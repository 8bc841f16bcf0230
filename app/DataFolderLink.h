// The data folder's second lock, one that needs no lock service: a symbolic
// link at a name of its own in the folder, whose target names the machine and
// the process of the copy that holds the folder, and the lock file whose
// flock that copy holds, if any. The file system makes a link whole or
// refuses it (over NFS too), so of two copies one makes it. A link a copy
// left when it was killed names a copy that is surely gone: one that held
// the flock this copy holds now, on this same kernel; a process of this
// machine that has ended, or a process id used again since; a start of this
// machine before its last boot, where the folder is on a local file system
// (on a network one, a clone of this machine may have made it). Such a link
// is taken over, one takeover at a time. A link naming another machine, a
// process that cannot be looked at or one that runs, or anything but a
// symbolic link at its name, keeps the folder held until the author removes
// it.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>

class DataFolderLink {
  public:
    // A process of a machine, as a link names it.
    struct Copy {
        std::string machineId;    // /etc/machine-id; empty where there is none
        std::string bootId;       // the machine's boot
        std::string pidNamespace; // the process's pid namespace; empty where unknown
        long pid = 0;
        unsigned long long startTime = 0; // clock ticks after the boot
        std::string hostName;
        // The lock file whose flock the copy holds, as lockFileId gives it;
        // empty where it ran on the link alone.
        std::string flock;

        // The link's target: machine id, boot id, pid namespace, pid, start
        // time, flock and host name, each followed by ':' but the host name,
        // which may hold one.
        std::string target() const;
        // None when `target` names no copy.
        static std::optional<Copy> fromTarget(const std::string& target);
    };

    // What a look at a process of this machine found.
    struct Look {
        enum class Found { Gone, Runs, CannotLook };
        Found found = Found::CannotLook;
        unsigned long long startTime = 0; // of a process that runs
        std::string name;                 // its command name, where known
    };

    // What the lock asks of the system; the tests give their own.
    struct System {
        Copy self;                          // this copy
        std::function<Look(long pid)> look; // a process of this machine
        std::function<int(const std::string& target, const std::string& path)> makeLink; // as symlink(2)
        std::function<long(const std::string& folder)> fileSystem; // as statfs's f_type; 0: unknown
        std::function<void()> beforeTakeOver; // after a link is judged stale, before the takeover lock
        std::function<void()> underTakeOver;  // the takeover lock held, before the link is moved

        // This process, its /proc, symlink(2) and statfs(2).
        static System real();
    };

    enum class State {
        Held,          // the link names this copy
        HeldElsewhere, // another copy holds the folder, or may
        Unavailable    // no link can be made here
    };

    // Takes the link of `folder` (which exists) without waiting.
    explicit DataFolderLink(const std::string& folder, System system = System::real());
    // Removes the link while it is still this copy's.
    ~DataFolderLink();
    DataFolderLink(const DataFolderLink&) = delete;
    DataFolderLink& operator=(const DataFolderLink&) = delete;

    State state() const { return m_state; }
    // Held elsewhere: what the link says, with its path for the author to
    // remove it; empty where the link changed at every try.
    const std::string& holder() const { return m_holder; }
    // Unavailable: why.
    const std::string& why() const { return m_why; }

    // Removes the link now while it is still this copy's; from then on this
    // copy holds nothing.
    void letGo();
    // The same for the link this process holds, if any: for the ends that
    // skip destructors and exit handlers.
    static void letGoOfHeld();

    // The link's name in `folder`; hidden, so the file dialogs do not list it.
    static std::string pathIn(const std::string& folder);
    // The folder whose making takes over a stale link in `folder`.
    static std::string takeOverPathIn(const std::string& folder);
    // The lock file open at `fd` as a link names it (device and inode);
    // empty where it cannot be told.
    static std::string lockFileId(int fd);
    // Whether the file system of statfs's type `type` is one that only this
    // machine's kernel writes.
    static bool localFileSystem(long type);

  private:
    enum class Verdict { Runs, Gone, OtherMachine, OtherBoot, CannotLook, NamesNone, NotALink };

    void take();
    void hold();
    Verdict judge(const std::string& target);
    bool sameMachine(const Copy& c) const;
    bool takeOver(const std::string& stale);
    bool moveAside(const std::string& stale);
    void putBack(const std::string& aside, const std::optional<std::string>& moved);
    void heldElsewhere(Verdict verdict, const std::string& target);

    std::string m_folder;
    std::string m_path;
    System m_system;
    Look m_looked; // the process the link names, as judge found it
    std::string m_target;
    State m_state = State::Unavailable;
    std::atomic<bool> m_held{false};
    long m_holderProcess = 0; // the process that made or took the link
    std::string m_holder;
    std::string m_why;
};
