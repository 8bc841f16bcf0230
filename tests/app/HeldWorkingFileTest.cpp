// A new project never starts afresh over a working frame file that another
// running copy holds (a project of this data folder it opened): it is refused
// with a box, and the other copy's file stays as it is.
#include "AnsweredBoxes.h"
#include "MainWindowFixture.h"

#include "store/WorkingFileLock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using mainwin::answering;

namespace {

class HeldWorkingFile : public mainwin::MainWindowTest {};

} // namespace

TEST_F(HeldWorkingFile, ANewProjectLeavesAnotherCopysWorkingFileAlone) {
    const std::string dat = home() + "/zedaro/Untitled.dat";
    testsupport::writeFile(dat, "another copy's frames");
    // Held through a descriptor of its own, as another running copy holds it.
    WorkingFileLock other;
    ASSERT_EQ(other.take(dat), WorkingFileLock::Take::TAKEN);

    auto boxes = answering({"OK"}, [&] { w->slotEditAppendFrames(); });

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.toStdString(),
              "The working frame file is in use by another running copy of velmora:\n" + dat);
    EXPECT_EQ(testsupport::readFile(dat), "another copy's frames");
    EXPECT_EQ(w->project().m_dwFrameCount, 0u);

    // Once the other copy has let it go, the new project starts there.
    other.release();
    boxes = answering({}, [&] { w->slotEditAppendFrames(); });
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    EXPECT_EQ(w->project().m_dwFrameCount, 1u);
}
