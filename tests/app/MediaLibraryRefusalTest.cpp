// The author opens the media library from a bitmap's "Image File" row and
// imports a file of a type no category takes: the box names the kinds of file
// Images takes, and the library stays open for another choice.
#include "AnsweredBoxes.h"
#include "HolderInMainWindow.h"

#include "canvas/DrawTools.h"
#include "canvas/VLImageHolder.h"
#include "canvas/VelmoraView.h"
#include "media/CResourceEditor.h"
#include "properties/EditPropertyBox.h"
#include "properties/PropertyListView.h"
#include "properties/PropertyListViewItem.h"
#include "properties/editors/PropertyLviResourceEditorFile.h"
#include "store/DrawingObjectType.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

using mainwin::HolderInMainWindowTest;

namespace {

class MediaLibraryRefusal : public HolderInMainWindowTest {
  protected:
    // The default icons of a new store are read from here.
    std::string workingDirectory() const override { return mainwin::imagesFolder(); }

    // The editor of the object's "Image File" row, the object listed in the box.
    PropertyLviResourceEditorFile* imageFileRow(DrawTools* object) {
        EditPropertyBox* box = w->getView()->_get_editprop_box();
        box->getListView()->clear();
        box->refillList(object);
        const auto rows =
            box->getListView()->findItems("Image File", Qt::MatchExactly | Qt::MatchRecursive, 0);
        if (rows.size() != 1)
            return nullptr;
        auto* row = static_cast<PropertyListViewItem*>(rows.first());
        return dynamic_cast<PropertyLviResourceEditorFile*>(row->getColumnWidget(1));
    }
};

TEST_F(MediaLibraryRefusal, ARefusedFileTypeIsNamedAndTheLibraryStaysOpen) {
    drag(BITMAP, {100, 100}, {300, 220});
    DrawTools* bitmap = holder->liveObjects().back();
    ASSERT_EQ(bitmap->drawingObject, BITMAP);
    PropertyLviResourceEditorFile* row = imageFileRow(bitmap);
    ASSERT_NE(row, nullptr);
    const QString png = QString::fromStdString(home() + "/shot.png");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(png, "PNG"));

    // The author's answers to each window that comes up: Import in the
    // library, the PNG in the file dialog, OK in the box; once the box is
    // gone, what the library shows, then Cancel.
    enum { Library, Imported, Answered, Closed } step = Library;
    std::vector<QString> boxes;
    bool openAfterTheBox = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            if (!files->isVisible())
                return;
            if (files->property("answered").toBool()) {
                ADD_FAILURE() << "the file dialog stayed after the answer "
                              << files->findChild<QLineEdit*>("fileNameEdit")->text().toStdString();
                files->reject();
                return;
            }
            files->setProperty("answered", true);
            ASSERT_TRUE(mainwin::answerFileDialog(files, png));
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (!box->property("answered").toBool() && box->isVisible()) {
                box->setProperty("answered", true);
                boxes.push_back(box->windowTitle() + ": " + box->text());
                box->accept();
                step = Answered;
            }
        } else if (auto* library = qobject_cast<CResourceEditor*>(modal)) {
            if (step == Library) {
                step = Imported;
                // Queued: the file dialog runs inside the click.
                QMetaObject::invokeMethod(library->findChild<QPushButton*>("ImportButton"),
                                          &QPushButton::click, Qt::QueuedConnection);
            } else if (step == Answered) {
                step = Closed;
                openAfterTheBox = library->isVisible();
                library->findChild<QPushButton*>("CancelButton")->click();
            }
        }
    });
    poll.start(10);
    row->getButton()->click(); // "..." runs the library until it closes
    poll.stop();

    EXPECT_EQ(boxes,
              std::vector<QString>{"ResourceEditor: File type not supported: Images takes JPG, GIF and "
                                   "BMP files"});
    EXPECT_TRUE(openAfterTheBox) << "the library is still open after the box";
    EXPECT_EQ(step, Closed);
    EXPECT_TRUE(row->getLineEdit()->text().isEmpty() || row->getLineEdit()->text() == "[None]")
        << "nothing chosen: " << row->getLineEdit()->text().toStdString();
}

} // namespace
