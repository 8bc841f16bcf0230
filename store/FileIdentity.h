// What a file is, however its path is spelled: its device and inode; and its
// change time when it was looked at, which tells that very file as it was
// from the same file rewritten in place since, or from another file made
// anew under the same inode number once the first was removed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>

struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    // The change time (st_ctim) when the identity was taken. Every write,
    // truncation, rename, link and unlink of the file moves it, and no
    // program can set it back; reads and locks leave it.
    int64_t changedSeconds = 0;
    int64_t changedNanoseconds = 0;

    // The same file: device and inode, whatever was done to it since.
    bool operator==(const FileIdentity& o) const { return device == o.device && inode == o.inode; }
    bool operator!=(const FileIdentity& o) const { return !(*this == o); }
    // The same file, and nothing has changed it since this identity was
    // taken: `now` (taken later) has the same change time too. A change in
    // the same tick of the file system's clock, or on a file system that
    // keeps no true change time (FAT, exFAT), may go unseen.
    bool unchangedAs(const FileIdentity& now) const {
        return *this == now && changedSeconds == now.changedSeconds &&
               changedNanoseconds == now.changedNanoseconds;
    }

    static FileIdentity of(const struct stat& st) {
        return FileIdentity{uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_ctim.tv_sec),
                            int64_t(st.st_ctim.tv_nsec)};
    }
    // What lies at `path` itself, a link's own for a link; none when nothing is there.
    static std::optional<FileIdentity> of(const std::string& path);
    // The file `path` leads to, through links; none when nothing is there.
    static std::optional<FileIdentity> behind(const std::string& path);
    // lstat, or stat with `throughLinks`, of `path`, with the attributes
    // asked of the file system anew where it keeps them cached (NFS asks the
    // server), so that a change made on another machine is seen. 0, or -1
    // with errno set.
    static int freshStat(const std::string& path, struct stat& st, bool throughLinks = false);
};
