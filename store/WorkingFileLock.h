// A project's hold on its working frame file: a descriptor of the file that
// keeps an exclusive lock (flock) on it while the project uses it, so that
// another running copy neither replaces it nor takes it over, and so that
// the file can be told from another one put under its name later. A killed
// run leaves no lock behind. Copies share one hold; the lock goes with the
// last of them.
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>

class WorkingFileLock {
  public:
    enum class Take {
        TAKEN,    // held now (or the file is not there: nothing to hold)
        HELD,     // another running copy holds it
        FAILED,   // it could not be opened or locked, or is no regular file
        UNLOCKED, // its file system gives no locks: kept as that file, unlocked
    };

    WorkingFileLock() = default;

    // Locks the file at `path` when it exists, through a descriptor open for
    // writing where the file allows it; error() says why when it is held
    // elsewhere, cannot be opened or locked, or cannot be locked at all (a
    // file system without locks: one line on standard error says so, once a
    // run for each path, and the file is kept as held by this run, so
    // UNLOCKED goes on as TAKEN does).
    Take take(const std::string& path);
    // Holds `descriptor` (already locked, e.g. a scratch's) as the lock of
    // the file at `path`; the hold owns the descriptor. Where the file system
    // gives no locks, standard error says so as take() does.
    void adopt(int descriptor, const std::string& path);
    void release();

    const std::string& path() const;
    // Whether `path` leads to the very file held (not merely a file of its
    // name); a link is followed as take() follows it.
    bool holds(const std::string& path) const;
    // Whether a file is held and the file behind its path is not it any
    // more: another program put a file there or removed it.
    bool replaced() const;

    // A descriptor of its own (O_CLOEXEC) of the working frame file at
    // `path`, opened with the access mode of `access` (O_RDONLY or O_RDWR;
    // every other flag is left out). Where this hold was taken for `path`, it
    // is the very file held, whatever file is at `path` now, with a position
    // of its own where one can be had; without /proc, once the file at
    // `path` is no longer the one held, it is a copy of the hold's
    // descriptor, with the hold's access mode (EACCES where writing is asked
    // of a hold that only reads) and one position shared with every such
    // copy: each read and write of the file then gives its own offset
    // (pread, pwrite), and `sharesPosition` (where given) is set. Else the
    // file at `path`, opened as regularfile::open does. -1 with errno set on
    // failure.
    int open(const std::string& path, int access, bool* sharesPosition = nullptr) const;
    const std::string& error() const { return m_error; }

    // open() goes as where /proc is not mounted: for the tests of its way
    // round it.
    static void hideProc(bool hidden);

  private:
    void hold(int descriptor, const std::string& path);

    struct Hold;
    std::shared_ptr<Hold> m_hold;
    std::string m_error;
};
