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

    // F5 in the copy's main window until the working file holds a fifth
    // frame, then waits until the append has written all it writes: the
    // main header, written last, counts the five. False when it does not.
    bool appendAFifthFrame(const std::string& window) {
        for (int attempt = 0; attempt < 3 && framesOnDisk(dat).count < 5; ++attempt) {
            focus(window);
            runCommand("xdotool key F5");
            framesWritten(dat, 5, 0, 5000);
        }
        return waitUntil([&] { return framesOnDisk(dat).count == 5 && framesInWorkingFileHeader(dat) == 5; },
                         10000);
    }
};

} // namespace testsupport
