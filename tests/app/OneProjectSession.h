// Copies of the program started on one project: an output file of four
// full-screen frames at in/p.vlm, whose working frame file is in/p.dat.
#pragma once

#include "AuthorSessionFixture.h"
#include "LargeProject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace testsupport {

// The inode of the file at `path`; 0 when none is there.
inline ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class OneProjectSession : public AuthorSession {
  protected:
    std::string vlm, dat;

    void SetUp() override {
        AuthorSession::SetUp();
        mkdir(root.file("in").c_str(), 0755);
        vlm = root.file("in/p.vlm");
        dat = root.file("in/p.dat");
        ASSERT_TRUE(makeFullScreenFile(vlm, 4, [](int n, std::vector<uint8_t>& screen) {
            std::fill(screen.begin(), screen.end(), uint8_t(n * 40));
        }));
    }
};

} // namespace testsupport
