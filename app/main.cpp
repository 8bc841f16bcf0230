#include "app/CrashHandler.h"
#include "app/DataFolderLock.h"
#include "app/PaintThreads.h"
#include "app/StartupLogo.h"
#include "app/Velmora.h"
#include "capture/XErrorHandlers.h"
#include "store/DatRecords.h"
#include "store/Diagnostics.h"

#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QStyleFactory>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Toolkit diagnostics join the program's own on standard error, one line each.
void toolkitMessage(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    static const char* const kinds[] = {"debug", "warning", "critical", "fatal", "info"};
    const char* kind = unsigned(type) < 5 ? kinds[type] : "message";
    diag::print("velmora (toolkit %s): %s\n", kind, msg.toLocal8Bit().constData());
    if (type == QtFatalMsg)
        abort();
}

// Threads the toolkit starts by itself once windows show (its accessibility
// bridge's bus connection at the first show, the file dialogs' lister); it
// waits for them for ever when they cannot start.
constexpr int kToolkitThreads = 2;

// Why the threads the program needs cannot all run now; empty when they can.
// The paint threads are started and kept; the toolkit's are tried and ended.
std::string threadsMissing() {
    if (!paintthreads::start())
        return "no thread could be started to paint the window";
    std::vector<std::thread> spare;
    std::string cause;
    for (int i = 0; i < kToolkitThreads && cause.empty(); ++i) {
        try {
            spare.emplace_back([] {});
        } catch (const std::system_error& e) {
            cause = std::string("no thread could be started for the window system: ") + e.what();
        }
    }
    for (auto& t : spare)
        t.join();
    return cause;
}

// Ends the program at once: a pool thread that never started would hold the
// toolkit's end for ever.
[[noreturn]] void endNow(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace

int main(int argc, char** argv) {
    // Past the file size limit a write fails with EFBIG and the frame writer
    // reports it, instead of the signal ending the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    if (crash::boxRequested())
        return crash::showBox(argc, argv);

    crash::installHandler();
    qInstallMessageHandler(toolkitMessage);

    // The in-place editors are native windows, so that X clips the holder's
    // drawing at them; their siblings stay as they are.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    // After the toolkit has connected: its platform plugin installs a pair of
    // its own, whose I/O-error handler ends the process.
    xerrors::installHandlers();
    QApplication::setFont(QFont("helvetica", 12, QFont::Normal, false));
    if (QStyle* style = QStyleFactory::create("Windows"))
        QApplication::setStyle(style);

    auto home = Velmora::homeDirectory();
    if (!home)
        Velmora::exitForMissingHome();
    const std::string dataFolder = datfile::dataDirectory(*home);
    if (mkdir(dataFolder.c_str(), 0766) == 0)
        diag::print("\nVelmora running for first time ...\n");
    // Held for the whole run; a folder that cannot be locked is used as before.
    DataFolderLock lock(dataFolder);

    // Every thread the program needs is started here, before the first window
    // shows and before the command-line open takes memory; the paint threads
    // are kept for the program's life.
    const std::string missing = threadsMissing();
    if (lock.state() == DataFolderLock::State::HeldElsewhere) {
        const QString text = QStringLiteral("velmora is already running for this user (data folder %1).")
                                 .arg(QString::fromLocal8Bit(dataFolder.c_str()));
        diag::print("%s\n", text.toLocal8Bit().constData());
        // Its box needs the toolkit's threads; without them the line above says it.
        if (missing.empty()) {
            QMessageBox box(QMessageBox::Critical, "Velmora 1.0", text, QMessageBox::Ok);
            box.exec();
        }
        endNow(1);
    }
    if (!missing.empty()) {
        diag::print("velmora cannot start: %s.\n", missing.c_str());
        endNow(1);
    }

    auto* logo = new StartupLogo(nullptr, nullptr);
    logo->show();

    auto* window = new Velmora();
    window->setObjectName("velmora");
    QObject::connect(window, &QObject::destroyed, &app, &QCoreApplication::quit);
    window->show();
    if (argc > 1)
        window->openFromArgv(argv[1]);

    const int status = app.exec();
    // A pool thread that could not be started would hold the toolkit's end for ever.
    if (!paintthreads::endWithin(std::chrono::milliseconds(2000))) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
