// What a file is, however its path is spelled: its device and inode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>

struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;

    bool operator==(const FileIdentity& o) const { return device == o.device && inode == o.inode; }
    bool operator!=(const FileIdentity& o) const { return !(*this == o); }

    static FileIdentity of(const struct stat& st) {
        return FileIdentity{uint64_t(st.st_dev), uint64_t(st.st_ino)};
    }
    // What lies at `path` itself, a link's own for a link; none when nothing is there.
    static std::optional<FileIdentity> of(const std::string& path);
    // The file `path` leads to, through links; none when nothing is there.
    static std::optional<FileIdentity> behind(const std::string& path);
};
