// What a make, an open and a sound transfer leave the author while they let
// events through: every item of the menus (the unreachable Password and
// Style menus included), every tool button, the frame accelerators, the
// canvas and the frame strip, in a table. An item the table does not list
// fails, so that a command added later is not forgotten.
#include "AnsweredBoxes.h"
#include "MainWindowFixture.h"
#include "RecordedProject.h"

#include "app/MenuIds.h"
#include "app/SessionFiles.h"
#include "canvas/VelmoraView.h"
#include "canvas/strip/NVNavigationBar.h"
#include "support/ProcessRunner.h"
#include "support/TempDir.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <map>

using namespace mainwin;
using namespace menuid;

namespace {

// During the work: Off must be off, On must be on, Own is the work's own
// business (the sound controls during a sound transfer, items never reachable).
enum State { Off, On, Own };
enum Work { MAKE, OPEN, SOUND, WORKS };
const char* const kWorkNames[] = {"make", "open", "sound transfer"};

struct Row {
    const char* name;
    State during[WORKS];
};

constexpr Row locked(const char* name) {
    return {name, {Off, Off, Off}};
}
constexpr Row shown(const char* name) {
    return {name, {On, On, On}};
}
constexpr Row soundOwn(const char* name) {
    return {name, {Off, Off, Own}};
}

// The menu items by id.
const std::map<int, Row> kItems = {
    {FILE_NEW, locked("New")},
    {FILE_OPEN, locked("Open")},
    {FILE_MAKE, locked("Make")},
    {FILE_SAVE_AS, locked("Save As")},
    {FILE_EXIT, shown("Exit")},
    {EDIT_UNDO, locked("Undo")},
    {EDIT_CUT, locked("Cut")},
    {EDIT_COPY, locked("Copy")},
    {EDIT_PASTE, locked("Paste")},
    {EDIT_DELETE, locked("Delete")},
    {EDIT_SELECT_ALL, locked("Select All")},
    {EDIT_APPEND_FRAME, locked("Append Frame")},
    {EDIT_INSERT_FRAME, locked("Insert Frame")},
    {EDIT_DELETE_FRAME, locked("Delete Frame")},
    {EDIT_PURGE_FRAMES, locked("Purge Frames")},
    {EDIT_DELETE_SOUND, locked("Delete Sound")},
    {EDIT_SELECT_ALL_FRAMES, locked("Select All Frames")},
    {EDIT_SELECT_UA_FRAMES, locked("Select All Sound or Action Frames")},
    {VIEW_TOOL_BAR, shown("Tool Bar")},
    {VIEW_STATUS_BAR, shown("Status Bar")},
    {VIEW_NAVIGATION_BAR, shown("Navigation Bar")},
    {VIEW_RECORD_SOUND_CLIP, soundOwn("Record Sound Clip")},
    {VIEW_DRAW_PALETTE, shown("Draw Palette")},
    {VIEW_EDIT_PALETTE, shown("Edit Palette")},
    {VIEW_COLOR_BAR, shown("Color Bar")},
    {VIEW_FULL_SCREEN, shown("Full Screen")},
    {RECORD_START, locked("Start Recording")},
    // The Sound submenu: its items say what may run.
    {RECORD_SOUND, {"Sound", {Own, Own, On}}},
    {SOUND_RECORD, soundOwn("Sound Record")},
    {SOUND_STOP, {"Sound Stop", {Off, Off, On}}},
    {SOUND_PLAY, soundOwn("Sound Play")},
    {SOUND_REWIND, soundOwn("Sound Rewind")},
    {SOUND_FORWARD, soundOwn("Sound Forward")},
    {PREFERENCES_CAPTURE, locked("Capture Settings")},
    {PREFERENCES_AUDIO, soundOwn("Audio Specifications")},
    {PREFERENCES_BACKGROUND, locked("Background Sound Settings")},
    {OBJECTS_DRAW_PALETTE, shown("Objects Draw Palette")},
    {OBJECTS_EDIT_PALETTE, shown("Objects Edit Palette")},
    {DRAW_SELECT, locked("Select")},
    {DRAW_LINE, locked("Line")},
    {DRAW_RECTANGLE, locked("Rectangle")},
    {DRAW_ELLIPSE, locked("Ellipse")},
    {DRAW_ROUND_RECT, locked("Round Rectangle")},
    {DRAW_POLYLINE, locked("Polyline")},
    {EDIT_BITMAP, locked("Bitmap")},
    {EDIT_TEXT_FIELD, locked("Text Field")},
    {EDIT_INSTRUCTION, locked("Instruction Box")},
    {EDIT_VALIDATION, locked("Validation Field")},
    {EDIT_HYPERLINK, locked("Hyperlink")},
    {HELP_CONTENTS, shown("Contents")},
    {HELP_ABOUT, shown("About")},
    {PASSWORD_SET, {"Set Password", {Own, Own, Own}}},
    {PASSWORD_CHANGE, {"Change Password", {Own, Own, Own}}},
    {PASSWORD_CLEAR, {"Clear Password", {Own, Own, Own}}},
};
const Row kRecentFile = locked("a recent file");
// The menu bar's titles only open their popups; the Style menu is inserted nowhere.
const Row kMenuTitle = shown("a menu bar title");
const Row kStyleItem = {"a Style item", {Own, Own, Own}};

// The tool buttons by their tips: all of the file, draw and edit tool bars.
const std::map<QString, Row> kButtons = {
    {"New", locked("New button")},
    {"Open", locked("Open button")},
    {"Make", locked("Make button")},
    {"Save As...", locked("Save As button")},
    {"Record", locked("Record button")},
    {"Append Frame", locked("Append Frame button")},
    {"Insert Frame", locked("Insert Frame button")},
    {"Delete Frame", locked("Delete Frame button")},
    {"Undo", locked("Undo button")},
    {"Audio Settings", locked("Audio Settings button")},
    {"Full Screen", locked("Full Screen button")},
    {"Selection Tool", locked("Selection Tool button")},
    {"Line", locked("Line button")},
    {"Rectangle", locked("Rectangle button")},
    {"Ellipse", locked("Ellipse button")},
    {"Round Rectangle", locked("Round Rectangle button")},
    {"Polyline", locked("Polyline button")},
    {"Bitmap", locked("Bitmap button")},
    {"Text Field", locked("Text Field button")},
    {"Instruction Box", locked("Instruction Box button")},
    {"Validation Field", locked("Validation Field button")},
    {"Hyperlink", locked("Hyperlink button")},
};

// Every frame accelerator edits the frame strip's selection or the frame table.
const Row kFrameAccelerator = locked("a frame accelerator");

// One thing the author can reach, as it was at a moment.
struct Seen {
    QString what;
    const Row* row;
    bool enabled;
};

void walkMenu(QMenu* menu, std::vector<Seen>& seen, const Row* itemRow = nullptr) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        const Row* row = itemRow;
        if (!row) {
            const auto at = kItems.find(a->data().toInt());
            row = a->property("recentPath").isValid() ? &kRecentFile
                  : at != kItems.end()                ? &at->second
                                                      : nullptr;
        }
        seen.push_back({menu->title() + " > " + a->text(), row, a->isEnabled()});
        if (a->menu())
            walkMenu(a->menu(), seen, itemRow);
    }
}

std::vector<Seen> everything(Velmora* w) {
    std::vector<Seen> seen;
    for (QAction* title : w->menuBar()->actions()) {
        if (title->isSeparator())
            continue;
        seen.push_back({"menu bar > " + title->text(), &kMenuTitle, title->isEnabled()});
        if (title->menu())
            walkMenu(title->menu(), seen);
    }
    walkMenu(w->widgets().passwordMenu, seen);
    walkMenu(w->widgets().styleMenu, seen, &kStyleItem);
    for (QToolBar* bar : w->findChildren<QToolBar*>())
        for (QToolButton* b : bar->findChildren<QToolButton*>()) {
            if (b->toolTip().isEmpty())
                continue; // the bar's own extension arrow
            const auto at = kButtons.find(b->toolTip());
            seen.push_back(
                {"button " + b->toolTip(), at != kButtons.end() ? &at->second : nullptr, b->isEnabled()});
        }
    for (QShortcut* s : w->findChildren<QShortcut*>())
        seen.push_back({"shortcut " + s->key().toString(), &kFrameAccelerator, s->isEnabled()});
    static const Row canvas = locked("the canvas"), strip = locked("the frame strip");
    seen.push_back({"the canvas", &canvas, w->getView()->isEnabled()});
    seen.push_back({"the frame strip", &strip, w->navigationBar()->isEnabled()});
    return seen;
}

class LongWorkLock : public MainWindowTest, public ::testing::WithParamInterface<Work> {
  protected:
    void prepareHome() override {
        ASSERT_TRUE(SessionFiles::writeRecentFiles(home() + "/zedaro", {"/tmp/recent.vlm"}));
    }

    // The window's items while the work runs, and whether the work held the lock.
    std::vector<Seen> during(Work work) {
        std::vector<Seen> seen;
        LongWorkGuard::Work held = LongWorkGuard::NONE;
        auto take = [&] {
            if (seen.empty()) {
                seen = everything(w);
                held = w->longWork();
            }
        };
        if (work == SOUND) {
            // No sound device here: the transfer stops at its error box, with the lock held.
            answering({}, [&] {
                QTimer poll;
                QObject::connect(&poll, &QTimer::timeout, [&] {
                    if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                        take();
                });
                poll.start(2);
                w->slotSoundRecord();
            });
        } else {
            const std::string made = work == OPEN ? madeFile() : std::string();
            if (work == OPEN && made.empty())
                return {};
            QMetaObject::Connection c =
                QObject::connect(w->widgets().progressBar, &QProgressBar::valueChanged, take);
            if (work == MAKE)
                w->slotFileMake();
            else
                w->openFromArgv(made.c_str());
            QObject::disconnect(c);
        }
        EXPECT_EQ(held, work == MAKE   ? LongWorkGuard::MAKE
                        : work == OPEN ? LongWorkGuard::OPEN
                                       : LongWorkGuard::SOUND);
        EXPECT_EQ(w->longWork(), LongWorkGuard::NONE) << "the lock ends with the work";
        return seen;
    }

    // A made output file of the project; the project is gone after the make.
    std::string madeFile() {
        w->slotFileMake();
        const std::string vlm = home() + "/zedaro/Untitled.vlm";
        EXPECT_EQ(w->project().m_dwFrameCount, 0u) << "the make succeeded";
        return w->project().m_dwFrameCount == 0 ? vlm : std::string();
    }
};

TEST_P(LongWorkLock, EveryItemIsAsTheTableSaysAndComesBackAfter) {
    const Work work = GetParam();
    ASSERT_NO_FATAL_FAILURE(recordedProject(w, 40));
    w->frameStrip()->set_current_frame(1);
    const std::vector<Seen> before = everything(w);
    const std::vector<Seen> seen = during(work);
    ASSERT_FALSE(seen.empty()) << "the work let no event through";
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.what.toStdString());
        if (!s.row) {
            ADD_FAILURE() << s.what.toStdString() << " is not in the table";
            continue;
        }
        const State want = s.row->during[work];
        if (want == Off) {
            EXPECT_FALSE(s.enabled) << s.row->name << " is on during the " << kWorkNames[work];
        } else if (want == On) {
            EXPECT_TRUE(s.enabled) << s.row->name << " is off during the " << kWorkNames[work];
        }
    }
    if (work != SOUND)
        return; // the make and the open change the project, and its commands with it
    // After a sound transfer every item but the sound controls is as before.
    const std::vector<Seen> after = everything(w);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i].row && after[i].row->during[SOUND] != Own && after[i].row != &kItems.at(SOUND_STOP)) {
            EXPECT_EQ(after[i].enabled, before[i].enabled) << after[i].what.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Works, LongWorkLock, ::testing::Values(MAKE, OPEN, SOUND),
                         [](const ::testing::TestParamInfo<Work>& info) {
                             return std::string(info.param == MAKE   ? "Make"
                                                : info.param == OPEN ? "Open"
                                                                     : "SoundTransfer");
                         });

} // namespace

namespace {

// Close asked while the make of Open's "Save Frames?" Yes runs: Open stops
// after the make, with no file dialog, and the window closes after it, not
// inside a dialog of the Open.
class CloseDuringThePromptsMake : public MainWindowTest {};

TEST_F(CloseDuringThePromptsMake, OpenStopsAndTheWindowClosesAfterIt) {
    ASSERT_NO_FATAL_FAILURE(recordedProject(w, 40));
    w->frameStrip()->set_current_frame(1);
    QPointer<Velmora> window(w);
    bool asked = false, fileDialog = false;
    QMetaObject::Connection c = QObject::connect(w->widgets().progressBar, &QProgressBar::valueChanged, [&] {
        if (!asked) {
            asked = true;
            EXPECT_FALSE(w->close()) << "the close waits for the make";
        }
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            if (!qobject_cast<QMessageBox*>(d)) {
                fileDialog = true;
                d->reject();
            }
    });
    poll.start(5);
    const std::vector<Box> boxes = answering({"&Yes "}, [&] { w->slotFileOpen(); });
    QObject::disconnect(c);
    ASSERT_TRUE(asked);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Save Frames?");
    EXPECT_FALSE(fileDialog) << "Open went on after the make";
    ASSERT_TRUE(window) << "closed inside the Open";
    EXPECT_TRUE(testsupport::fileExists(home() + "/zedaro/Untitled.vlm"));
    // The close runs once the Open has returned.
    testsupport::waitUntil(
        [&] {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.isNull();
        },
        5000);
    EXPECT_TRUE(window.isNull()) << "the window did not close";
    if (window.isNull())
        w = nullptr;
}

} // namespace
