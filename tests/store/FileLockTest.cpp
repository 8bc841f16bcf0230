// Opening a file for its lock: for writing where the file allows it (an
// exclusive lock on NFS needs that), never anything but a regular file and
// never waiting.
#include "store/FileLock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Opened {
    int fd = -1;
    int error = 0;
};

// openForLock on its own thread; when it has not returned within the bound,
// the FIFO at `path` gets a writer (which ends a waiting open) and the wait
// is reported.
Opened openBounded(const std::string& path, int flags, bool& waited) {
    auto opening = std::async(std::launch::async, [&] {
        Opened o;
        o.fd = filelock::openForLock(path, flags);
        o.error = o.fd < 0 ? errno : 0;
        return o;
    });
    waited = opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready;
    if (waited) {
        const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        Opened o = opening.get();
        if (writer >= 0)
            close(writer);
        return o;
    }
    return opening.get();
}

TEST(FileLock, OpensOnlyARegularFileForWritingWhereAllowedAndNeverWaits) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("plain"), "abc");
    testsupport::writeFile(dir.file("read-only"), "abc");
    ASSERT_EQ(chmod(dir.file("read-only").c_str(), 0444), 0);
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(dir.file("read-only-fifo").c_str(), 0444), 0);
    ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0755), 0);
    ASSERT_EQ(symlink(dir.file("plain").c_str(), dir.file("link").c_str()), 0);
    // Root may write a file of mode 0444; anyone else reads it only.
    const int readOnlyAccess = access(dir.file("read-only").c_str(), W_OK) == 0 ? O_RDWR : O_RDONLY;
    struct Case {
        std::string path;
        int flags;
        int error;  // 0: opened
        int access; // when opened
    };
    const Case cases[] = {
        {dir.file("plain"), 0, 0, O_RDWR},
        {dir.file("read-only"), 0, 0, readOnlyAccess},
        {dir.file("new"), O_CREAT | O_NOFOLLOW, 0, O_RDWR},
        {dir.file("missing"), 0, ENOENT, 0},
        {dir.file("link"), 0, 0, O_RDWR},
        {dir.file("link"), O_NOFOLLOW, ELOOP, 0},
        {dir.file("fifo"), O_CREAT | O_NOFOLLOW, EINVAL, 0},
        {dir.file("read-only-fifo"), O_CREAT | O_NOFOLLOW, EINVAL, 0},
        {dir.file("folder"), O_CREAT | O_NOFOLLOW, EINVAL, 0},
        {"/dev/null", 0, EINVAL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " flags " + std::to_string(c.flags));
        bool waited = false;
        const Opened o = openBounded(c.path, c.flags, waited);
        EXPECT_FALSE(waited) << "the open waits";
        EXPECT_EQ(o.error, c.error) << std::strerror(o.error);
        if (o.fd < 0)
            continue;
        struct stat st {};
        EXPECT_EQ(fstat(o.fd, &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(fcntl(o.fd, F_GETFL) & O_ACCMODE, c.access);
        EXPECT_NE(fcntl(o.fd, F_GETFD) & FD_CLOEXEC, 0) << "a started program would keep the lock";
        close(o.fd);
    }
}

} // namespace
