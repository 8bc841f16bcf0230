// Writing a file whole or not at all: the bytes go to a scratch file beside
// the target, which replaces the target only once they are all written. The
// scratch is created anew, never through a link; a link at the target is
// replaced by the rename, the file it points to is left alone. While it is
// written its creator holds a lock on it (flock), so that a scratch a killed
// run left behind can be told from one being written. The scratch has a name
// of its own (pathFor, or that name with "-2", "-3" ... added where a scratch
// that cannot be locked holds it), which no copy or download of a project
// file has: only a file of such a name, that begins as ours and that no run
// holds is ever removed.
#pragma once

#include "store/FileIdentity.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

class ScratchFile {
  public:
    // The scratch is pathFor(target) until create() or commitOnly() name
    // another.
    explicit ScratchFile(std::string target);
    // The scratch's name for `target`: `target` with ".velmora-part" added.
    static std::string pathFor(const std::string& target);
    // Removes the scratch unless it was moved into place.
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return m_path; }
    const std::string& target() const { return m_target; }

    // Creates the scratch empty, for reading and writing, and locks it; a
    // stale scratch of ours under its name is removed first, and so are the
    // others in its folder. A scratch of ours that cannot be locked (a file
    // system without locks) stays, and this one takes the first free name of
    // pathFor(target) with "-2", "-3" ... added. Whatever else has its name (a
    // scratch another run holds, a file that does not begin as ours, a link,
    // a FIFO) stays, and the create then fails. The caller owns the stream.
    // Null on failure, with error() saying why.
    std::FILE* create();
    // How a target that exists is replaced.
    enum class Replace {
        // A rename over it; the file system may write the scratch out first,
        // so that after a crash the target holds either the old or the new.
        Durable,
        // For a file that lives only while the program runs: the two are
        // swapped and the old one removed, and nothing is written out at once.
        Transient,
    };
    // Moves the scratch over the target. False on failure, with error()
    // saying why; the scratch is then removed. With `keptLock`, the
    // descriptor that holds the lock is handed over there instead of closed,
    // so that the file stays locked in its new place.
    bool commit(Replace how = Replace::Durable, int* keptLock = nullptr);
    // How commitOnly ended.
    enum class Placed {
        Moved,     // the scratch is the target now
        NameTaken, // a file not answered for is at the name: it stays, and so does the scratch
        Failed,    // error() says why; the scratch is removed, or in place (see commitOnly)
    };
    // Moves the scratch to the target without ever replacing a file unasked:
    // only while the name is free, or, with `answered`, over that very file
    // (a link at the name matches by itself or by the file it points to)
    // as it was then: the same file with the same change time, so that one
    // rewritten in place since, or another given its inode number, is not it.
    // Another file or link found at the name keeps it, and takenBy() names
    // it, for the caller to ask about and hand to the next commitOnly. The
    // made file then waits, still locked, under a free name of this commit's
    // own, "<target>.velmora-swap" (or "-2", "-3" ... added when that is
    // taken), which no sweep of scratches takes; from then on path() is that
    // name. Anything else at the name (a folder, a FIFO) fails the commit as
    // it fails commit().
    // The file at the name is looked at before it is moved: one not answered
    // for is never moved, and no name another program may use is removed or
    // renamed over. With renameat2's flags the made file, under its own name,
    // is swapped with the target; without them, whatever is at the target is
    // renamed to a name of this run's own, "<target>.velmora-aside-<process
    // id>-<start time>-<count>", and the made file takes the name by a link,
    // only while it is free. What was moved is looked at again, by what a
    // rename keeps (device, inode, size and modification time): anything but
    // the file as looked at goes back to its name at once; where that fails
    // it goes back to its name while that is free, else it is kept as
    // "<target>.velmora-kept" (or "-2", "-3", ...), and error() says where it
    // is. Where another file came to the name before the made file, that
    // file is asked about as above, and the file answered for, not replaced,
    // is kept under such a kept name (or stays under its aside name where
    // that move fails); error() then says where it is, however the commit
    // ends. Else error() is empty after Moved and NameTaken. Where links are
    // refused too, nothing is moved and the commit fails.
    // Before the file under the commit's own name is taken for the made one
    // (here, and in discard), its device and inode are matched with the
    // made file's: anything else there is never removed, but handled as a
    // file moved back, and the commit fails saying that the made file was
    // moved away.
    Placed commitOnly(std::optional<FileIdentity> answered);
    // What the last NameTaken found at the name.
    const std::optional<FileIdentity>& takenBy() const { return m_takenBy; }
    // Removes the scratch. False when the made file was moved away from the
    // commit's own name: whatever lies there stays, and error() says where.
    bool discard();

    // What failed, which file, and the system's error text; after a
    // commitOnly, also where it kept a file answered for (see there).
    const std::string& error() const { return m_error; }

    // Removes from `folder` the scratches of working frame files and output
    // files (pathFor of a "*.dat" or "*.vlm", numbered or not) that a run of
    // this program left: regular files that begin as ours and that no one
    // holds locked. Every other file stays, and so does every file where no
    // lock can be had. Returns how many were removed.
    static int removeStale(const std::string& folder);
    // The same in the folder of `path`.
    static int removeStaleBeside(const std::string& path);

    // commitOnly goes as on a file system that refuses renameat2's flags:
    // for the tests of its ways round them.
    static void refuseRenameFlags(bool refuse);
    // commitOnly goes as on a file system that refuses hard links too.
    static void refuseLinks(bool refuse);
    // Runs `hook` at each step of commitOnly once it has looked at the file
    // at the target's name: before each move of that file, and, without
    // renameat2's flags, once it is moved aside and once what moved is looked
    // at: for the tests of a file put there meanwhile. Empty: none.
    static void beforeMoveAtTarget(std::function<void()> hook);

  private:
    void unlock();
    void handOverLock(int* keptLock);
    Placed placed();
    // commitOnly but for what error() says of the file answered for kept.
    Placed placeOnly(const std::optional<FileIdentity>& answered);
    Placed failedMove(int err);
    // What is at the name once the move found it taken.
    Placed taken(int err);
    // The made file waits under the commit's own name for an answer about
    // `found`, at the target's name.
    Placed waitForAnswer(const std::optional<FileIdentity>& found);
    // Whether `path` is the made file itself.
    bool madeFileAt(const std::string& path) const;
    // The made file is no longer under the commit's own name.
    Placed movedAway();
    // The swap with the file answered for; none when the name is free.
    std::optional<Placed> exchangeWith(const FileIdentity& answered);
    // The same without renameat2's flags, once exchangeWith has looked.
    std::optional<Placed> replaceAside();
    // What is at the name before it is moved: none when it is free or holds
    // the file answered for, which is then noted; else how the commit ends,
    // nothing moved.
    std::optional<Placed> lookAtTarget(const FileIdentity& answered);
    // Whether `path` holds the file lookAtTarget noted, as it was then.
    bool stillAsLooked(const std::string& path) const;
    // Moves the file at `from`, found at the target but not put back there,
    // to a name beside the target that no sweep of scratches takes, never
    // over another file; says what failed (`what`, `err`) and where the file
    // is.
    std::string keepElsewhere(const std::string& from, const std::string& what, int err) const;
    // The same, but to the target's name first while that is free.
    void putBack(const std::string& from, const std::string& what, int err);
    // Moves the scratch to a free name of this commit's own; false when it
    // cannot, with error() saying why and the scratch removed.
    bool takeSwapName();
    static void runBeforeMoveHook();

    std::string m_target;
    std::string m_path;
    std::string m_error;
    bool m_created = false;
    bool m_swapName = false;            // m_path is the commit's own name
    int m_lock = -1;                    // a descriptor of the scratch that holds its lock
    std::optional<FileIdentity> m_made; // the made file, matched by device and inode
    // What a rename keeps of the file answered for, as lookAtTarget found it.
    struct Looked {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        time_t modifiedSeconds = 0;
        long modifiedNanoseconds = 0;
    } m_looked;
    std::optional<FileIdentity> m_takenBy;
    // Where this commit kept the file answered for, which it did not replace.
    std::string m_keptAnswered;
};

// Copies `source` whole into a scratch beside `target`, which takes the
// target's place only once it is complete (a durable rename). False on
// failure, with `error` the system's error number of the step that failed.
bool copyFileWhole(const std::string& source, const std::string& target, int& error);
