// One tick of the file system's clock past a file's change time, waited for
// on what the file system shows: a probe beside the file is written until its
// own change time is later. A change made to the file then gives it another
// change time, however coarse the clock.
#pragma once

#include "support/ProcessRunner.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// False when the file is not there, or the clock did not move.
inline bool changeTimeTickedPast(const std::string& path) {
    struct stat file {};
    if (::lstat(path.c_str(), &file) != 0)
        return false;
    const std::string probe = path + ".tick";
    const bool ticked = waitUntil(
        [&] {
            writeFile(probe, "tick");
            struct stat st {};
            return ::lstat(probe.c_str(), &st) == 0 &&
                   (st.st_ctim.tv_sec > file.st_ctim.tv_sec ||
                    (st.st_ctim.tv_sec == file.st_ctim.tv_sec && st.st_ctim.tv_nsec > file.st_ctim.tv_nsec));
        },
        10000, 0);
    ::unlink(probe.c_str());
    return ticked;
}

// Other bytes written into the file itself, as cp, scp and rsync --inplace do.
inline bool rewriteInPlace(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    return ::close(fd) == 0 && written;
}

} // namespace testsupport
