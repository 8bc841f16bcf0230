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
    // Another file or link found at the name keeps it; the scratch stays,
    // still locked, and takenBy() names what was found, for the caller to
    // ask about and hand to the next commitOnly. Anything else at the name (a
    // folder, a FIFO) fails the commit as it fails commit(). The file at the
    // name is looked at before it is moved: one not answered for is never
    // moved. Before the swap with the file answered for, the scratch takes a
    // free name of this commit's own, "<target>.velmora-swap" (or "-2", "-3",
    // ... added when that is taken), which no sweep of scratches takes; from
    // then on path() is that name. Only a file put at the target between the
    // look and the move is moved, and put back; where that fails (the made
    // file may be in place, or have gone), it goes back to its name while
    // that is free, else it is kept as "<target>.velmora-kept" (or "-2",
    // "-3", ...), and error() says where it is. Without renameat2's flags the
    // file answered for is moved aside to a free name of pathFor(target) with
    // ".old" added, never over a file; where links are refused too, nothing
    // is moved and the commit fails.
    Placed commitOnly(std::optional<FileIdentity> answered);
    // What the last NameTaken found at the name.
    const std::optional<FileIdentity>& takenBy() const { return m_takenBy; }
    // Removes the scratch.
    void discard();

    // What failed, which file, and the system's error text.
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
    // Runs `hook` before each move of a file at the target's name by
    // commitOnly, once it has looked at that file: for the tests of a file
    // put there meanwhile. Empty: none.
    static void beforeMoveAtTarget(std::function<void()> hook);

  private:
    void unlock();
    void handOverLock(int* keptLock);
    Placed placed();
    Placed failedMove(int err);
    // What is at the name once the move found it taken.
    Placed taken(int err);
    // The swap with the file answered for; none when the name is free.
    std::optional<Placed> exchangeWith(const FileIdentity& answered);
    // The same without renameat2's flags, once exchangeWith has looked.
    std::optional<Placed> replaceAside(const FileIdentity& answered);
    // What is at the name before it is moved: none when it is free or holds
    // the file answered for; else how the commit ends, nothing moved.
    std::optional<Placed> lookAtTarget(const FileIdentity& answered);
    // Moves the file at `from`, found at the target but not put back there,
    // to a name beside the target that no sweep of scratches takes, never
    // over another file; error() says what failed (`what`, `err`) and where
    // the file is.
    void keepElsewhere(const std::string& from, const std::string& what, int err);
    // The same, but to the target's name first while that is free.
    void putBack(const std::string& from, const std::string& what, int err);
    enum class SwapName {
        Taken,   // path() is the commit's own name
        NoFlags, // the file system refuses renameat2's flags: nothing swaps
        Failed,  // error() says why; the scratch is removed
    };
    // Moves the scratch to a free name of this commit's own before a swap.
    SwapName takeSwapName();
    static void runBeforeMoveHook();

    std::string m_target;
    std::string m_path;
    std::string m_error;
    bool m_created = false;
    bool m_swapName = false; // m_path is the commit's own name
    int m_lock = -1;         // a descriptor of the scratch that holds its lock
    std::optional<FileIdentity> m_takenBy;
};

// Copies `source` whole into a scratch beside `target`, which takes the
// target's place only once it is complete (a durable rename). False on
// failure, with `error` the system's error number of the step that failed.
bool copyFileWhole(const std::string& source, const std::string& target, int& error);
