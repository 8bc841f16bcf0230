// Preloaded into the program by its start test: building the main window
// finds no memory, as when the toolkit's pixmaps and widgets throw
// std::bad_alloc under an address-space limit (a band too narrow for a limit
// to hit reliably).
#include <QMainWindow>

#include <new>

QMainWindow::QMainWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
    throw std::bad_alloc();
}
