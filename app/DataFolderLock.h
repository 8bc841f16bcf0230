// One running copy of the program per data folder, held by two locks taken
// together: a lock file in the folder, and the folder itself, held with flock
// for the whole run (the kernel drops them however the process ends); and the
// folder's link (DataFolderLink), which needs no lock service, so that copies
// see each other also where the file system gives no locks (an NFS home whose
// lock service does not answer). Where one of them holds, the run holds the
// folder; where neither can be had, the run goes on unlocked.
#pragma once

#include "app/DataFolderLink.h"

#include <memory>
#include <string>

class DataFolderLock {
  public:
    enum class State {
        Held,          // this run holds the folder
        HeldElsewhere, // another running copy holds it
        Unavailable    // neither lock can be had: the run goes on unlocked
    };

    // Takes the locks of `folder` (which exists) without waiting; the link's
    // through `link`.
    explicit DataFolderLock(const std::string& folder,
                            DataFolderLink::System link = DataFolderLink::System::real());
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return m_state; }
    // Held elsewhere: what the link says of its holder, with the link's
    // path; empty where the flock is held elsewhere.
    const std::string& holder() const { return m_holder; }
    // Unavailable: why neither lock can be had.
    const std::string& why() const { return m_why; }

    // The lock file of `folder`; hidden, so the file dialogs do not list it.
    static std::string pathIn(const std::string& folder);

  private:
    State lockFile(const std::string& folder);
    bool lockFolder(const std::string& folder);
    void closeLocks();

    int m_fd = -1;
    int m_folderFd = -1;
    std::unique_ptr<DataFolderLink> m_link;
    State m_state = State::Unavailable;
    std::string m_holder;
    std::string m_why;
};
