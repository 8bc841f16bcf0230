// A run's hold on its working frame file. A new project never starts afresh
// over a working frame file another running copy holds (a project of this data
// folder it opened), nor over one it cannot hold, and an open does not take
// another copy's project over: each is refused with a box saying why (and
// what the author can do), and the file stays as it is. The run's own project opens again
// by any path that leads to it: the hold is told by the file, and it ends
// when the project lets the file go.
#include "AnsweredBoxes.h"
#include "MadeFileFrames.h"
#include "MainWindowFixture.h"

#include "store/WorkingFileLock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTimer>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using mainwin::answering;
using mainwin::Box;

namespace {

const std::string kAdvice = "End that project in the other copy of velmora, or open another file.";

bool isLink(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// What stands at the new project's working frame file.
enum class Obstacle { HeldByAnotherCopy, LinkToItself };

// The command that would start a project on the file.
enum class Command { Append, Record, Open };

struct NewProjectCase {
    const char* name;
    Command command;
    Obstacle obstacle;
};

void PrintTo(const NewProjectCase& c, std::ostream* os) {
    *os << c.name;
}

class HeldWorkingFile : public mainwin::MainWindowTest, public ::testing::WithParamInterface<NewProjectCase> {
  protected:
    std::string made() const { return home() + "/zedaro/Untitled.vlm"; }
    void start(Command command) {
        if (command == Command::Record)
            w->slotRecordStartRecord();
        else if (command == Command::Append)
            w->slotEditAppendFrames();
        else
            w->openFromArgv(made().c_str());
    }
};

} // namespace

TEST_P(HeldWorkingFile, ANewProjectLeavesTheFileAlone) {
    const NewProjectCase& c = GetParam();
    const std::string dat = home() + "/zedaro/Untitled.dat";
    // Held through a descriptor of its own, as another running copy holds it.
    WorkingFileLock other;
    std::string expected;
    if (c.command == Command::Open) {
        // A project made into the data folder, whose working file another
        // copy then opened.
        w->slotEditAppendFrames();
        const auto made = answering({}, [&] { w->slotFileMake(); });
        ASSERT_TRUE(made.empty()) << made.front().text.toStdString();
        ASSERT_EQ(w->project().m_dwFrameCount, 0u);
    }
    if (c.obstacle == Obstacle::HeldByAnotherCopy) {
        testsupport::writeFile(dat, "another copy's frames");
        ASSERT_EQ(other.take(dat), WorkingFileLock::Take::TAKEN);
        expected = c.command == Command::Open
                       ? "The working frame file beside the output file cannot be made:\n" + dat +
                             " is in use by another running copy of velmora\n" + kAdvice
                       : "The working frame file is in use by another running copy of velmora:\n" + dat +
                             "\n" + kAdvice;
    } else {
        ASSERT_EQ(symlink(dat.c_str(), dat.c_str()), 0);
        expected = "The working frame file cannot be held:\ncannot open " + dat + ": ";
    }

    auto boxes = answering({"OK"}, [&] { start(c.command); });

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.toStdString().substr(0, expected.size()), expected);
    EXPECT_EQ(w->project().m_dwFrameCount, 0u);
    EXPECT_FALSE(w->session().recording);
    if (c.obstacle == Obstacle::LinkToItself) {
        EXPECT_TRUE(isLink(dat));
        return;
    }
    EXPECT_EQ(testsupport::readFile(dat), "another copy's frames");
    if (c.command != Command::Append)
        return;
    // Once the other copy has let it go, the new project starts there.
    other.release();
    boxes = answering({}, [&] { start(c.command); });
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    EXPECT_EQ(w->project().m_dwFrameCount, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeldWorkingFile,
    ::testing::Values(
        NewProjectCase{"AppendOverAnotherCopysFile", Command::Append, Obstacle::HeldByAnotherCopy},
        NewProjectCase{"RecordingOverAnotherCopysFile", Command::Record, Obstacle::HeldByAnotherCopy},
        NewProjectCase{"OpenOfAnotherCopysProject", Command::Open, Obstacle::HeldByAnotherCopy},
        NewProjectCase{"AppendOverALinkToItself", Command::Append, Obstacle::LinkToItself},
        NewProjectCase{"RecordingOverALinkToItself", Command::Record, Obstacle::LinkToItself}),
    [](const ::testing::TestParamInfo<NewProjectCase>& info) { return info.param.name; });

namespace {

// How the project is first opened, and the path File > Open gives again.
struct ReopenCase {
    const char* name;
    bool homeEndsInSlash;
    const char* first;  // opened from the command line; empty: the made project
    const char* second; // relative to the working directory; empty: the made file
};

void PrintTo(const ReopenCase& c, std::ostream* os) {
    *os << c.name;
}

class OwnProject : public mainwin::MainWindowTest, public ::testing::WithParamInterface<ReopenCase> {
  protected:
    std::string workingDirectory() const override { return m_cwd.path(); }
    void prepareHome() override {
        if (GetParam().homeEndsInSlash)
            setenv("HOME", (home() + "/").c_str(), 1);
    }
    std::string made() const { return home() + "/zedaro/Untitled.vlm"; }
    std::string here(const std::string& path) const { return m_cwd.file(path); }

    // File > Open of `path`: the file dialog answered with it, the boxes in
    // turn with `answers`; gives the boxes seen.
    std::vector<Box> fileOpen(const std::string& path, const QStringList& answers) {
        return answering(answers, [&] {
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
                    return;
                dialog->setProperty("answered", true);
                ASSERT_TRUE(mainwin::answerFileDialog(dialog, QString::fromStdString(path)));
            });
            poll.start(10);
            w->slotFileOpen();
        });
    }

  private:
    testsupport::TempDir m_cwd;
};

} // namespace

TEST_P(OwnProject, OpensAgainByAnyPath) {
    const ReopenCase& c = GetParam();
    // A project of two frames, made into the data folder.
    for (int i = 0; i < 2; ++i)
        w->slotEditAppendFrames();
    auto boxes = answering({}, [&] { w->slotFileMake(); });
    ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    ASSERT_EQ(testsupport::framesOfOutputFile(made()), 2);
    mkdir(here("in").c_str(), 0755);
    testsupport::writeFile(here("in/p.vlm"), testsupport::readFile(made()));
    ASSERT_EQ(symlink(here("in").c_str(), here("link").c_str()), 0);

    QStringList answers;
    if (*c.first) {
        boxes = answering({}, [&] { w->openFromArgv(c.first); });
        ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
        ASSERT_EQ(w->project().m_dwFrameCount, 2u);
        answers << "&No "; // "Save Frames?"
    }
    const std::string again = *c.second ? here(c.second) : made();
    boxes = fileOpen(again, answers);

    ASSERT_EQ(boxes.size(), size_t(answers.size()));
    if (!boxes.empty()) {
        EXPECT_EQ(boxes[0].text, "Save Frames?");
    }
    EXPECT_EQ(w->project().m_dwFrameCount, 2u) << "the project opens again";
    EXPECT_EQ(w->workingFileName(), again.substr(0, again.size() - 4) + ".dat");
}

INSTANTIATE_TEST_SUITE_P(Table, OwnProject,
                         ::testing::Values(ReopenCase{"RelativeThenAbsolute", false, "in/p.vlm", "in/p.vlm"},
                                           ReopenCase{"ThroughDotDotAndALinkedFolder", false,
                                                      "in/../in/p.vlm", "link/p.vlm"},
                                           ReopenCase{"MadeWithHomeEndingInSlash", true, "", ""}),
                         [](const ::testing::TestParamInfo<ReopenCase>& info) { return info.param.name; });
