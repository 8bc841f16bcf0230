#include "store/FileIdentity.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/sysmacros.h>

int FileIdentity::freshStat(const std::string& path, struct stat& st, bool throughLinks) {
    struct statx sx {};
    const int flags = AT_STATX_FORCE_SYNC | (throughLinks ? 0 : AT_SYMLINK_NOFOLLOW);
    if (::statx(AT_FDCWD, path.c_str(), flags, STATX_BASIC_STATS, &sx) != 0) {
        // A kernel or a sandbox without statx: the attributes as cached.
        if (errno != ENOSYS && errno != EPERM)
            return -1;
        return throughLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    }
    st = {};
    st.st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st.st_ino = sx.stx_ino;
    st.st_mode = sx.stx_mode;
    st.st_nlink = sx.stx_nlink;
    st.st_uid = sx.stx_uid;
    st.st_gid = sx.stx_gid;
    st.st_rdev = makedev(sx.stx_rdev_major, sx.stx_rdev_minor);
    st.st_size = off_t(sx.stx_size);
    st.st_blksize = blksize_t(sx.stx_blksize);
    st.st_blocks = blkcnt_t(sx.stx_blocks);
    st.st_atim = {sx.stx_atime.tv_sec, long(sx.stx_atime.tv_nsec)};
    st.st_mtim = {sx.stx_mtime.tv_sec, long(sx.stx_mtime.tv_nsec)};
    st.st_ctim = {sx.stx_ctime.tv_sec, long(sx.stx_ctime.tv_nsec)};
    return 0;
}

std::optional<FileIdentity> FileIdentity::of(const std::string& path) {
    struct stat st {};
    if (freshStat(path, st) != 0)
        return std::nullopt;
    return of(st);
}

std::optional<FileIdentity> FileIdentity::behind(const std::string& path) {
    struct stat st {};
    if (freshStat(path, st, true) != 0)
        return std::nullopt;
    return of(st);
}
