// Answers the main window's message boxes from a test, as an author would.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace mainwin {

// One message box as the author saw it.
struct Box {
    QString title, text;
};

// How long a window may stay up unanswered, or after its answer, before
// the wait gives it up.
constexpr int kUnansweredMs = 15000;

// The boxes seen, for a failure's message: "none", or each one's title and text.
inline std::string shown(const std::vector<Box>& boxes) {
    if (boxes.empty())
        return "none";
    std::string text;
    for (const Box& b : boxes)
        text += (text.empty() ? "" : "; ") + b.title.toStdString() + ": " + b.text.toStdString();
    return text;
}

// Answers the message boxes that show while `run` runs, in order, with the
// buttons named; gives the boxes seen. A box with no answer left is escaped.
// Another modal window is left to the test for `unansweredMs`, as is a box
// that stays after its answer: then it fails the test, is seen as a box
// naming its kind and is rejected, so that `run` ends.
inline std::vector<Box> answering(const QStringList& answers, const std::function<void()>& run,
                                  int unansweredMs = kUnansweredMs) {
    std::vector<Box> seen;
    QPointer<QWidget> top; // the modal window on top, since `since`
    QElapsedTimer since;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (modal != top) {
            top = modal;
            since.start();
        }
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box && !box->property("answered").toBool()) {
            box->setProperty("answered", true);
            seen.push_back({box->windowTitle(), box->text()});
            const QString want =
                seen.size() <= size_t(answers.size()) ? answers[int(seen.size()) - 1] : QString();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == want) {
                    b->click();
                    return;
                }
            box->reject();
            return;
        }
        if (since.elapsed() < unansweredMs)
            return;
        const QString kind = QString::fromLatin1(modal->metaObject()->className());
        const QString what =
            box ? "a box that stayed after its answer: " + box->text() : "a " + kind + " left unanswered";
        seen.push_back({modal->windowTitle(), what});
        ADD_FAILURE() << "\"" << modal->windowTitle().toStdString() << "\": " << what.toStdString();
        top = nullptr;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->QDialog::done(QDialog::Rejected); // past a done() that keeps it up
        else
            modal->close();
    });
    poll.start(10);
    run();
    return seen;
}

// Answers Qt's own file dialog with `path`, typed into its file name field as
// the author would, then its accept, as its Open or Save button. (selectFile()
// leaves the field as it is while it has the focus, and the dialog then stays.)
// False when the dialog has no such field.
inline bool answerFileDialog(QFileDialog* dialog, const QString& path) {
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (!name)
        return false;
    name->setText(path);
    static_cast<QDialog*>(dialog)->accept();
    return true;
}

} // namespace mainwin
