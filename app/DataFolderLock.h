// One running copy of the program per data folder: a lock file in the folder,
// and the folder itself, held with flock for the whole run. A lock file that
// cannot be used (a link, a FIFO, a device, none in a read-only folder) lets
// the run go on, saying so on standard error. The kernel drops the lock when the
// process ends, however it ends, so a killed copy leaves no stale lock.
#pragma once

#include <string>

class DataFolderLock {
  public:
    enum class State {
        Held,          // this run holds the folder
        HeldElsewhere, // another running copy holds it
        Unavailable    // the lock file cannot be made or locked: the run goes on unlocked
    };

    // Takes the lock of `folder` (which exists) without waiting.
    explicit DataFolderLock(const std::string& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return m_state; }

    // The lock file of `folder`; hidden, so the file dialogs do not list it.
    static std::string pathIn(const std::string& folder);

  private:
    bool lockFolder(const std::string& folder);

    int m_fd = -1;
    int m_folderFd = -1;
    State m_state = State::Unavailable;
};
