// Make replaces an output file the project did not come from only when the
// author agrees: "File Exists OverWrite?" with Save As's buttons. The
// open-edit-make cycle asks nothing.
#include "AnsweredBoxes.h"
#include "MadeFileFrames.h"
#include "MainWindowFixture.h"

#include "store/ScratchFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QProgressBar>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using mainwin::answering;
using mainwin::Box;
using testsupport::framesOfOutputFile;

namespace {

const QString kQuestion = "File Exists OverWrite?";

ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

bool asked(const std::vector<Box>& boxes) {
    for (const Box& b : boxes)
        if (b.text == kQuestion)
            return true;
    return false;
}

class MakeAsks : public mainwin::MainWindowTest {
  protected:
    // The scratch file's seams, which some tests set, go back as they were.
    void TearDown() override {
        ScratchFile::beforeMoveAtTarget({});
        ScratchFile::refuseRenameFlags(false);
        mainwin::MainWindowTest::TearDown();
    }

    std::string zedaro() const { return home() + "/zedaro"; }
    std::string made() const { return zedaro() + "/Untitled.vlm"; }

    void appendFrames(int n) {
        for (int i = 0; i < n; ++i)
            w->slotEditAppendFrames();
    }
    // A first project of `frames` frames, made into Untitled.vlm.
    void makeFirstProject(int frames) {
        appendFrames(frames);
        ASSERT_EQ(w->project().m_dwFrameCount, uint32_t(frames));
        const auto boxes = answering({}, [&] { w->slotFileMake(); });
        ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
        ASSERT_EQ(framesOfOutputFile(made()), frames);
    }
};

struct AnswerCase {
    const char* name;
    QString answer;
    bool replaced;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class SecondProjectsMake : public MakeAsks, public ::testing::WithParamInterface<AnswerCase> {};

} // namespace

// A second project's make into the first one's file asks; only Yes replaces
// it, and No or Cancel keep both the file and the project.
TEST_P(SecondProjectsMake, AsksBeforeReplacingTheFirstProjectsFile) {
    const AnswerCase& c = GetParam();
    makeFirstProject(2);
    const ino_t first = inodeOf(made());
    appendFrames(1); // a new project of one frame
    ASSERT_EQ(w->project().m_dwFrameCount, 1u);

    const auto boxes = answering({c.answer}, [&] { w->slotFileMake(); });

    ASSERT_EQ(boxes.size(), 1u) << mainwin::shown(boxes);
    EXPECT_EQ(boxes[0].title, "Velmora 1.0");
    EXPECT_EQ(boxes[0].text, kQuestion);
    if (c.replaced) {
        EXPECT_EQ(framesOfOutputFile(made()), 1);
        EXPECT_EQ(w->project().m_dwFrameCount, 0u) << "a made project is closed";
    } else {
        EXPECT_EQ(framesOfOutputFile(made()), 2) << "the first project's file is kept";
        EXPECT_EQ(inodeOf(made()), first);
        EXPECT_EQ(w->project().m_dwFrameCount, 1u) << "the project is kept";
        EXPECT_FALSE(testsupport::fileExists(ScratchFile::pathFor(made())));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SecondProjectsMake,
                         ::testing::Values(AnswerCase{"Yes", "&Yes ", true}, AnswerCase{"No", "&No ", false},
                                           AnswerCase{"Cancel", "&Cancel", false}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

// A link at the target counts as the file it points to: asked for, and No
// leaves that file alone.
TEST_F(MakeAsks, ALinkToAnotherFileIsAskedFor) {
    const std::string other = home() + "/other.vlm";
    testsupport::writeFile(other, "another project's file");
    ASSERT_EQ(symlink(other.c_str(), made().c_str()), 0);
    appendFrames(1);

    const auto boxes = answering({"&No "}, [&] { w->slotFileMake(); });

    EXPECT_TRUE(asked(boxes));
    EXPECT_EQ(testsupport::readFile(other), "another project's file");
    EXPECT_EQ(w->project().m_dwFrameCount, 1u);
}

// Exit and close: "Save Frames?" Yes, then No to the question, end the
// command as a failed make does: the program runs on with its frames.
TEST_F(MakeAsks, ExitAndCloseRunOnWhenTheMadeFileIsKept) {
    makeFirstProject(2);
    appendFrames(1);
    const std::string dat = zedaro() + "/Untitled.dat";
    w->show();

    for (const bool viaClose : {true, false}) {
        SCOPED_TRACE(viaClose ? "close" : "Exit");
        bool closed = true;
        const auto boxes = answering({"&Yes ", "&No "}, [&] {
            if (viaClose)
                closed = w->close();
            else
                w->slotFileQuit();
        });
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, "Save Frames?");
        EXPECT_EQ(boxes[1].text, kQuestion);
        if (viaClose) {
            EXPECT_FALSE(closed);
        }
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->project().m_dwFrameCount, 1u) << "the frames stay";
        EXPECT_TRUE(testsupport::fileExists(dat));
        EXPECT_EQ(framesOfOutputFile(made()), 2);
    }
}

// Open, edit, make: the file the project came from is replaced unasked.
TEST_F(MakeAsks, TheOpenedFileIsMadeAgainUnasked) {
    makeFirstProject(2);
    // Opened from the data folder, where the made project's own working
    // file lies (this run's, which the open replaces), and from elsewhere.
    const std::string copy = home() + "/copy.vlm";
    testsupport::writeFile(copy, testsupport::readFile(made()));
    for (const std::string& path : {made(), copy}) {
        SCOPED_TRACE(path);
        auto boxes = answering({}, [&] { w->openFromArgv(path.c_str()); });
        ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
        ASSERT_EQ(w->project().m_dwFrameCount, 2u);
        appendFrames(1);
        boxes = answering({}, [&] { w->slotFileMake(); });
        EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
        EXPECT_EQ(framesOfOutputFile(path), 3);
    }
}

namespace {

// Puts a file at the target while the make runs: at its first frame, when
// the made file is still being written under its scratch's name.
class FileAppearsWhileMaking {
  public:
    FileAppearsWhileMaking(Velmora* w, std::string target, std::string bytes)
        : m_target(std::move(target)), m_bytes(std::move(bytes)) {
        auto* bar = w->findChild<QProgressBar*>();
        EXPECT_NE(bar, nullptr) << "the main window has no progress bar";
        if (bar)
            m_connection = QObject::connect(bar, &QProgressBar::valueChanged, [this](int) {
                if (m_put || !testsupport::fileExists(ScratchFile::pathFor(m_target)))
                    return;
                m_put = true;
                testsupport::writeFile(m_target, m_bytes);
            });
    }
    ~FileAppearsWhileMaking() { QObject::disconnect(m_connection); }
    // Whether the file was put while the make's scratch was there.
    bool putWhileMaking() const { return m_put; }

  private:
    std::string m_target, m_bytes;
    QMetaObject::Connection m_connection;
    bool m_put = false;
};

class FileAppearsDuringMake : public MakeAsks, public ::testing::WithParamInterface<AnswerCase> {};

} // namespace

// A file put at the target while the make runs is kept and asked about once
// the make is done, with the same box: Yes replaces it with the made file,
// No and Cancel keep it and the project, and the made file is removed.
TEST_P(FileAppearsDuringMake, IsKeptAndAskedAbout) {
    const AnswerCase& c = GetParam();
    appendFrames(2);
    ASSERT_FALSE(testsupport::fileExists(made()));
    FileAppearsWhileMaking appears(w, made(), "the author's file");

    const auto boxes = answering({c.answer}, [&] { w->slotFileMake(); });

    ASSERT_TRUE(appears.putWhileMaking()) << "the file was not put while the make ran";
    ASSERT_EQ(boxes.size(), 1u) << "no question, or more than one";
    EXPECT_EQ(boxes[0].title, "Velmora 1.0");
    EXPECT_EQ(boxes[0].text, kQuestion);
    if (c.replaced) {
        EXPECT_EQ(framesOfOutputFile(made()), 2);
        EXPECT_EQ(w->project().m_dwFrameCount, 0u) << "a made project is closed";
    } else {
        EXPECT_EQ(testsupport::readFile(made()), "the author's file");
        EXPECT_EQ(w->project().m_dwFrameCount, 2u) << "the project is kept";
    }
    EXPECT_FALSE(testsupport::fileExists(ScratchFile::pathFor(made())));
}

INSTANTIATE_TEST_SUITE_P(Table, FileAppearsDuringMake,
                         ::testing::Values(AnswerCase{"Yes", "&Yes ", true}, AnswerCase{"No", "&No ", false},
                                           AnswerCase{"Cancel", "&Cancel", false}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

namespace {

struct PromptCommand {
    const char* name;
    std::function<void(Velmora*)> run;
    bool fileAppears; // put while the make runs, else there before
};

void PrintTo(const PromptCommand& c, std::ostream* os) {
    *os << c.name;
}

class NewAndOpenKeepTheFrames : public MakeAsks, public ::testing::WithParamInterface<PromptCommand> {};

} // namespace

// New and Open: "Save Frames?" Yes, then No to the question, asked before
// the make or after it, end the command as a failed make does: the program
// runs on with its frames.
TEST_P(NewAndOpenKeepTheFrames, WhenTheMadeFileIsKept) {
    const PromptCommand& c = GetParam();
    appendFrames(1);
    const std::string dat = zedaro() + "/Untitled.dat";
    if (!c.fileAppears)
        testsupport::writeFile(made(), "the author's file");
    FileAppearsWhileMaking appears(w, made(), "the author's file");
    w->show();

    // A command that went on past the make shows its file dialog: closed, and noted.
    bool dialog = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            dialog = true;
            d->reject();
        }
    });
    poll.start(10);
    const auto boxes = answering({"&Yes ", "&No "}, [&] { c.run(w); });
    poll.stop();

    EXPECT_FALSE(dialog) << "the command went on past the kept file";
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Save Frames?");
    EXPECT_EQ(boxes[1].text, kQuestion);
    EXPECT_EQ(appears.putWhileMaking(), c.fileAppears);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->project().m_dwFrameCount, 1u) << "the frames stay";
    EXPECT_TRUE(testsupport::fileExists(dat));
    EXPECT_EQ(testsupport::readFile(made()), "the author's file");
    EXPECT_FALSE(testsupport::fileExists(ScratchFile::pathFor(made())));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NewAndOpenKeepTheFrames,
    ::testing::Values(PromptCommand{"NewAskedBefore", [](Velmora* w) { w->slotFileNew(); }, false},
                      PromptCommand{"NewAskedAfter", [](Velmora* w) { w->slotFileNew(); }, true},
                      PromptCommand{"OpenAskedBefore", [](Velmora* w) { w->slotFileOpen(); }, false},
                      PromptCommand{"OpenAskedAfter", [](Velmora* w) { w->slotFileOpen(); }, true}),
    [](const ::testing::TestParamInfo<PromptCommand>& info) { return std::string(info.param.name); });

namespace {

class MoveBackFailsAfterYes : public MakeAsks, public ::testing::WithParamInterface<bool> {};

} // namespace

// Yes for the first project's file, which another file replaces once the make
// has looked at it; that one cannot be swapped back, as the made file has gone
// from the name: it goes back to its name, now free. Without a swap a third
// file takes the name from under it. The box of the failed make names where
// it is.
TEST_P(MoveBackFailsAfterYes, TheBoxNamesWhereTheFileIs) {
    const bool refused = GetParam();
    makeFirstProject(2);
    appendFrames(1);
    ScratchFile::refuseRenameFlags(refused);
    int moves = 0;
    ScratchFile::beforeMoveAtTarget([&] {
        if (++moves == 1) {
            ::rename(made().c_str(), (home() + "/moved.vlm").c_str());
            testsupport::writeFile(made(), "the author's file");
        } else if (moves == 2) {
            // The made file swapped in goes; a name left free is taken.
            ::unlink(made().c_str());
            if (refused)
                testsupport::writeFile(made(), "a third file");
        }
    });

    const auto boxes = answering({"&Yes "}, [&] { w->slotFileMake(); });

    const std::string at = refused ? made() + ".velmora-kept" : made();
    ASSERT_EQ(boxes.size(), 2u) << mainwin::shown(boxes);
    EXPECT_EQ(boxes[0].text, kQuestion);
    EXPECT_TRUE(boxes[1].text.startsWith("Make VLM... process exited with errors\n"))
        << mainwin::shown(boxes);
    const std::string where = refused ? "; it is kept as " + at : "; it is at " + at + " again";
    EXPECT_TRUE(boxes[1].text.endsWith(QString::fromStdString(where))) << mainwin::shown(boxes);
    EXPECT_EQ(testsupport::readFile(at), "the author's file");
    EXPECT_EQ(w->project().m_dwFrameCount, 1u) << "the project is kept";
}

INSTANTIATE_TEST_SUITE_P(Table, MoveBackFailsAfterYes, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithoutRenameFlags" : "WithRenameFlags";
                         });

namespace {

struct KeptCase {
    const char* name;
    QStringList answers; // the first Yes, then those about the files that came
    bool placed;         // the made file takes the name in the end
    bool thirdFile;      // another file comes again after the second Yes
};

void PrintTo(const KeptCase& c, std::ostream* os) {
    *os << c.name;
}

class AnsweredFileKept : public MakeAsks, public ::testing::WithParamInterface<KeptCase> {};

} // namespace

// Without a swap, the file answered Yes for is moved aside, and another file
// comes to the free name before the made file is linked in: the file
// answered for is kept, and the author is asked about the other. Whatever
// the answers, a box names where each file answered for is kept: the failed
// make's on No, one of its own once the made file is placed.
TEST_P(AnsweredFileKept, TheBoxNamesWhereItIs) {
    const KeptCase& c = GetParam();
    makeFirstProject(2);
    const std::string answeredBytes = testsupport::readFile(made());
    const ino_t answered = inodeOf(made());
    appendFrames(1);
    ScratchFile::refuseRenameFlags(true);
    const std::string own = made() + ".velmora-swap", kept = made() + ".velmora-kept";
    // Before each commit's refused swap, after its move aside, and before the
    // made file is linked in.
    int moves = 0;
    ScratchFile::beforeMoveAtTarget([&] {
        ++moves;
        if (moves == 2)
            testsupport::writeFile(made(), "the author's file");
        else if (moves == 5 && c.thirdFile)
            testsupport::writeFile(made(), "a third file");
    });

    testing::internal::CaptureStderr();
    const auto boxes = answering(c.answers, [&] { w->slotFileMake(); });
    const std::string err = testing::internal::GetCapturedStderr();

    const auto keptAs = [&](const std::string& at) {
        return "the file answered for is not replaced: cannot move " + own + " to " + made() + ": " +
               std::strerror(EEXIST) + "; it is kept as " + at;
    };
    std::string where = keptAs(kept);
    if (c.thirdFile)
        where += "\n" + keptAs(kept + "-2");
    ASSERT_EQ(boxes.size(), size_t(c.answers.size()) + 1) << mainwin::shown(boxes);
    for (int i = 0; i < c.answers.size(); ++i)
        EXPECT_EQ(boxes[size_t(i)].text, kQuestion);
    EXPECT_EQ(boxes.back().title, "Velmora 1.0");
    EXPECT_EQ(boxes.back().text.toStdString(),
              c.placed ? where : "Make VLM... process exited with errors\n" + where);
    EXPECT_NE(err.find("make: " + keptAs(kept) + "\n"), std::string::npos) << err;
    EXPECT_EQ(testsupport::readFile(kept), answeredBytes) << "the file answered for is kept";
    EXPECT_EQ(inodeOf(kept), answered);
    if (c.thirdFile) {
        EXPECT_EQ(testsupport::readFile(kept + "-2"), "the author's file");
    }
    if (c.placed) {
        EXPECT_EQ(framesOfOutputFile(made()), 1);
        EXPECT_EQ(w->project().m_dwFrameCount, 0u) << "a made project is closed";
    } else {
        EXPECT_EQ(testsupport::readFile(made()), c.thirdFile ? "a third file" : "the author's file");
        EXPECT_EQ(w->project().m_dwFrameCount, 1u) << "the project is kept";
    }
    EXPECT_FALSE(testsupport::fileExists(own)) << "the made file does not wait on";
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnsweredFileKept,
    ::testing::Values(KeptCase{"YesThenNo", {"&Yes ", "&No "}, false, false},
                      KeptCase{"YesThenYes", {"&Yes ", "&Yes "}, true, false},
                      KeptCase{"YesThenYesThenNo", {"&Yes ", "&Yes ", "&No "}, false, true}),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

namespace {

// Runs `action` each time the question shows, before it can be answered.
class WhenAsked : public QObject {
  public:
    explicit WhenAsked(std::function<void()> action) : m_action(std::move(action)) {
        QApplication::instance()->installEventFilter(this);
    }
    ~WhenAsked() override { QApplication::instance()->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (event->type() == QEvent::Show && box && box->text() == kQuestion)
            m_action();
        return false;
    }

  private:
    std::function<void()> m_action;
};

// What a kill does to the files of this process beside `target`: their
// locks go. The process itself runs on.
void letGoOfFilesBeside(const std::string& target) {
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string to = std::filesystem::read_symlink(fd.path(), ec).string();
        if (!ec && to.rfind(target + ".", 0) == 0)
            ::flock(std::stoi(fd.path().filename().string()), LOCK_UN);
    }
}

struct KilledCase {
    const char* name;
    bool opened; // the project was opened from the output file, else it is new
    bool refused;
};

void PrintTo(const KilledCase& c, std::ostream* os) {
    *os << c.name;
}

class KilledWhileAsked : public MakeAsks, public ::testing::WithParamInterface<KilledCase> {};

} // namespace

// A file comes to the name while the make runs; while the author is asked
// about it the program is killed, and another copy opens a file in the
// folder: the made file lies whole under the make's own name, which standard
// error names, and no sweep takes it.
TEST_P(KilledWhileAsked, TheMadeFileIsWholeUnderItsOwnName) {
    const KilledCase& c = GetParam();
    int frames = 2;
    if (c.opened) {
        makeFirstProject(2);
        const auto boxes = answering({}, [&] { w->openFromArgv(made().c_str()); });
        ASSERT_TRUE(boxes.empty()) << mainwin::shown(boxes);
        appendFrames(1);
        frames = 3;
        ASSERT_EQ(::rename(made().c_str(), (home() + "/moved.vlm").c_str()), 0);
    } else {
        appendFrames(frames);
    }
    ScratchFile::refuseRenameFlags(c.refused);
    FileAppearsWhileMaking appears(w, made(), "the author's file");
    const std::string own = made() + ".velmora-swap";
    long whole = -1;
    WhenAsked killed([&] {
        letGoOfFilesBeside(made());
        ScratchFile::removeStale(zedaro()); // another copy's open
        whole = framesOfOutputFile(own);
    });

    testing::internal::CaptureStderr();
    const auto boxes = answering({"&Cancel"}, [&] { w->slotFileMake(); });
    const std::string err = testing::internal::GetCapturedStderr();

    ASSERT_TRUE(appears.putWhileMaking());
    ASSERT_EQ(boxes.size(), 1u) << mainwin::shown(boxes);
    EXPECT_EQ(boxes[0].text, kQuestion);
    EXPECT_EQ(whole, frames) << "the made file is not whole under " << own;
    EXPECT_NE(err.find("make: another file is at " + made() + " now; the made file waits at " + own + "\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(testsupport::readFile(made()), "the author's file");
}

INSTANTIATE_TEST_SUITE_P(Table, KilledWhileAsked,
                         ::testing::Values(KilledCase{"NewProject", false, false},
                                           KilledCase{"NewProjectWithoutRenameFlags", false, true},
                                           KilledCase{"OpenedProject", true, false},
                                           KilledCase{"OpenedProjectWithoutRenameFlags", true, true}),
                         [](const ::testing::TestParamInfo<KilledCase>& info) { return info.param.name; });

namespace {

class MadeFileMovedAway : public MakeAsks, public ::testing::WithParamInterface<bool> {};

} // namespace

// Another program moves the made file away and puts a third file in its
// place: before the make swaps back a file that came to the name, or while
// the author is asked. The third file is never removed nor taken for the made
// file: the box says the made file was moved away, and where the third file is.
TEST_P(MadeFileMovedAway, TheBoxNamesWhereTheFileInItsPlaceIs) {
    const bool beforeTheSwapBack = GetParam();
    const std::string own = made() + ".velmora-swap", kept = made() + ".velmora-kept";
    const auto putThirdFile = [&](const std::string& at) {
        ASSERT_EQ(::rename(at.c_str(), (home() + "/taken.vlm").c_str()), 0);
        testsupport::writeFile(at, "a third file");
    };
    std::optional<FileAppearsWhileMaking> appears;
    std::optional<WhenAsked> asked;
    int moves = 0;
    if (beforeTheSwapBack) {
        makeFirstProject(2);
        ScratchFile::beforeMoveAtTarget([&] {
            if (++moves == 1) {
                ASSERT_EQ(::rename(made().c_str(), (home() + "/moved.vlm").c_str()), 0);
                testsupport::writeFile(made(), "the author's file");
            } else if (moves == 2) {
                putThirdFile(made());
            }
        });
    } else {
        appears.emplace(w, made(), "the author's file");
        asked.emplace([&] { putThirdFile(own); });
    }
    appendFrames(1);

    const auto boxes = answering({beforeTheSwapBack ? "&Yes " : "&No ", "&No "}, [&] { w->slotFileMake(); });

    ASSERT_EQ(boxes.size(), 2u) << mainwin::shown(boxes);
    EXPECT_EQ(boxes[0].text, kQuestion);
    EXPECT_EQ(boxes[1].text.toStdString(),
              "Make VLM... process exited with errors\nthe made file was moved away from " + own +
                  "; the file found there is kept as " + kept);
    EXPECT_EQ(testsupport::readFile(kept), "a third file");
    EXPECT_EQ(testsupport::readFile(made()), "the author's file");
    EXPECT_EQ(framesOfOutputFile(home() + "/taken.vlm"), 1) << "the made file where it was moved";
    EXPECT_EQ(w->project().m_dwFrameCount, 1u) << "the project is kept";
}

INSTANTIATE_TEST_SUITE_P(Table, MadeFileMovedAway, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "BeforeTheSwapBack" : "WhileAskedThenNo";
                         });
