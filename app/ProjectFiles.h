// The files of the project a run works on: the working frame file (its path
// and the run's hold on it), the output file the project was opened from, and
// the working frame file the run made, which Exit and close remove.
//
// Files are told apart by device and inode, never by the spelling of their
// paths; the output file the project was opened from by its change time too,
// as another program may rewrite it in place or put another file under its
// inode number. The hold lasts while the project uses the file: it ends when the
// project lets the file go (New, Open, a failed open, the end of a make).
// The made file is kept as its identity, not as the hold: Exit removes it
// only while it is still the file at the working path and no other running
// copy holds it.
#pragma once

#include "store/FileIdentity.h"
#include "store/WorkingFileLock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

class ProjectFiles {
  public:
    // `untitledPath`: the working frame file of a new project.
    explicit ProjectFiles(std::string untitledPath = {});

    // The working frame file, and the output file it is made into.
    const std::string& workingPath() const { return m_workingPath; }
    std::string outputPath() const { return outputPathFor(m_workingPath); }
    static std::string outputPathFor(const std::string& workingPath);

    // A new project's working frame file, held before it is written (made
    // empty first when it is not there, so that the hold is on the file then
    // written). TAKEN or UNLOCKED: go on; HELD or FAILED: refuse, error()
    // says why, and nothing of the file was touched.
    WorkingFileLock::Take holdNew();
    // The new project's file is written: it is the file Exit removes.
    void startedNew();
    // A new project's start failed after holdNew: the hold ends, the file
    // goes when holdNew made it (and it is still that very file), and the
    // project's files are reset. False when the removal failed.
    bool abandonNew();
    // The project imported from the output file `output` (as it was looked
    // at before the import read it) into the working file at `workingPath`,
    // held by `hold`.
    void opened(const std::optional<FileIdentity>& output, const std::string& workingPath,
                WorkingFileLock hold);
    // Lets the hold go when it is on the very file at `path`.
    void letGoOf(const std::string& path);
    // The project lets its files go: the hold ends and the opened output is
    // forgotten; the working path goes back to a new project's unless kept
    // (after a make it names the made file).
    void reset(bool keepPath);

    // The hold on the working frame file: the project's reads and the make
    // open the very file held through it.
    const WorkingFileLock& hold() const { return m_hold; }
    // True the first time it is asked in a project after another program
    // replaced or removed the working frame file (the file at the working
    // path is not the one held); the project's frames stay in the held file.
    bool replacedUntold();

    // Whether another running copy holds the file at `path` now.
    bool heldElsewhere(const std::string& path) const;
    // Whether the file at `output` is the one the project was opened from,
    // unchanged since the open (its change time the same): a file rewritten
    // in place, or made anew under the same inode number, is another.
    bool openedFrom(const std::string& output) const;
    // The file the project was opened from, when it was.
    const std::optional<FileIdentity>& openedFile() const { return m_opened; }
    // Exit and close: lets the hold go and removes the working file when it
    // is still the very file this run made. False when the removal failed.
    bool removeMade();

    const std::string& error() const { return m_error; }

  private:
    using Identity = FileIdentity;

    std::string m_untitledPath;
    std::string m_workingPath;
    WorkingFileLock m_hold;
    std::optional<Identity> m_opened;
    std::optional<Identity> m_made;
    std::optional<Identity> m_createdNew; // the file the last holdNew made
    bool m_toldReplaced = false;
    std::string m_error;
};
