// Names as the property box shows them in the main window: an object renamed
// in its Name row is named so at once in the box's title and its chooser
// (and by its old name again when the edit is undone), and a hyperlink's
// go-to list names every frame of a recorded project as the made file does.
#include "HolderInMainWindow.h"
#include "RecordedProject.h"

#include "canvas/VelmoraView.h"
#include "canvas/records/sAllObjects.h"
#include "canvas/strip/NavigationBarBase.h"
#include "properties/EditPropertyBox.h"
#include "properties/PropertyListView.h"
#include "properties/PropertyListViewItem.h"
#include "properties/editors/PropertyLviString.h"
#include "properties/editors/PropertyLviValidationFrame.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

#include <string>
#include <vector>

namespace {

void sendKey(QWidget* widget, int key, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &up);
}

class NamesInPropertyBox : public mainwin::HolderInMainWindowTest {
  protected:
    void SetUp() override {
        HolderInMainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        box = holder->getVelmoraView()->_get_editprop_box();
        ASSERT_NE(nullptr, box);
    }
    void TearDown() override {
        if (box)
            box->hide();
        HolderInMainWindowTest::TearDown();
    }
    // A click on the object with the selection tool, then F10 shows the box.
    void selectAndShowBox(QPoint at) {
        send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        press(at);
        release(at);
        sendKey(holder, Qt::Key_F10);
    }
    // The editor of row `name` of `list`, its row made current as a click on
    // its name makes it.
    template <class Editor> Editor* rowEditor(PropertyListView* list, const QString& name) {
        const auto rows = list->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
        if (rows.size() != 1) {
            ADD_FAILURE() << "no single row " << name.toStdString();
            return nullptr;
        }
        list->setCurrentItem(rows.first());
        auto* editor =
            dynamic_cast<Editor*>(static_cast<PropertyListViewItem*>(rows.first())->getColumnWidget(1));
        EXPECT_NE(editor, nullptr) << name.toStdString();
        return editor;
    }
    QString rowValue(PropertyListView* list, const QString& name) {
        list->updateWidgets();
        const auto rows = list->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
        return rows.size() == 1 ? rows.first()->text(1) : QStringLiteral("<no row>");
    }
    // Live object `index` is named `name` wherever the box names it.
    void expectNamed(int index, const std::string& name) {
        EXPECT_EQ("Properties [" + name + "]", box->windowTitle().toStdString());
        ASSERT_LT(index, box->objectChooser->count());
        EXPECT_EQ(name, box->objectChooser->itemText(index).toStdString());
        EXPECT_EQ(index, box->objectChooser->currentIndex());
        EXPECT_EQ(name, box->objectChooser->currentText().toStdString());
    }

    EditPropertyBox* box = nullptr;
};

struct Renamed {
    const char* what;
    int tool;
    const char* oldName;
};

TEST_F(NamesInPropertyBox, ARenameShowsAtOnceInTitleAndChooserAndUndoBringsTheOldNameBack) {
    const Renamed cases[] = {{"rectangle", RECTANGLE, "Rectangle 1"},
                             {"text field", TEXTFIELD, "Text Field 1"}};
    int index = 0;
    int y = 100;
    for (const Renamed& c : cases) {
        SCOPED_TRACE(c.what);
        drag(c.tool, {100, y}, {300, y + 60});
        ++index;
        ASSERT_EQ(size_t(index + 1), holder->liveObjects().size());
        selectAndShowBox({200, y + 30});
        y += 150;
        ASSERT_TRUE(box->isVisible());
        ASSERT_EQ(std::vector<int>({index}), holder->selectedIndexes());
        expectNamed(index, c.oldName);

        auto* editor = rowEditor<PropertyLviString>(box->getListView(), "Name");
        ASSERT_NE(nullptr, editor);
        QLineEdit* line = editor->lineEdit();
        line->selectAll();
        for (QChar ch : QStringLiteral("Answer field"))
            sendKey(line, ch == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_A, QString(ch));
        ASSERT_EQ("Answer field", line->text().toStdString());
        expectNamed(index, "Answer field");
        sendKey(line, Qt::Key_Return, QStringLiteral("\r"));
        expectNamed(index, "Answer field");
        EXPECT_EQ("Answer field", std::string(holder->liveObjects()[size_t(index)]->getObjectName()));

        while (line->isUndoAvailable())
            line->undo();
        ASSERT_EQ(c.oldName, line->text().toStdString());
        expectNamed(index, c.oldName);
        EXPECT_EQ(c.oldName, std::string(holder->liveObjects()[size_t(index)]->getObjectName()));
        box->hide();
        holder->slot_select_draw_object(SELECTION);
    }
}

// A recording leaves its frames unnamed in the playback records; the made
// file names them "Frame 1", "Frame 2" ... The list names them the same,
// whether or not the author has shown them, and a frame chosen in it is
// named again when the event is listed anew.
class GoToFrameNames : public NamesInPropertyBox {
  protected:
    bool appendsFrame() const override { return false; }
};

TEST_F(GoToFrameNames, ListNamesEveryFrameAsTheMadeFileDoes) {
    constexpr int kFrames = 6;
    ASSERT_NO_FATAL_FAILURE(mainwin::recordedProject(w, kFrames));
    for (SPlayBackFrameInfo& p : w->project().m_vPlayBackFrameInfo)
        p.setName("");
    // Frame 3 shown once, then frame 1 again.
    w->frameStrip()->set_current_frame(3);
    w->frameStrip()->set_current_frame(1);
    ASSERT_EQ(0, holder->getCurrentFrame());

    drag(HYPERLINK, {100, 100}, {300, 160});
    ASSERT_EQ(HYPERLINK, holder->liveObjects().back()->drawingObject);
    selectAndShowBox({200, 130});
    ASSERT_TRUE(box->isVisible());
    box->tabWidget->setCurrentIndex(1);
    ASSERT_EQ(box->getEventListView(), box->tabWidget->currentWidget());
    DrawTools* link = holder->liveObjects().back();
    box->refillHyperEventList(link, 0); // "On Left Single Click"

    auto* editor = rowEditor<PropertyLviValidationFrame>(box->getEventListView(), "Validation Frame (Go To)");
    ASSERT_NE(nullptr, editor);
    std::vector<std::string> listed;
    for (int i = 0; i < editor->comboBox()->count(); ++i)
        listed.push_back(editor->comboBox()->itemText(i).toStdString());

    std::vector<std::string> made = {"0", "Next", "Previous"};
    for (int f = 0; f < kFrames; ++f) {
        std::vector<sAllObjects> records;
        ASSERT_TRUE(holder->getVectorRef(records, f));
        ASSERT_FALSE(records.empty());
        const NVFrame* frame = records.front().get<NVFrame>();
        ASSERT_NE(nullptr, frame);
        made.push_back(frame->m_Caption);
    }
    EXPECT_EQ(made, listed);
    EXPECT_EQ("Frame 4", made[3 + 3]);

    // "Frame 4" chosen: the event goes to frame number 4 and names it.
    QComboBox* list = editor->comboBox();
    list->setCurrentIndex(3 + 3);
    emit list->textActivated(QStringLiteral("Frame 4"));
    box->refillHyperEventList(link, 0);
    EXPECT_EQ("Frame 4", rowValue(box->getEventListView(), "Validation Frame (Go To)").toStdString());
    auto* again = rowEditor<PropertyLviValidationFrame>(box->getEventListView(), "Validation Frame (Go To)");
    ASSERT_NE(nullptr, again);
    EXPECT_EQ("Frame 4", again->comboBox()->currentText().toStdString());
}

} // namespace
