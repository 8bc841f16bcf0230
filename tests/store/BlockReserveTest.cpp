#include "store/BlockReserve.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::TempDir;

// Bytes of blocks the file holds.
off_t blocksOf(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 ? off_t(st.st_blocks) * 512 : -1;
}

// However its reservations went, the file ends with the blocks its writes
// need: one that ran whole, and one cut short part-way (as a full disk does:
// half the range reserved, then a failure) are given back alike.
TEST(BlockReserve, BlocksBeyondTheWrittenSizeAreGivenBack) {
    struct Case {
        const char* name;
        bool cutShort;
    };
    for (const Case& c : {Case{"whole", false}, Case{"cut short", true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const int fd = open(dir.file("x.dat").c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        BlockReserve reserve(fd, [&](int f, off_t offset, off_t length) {
            if (!c.cutShort)
                return fallocate(f, FALLOC_FL_KEEP_SIZE, offset, length);
            if (fallocate(f, FALLOC_FL_KEEP_SIZE, offset, length / 2) != 0)
                return -1;
            errno = ENOSPC;
            return -1;
        });
        const std::string bytes(100000, 'x');
        reserve.ahead(off_t(bytes.size()));
        if (blocksOf(fd) < (8 << 20)) {
            close(fd);
            GTEST_SKIP() << "this file system reserves no blocks ahead";
        }
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        reserve.ahead(2 * off_t(bytes.size())); // after a failure, no new reservation
        reserve.trim(off_t(bytes.size()));
        struct stat st {};
        ASSERT_EQ(fstat(fd, &st), 0);
        EXPECT_EQ(st.st_size, off_t(bytes.size()));
        EXPECT_LT(blocksOf(fd), off_t(bytes.size()) + (1 << 20));
        close(fd);
    }
}

} // namespace
