#include "app/CrashHandler.h"
#include "app/DataFolderLock.h"
#include "app/PaintThreads.h"
#include "app/StartupLogo.h"
#include "app/Velmora.h"
#include "canvas/VLImageHolder.h"
#include "capture/XErrorHandlers.h"
#include "store/AllocationPhase.h"
#include "store/DatRecords.h"
#include "store/Diagnostics.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QStyleFactory>
#include <QTimer>

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcStart, "velmora.app.start", QtWarningMsg)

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

// Ends the program at once: a pool thread that never started would hold the
// toolkit's end for ever.
[[noreturn]] void endNow(int status) {
    DataFolderLink::letGoOfHeld();
    std::fflush(nullptr);
    std::_Exit(status);
}

// Written without allocating: it is said when memory has run out. Said once:
// another thread that runs out meanwhile ends after it is said.
[[noreturn]] void endForMemory() {
    static std::atomic<int> said{0}; // 1 being said, 2 said
    int none = 0;
    if (said.compare_exchange_strong(none, 1)) {
        static const char line[] = "velmora cannot start: not enough memory\n";
        diag::writeAll(line, sizeof line - 1);
        said = 2;
    }
    while (said.load() != 2)
        sched_yield();
    endNow(1);
}

// Set while a failed allocation ends the start: while the program's threads
// start and while the windows are built.
std::atomic<bool> startNeedsMemory{false};

// A step of the start in which an allocation that finds no memory ends the
// start there, whoever asked and on whichever thread: the toolkit does not
// survive it (an exception unwinding through a half-built widget, memory its
// libraries use unchecked, a window painted black when its backing store
// finds none, a pool thread's event loop that finds none). See the
// allocation functions below main.
class StartStep {
  public:
    explicit StartStep(const char* phase) : m_phase(phase) {}
    StartStep(const StartStep&) = delete;
    StartStep& operator=(const StartStep&) = delete;

  private:
    struct Flag {
        Flag() { startNeedsMemory = true; }
        ~Flag() { startNeedsMemory = false; }
    } m_flag;
    AllocationPhase m_phase;
};

// The toolkit makes a window's backing store when it paints it the first
// time, in the event loop: the build lasts until the main window's first
// paint is done. A frame view that lost its connection while the windows were
// built says so then, as the window shows; a file named on the command line
// is opened then, so that its memory never takes the backing store's. The
// toolkit paints a window as soon as the server maps it, seen or not; one the
// window manager keeps unmapped (started iconic) is never painted, and the
// build ends without its paint when the window is still unmapped a moment
// after it was shown.
class UntilFirstPaint : public QObject {
  public:
    UntilFirstPaint(Velmora* window, std::unique_ptr<StartStep> build, const char* fileToOpen)
        : QObject(window), m_window(window), m_build(std::move(build)), m_fileToOpen(fileToOpen) {
        window->installEventFilter(this);
        QTimer::singleShot(kUnmappedWait, this, [this] {
            if (!m_painting && !mapped())
                finish();
        });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == m_window && e->type() == QEvent::Paint && !m_painting) {
            m_painting = std::make_unique<AllocationPhase>("first-paint");
            QTimer::singleShot(0, this, [this] { finish(); });
        }
        return false;
    }

  private:
    static constexpr std::chrono::milliseconds kUnmappedWait{1000};

    // Asked of the server on the toolkit's own connection, after its map
    // request: a window it shows has its paint on the way. One mapped inside
    // a parent that is not (a frame the window manager keeps iconic) is not.
    bool mapped() const {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        XWindowAttributes a;
        return x11 && XGetWindowAttributes(x11->display(), m_window->winId(), &a) &&
               a.map_state == IsViewable;
    }

    // Once, whichever comes first; the open may run the event loop.
    void finish() {
        if (m_finished)
            return;
        m_finished = true;
        m_painting.reset();
        m_build.reset();
        // From here a failed allocation no longer ends the start.
        qCDebug(lcStart, "the windows are built");
        Velmora* window = m_window;
        const char* file = m_fileToOpen;
        window->removeEventFilter(this);
        deleteLater();
        if (VLImageHolder* holder = window->imageHolder())
            holder->holderConnected();
        // The open reports its own failures.
        if (file)
            window->openFromArgv(file);
    }

    Velmora* m_window;
    std::unique_ptr<StartStep> m_build;
    const char* m_fileToOpen;
    bool m_finished = false;
    // From the first paint until the build ends: tests see the open begin
    // after it.
    std::unique_ptr<AllocationPhase> m_painting;
};

// Whether a thread's stack no longer fits in the address space: a thread
// start refused under an address-space limit fails as if threads ran out.
bool noRoomForAStack() {
    size_t size = size_t(8) << 20;
    pthread_attr_t attr;
    if (pthread_getattr_default_np(&attr) == 0) {
        pthread_attr_getstacksize(&attr, &size);
        pthread_attr_destroy(&attr);
    }
    void* stack = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED)
        return errno == ENOMEM;
    munmap(stack, size);
    return false;
}

// Why a thread the program needs cannot start: memory, or threads themselves.
std::string threadCause(const std::string& purpose) {
    if (noRoomForAStack())
        return "not enough memory to start a thread " + purpose;
    return "no thread could be started " + purpose;
}

// Threads that wait until released, holding room for the toolkit's own
// while the paint pool takes what is left.
class HeldThreads {
  public:
    explicit HeldThreads(int count) {
        try {
            m_threads.reserve(size_t(count));
            for (int i = 0; i < count; ++i)
                m_threads.emplace_back([this] {
                    std::unique_lock<std::mutex> lock(m_mutex);
                    m_released.wait(lock, [this] { return m_free; });
                });
        } catch (const std::exception&) {
            // No thread, or no memory for one: the threads that started are held.
        }
        m_all = int(m_threads.size()) == count;
    }
    ~HeldThreads() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_free = true;
        }
        m_released.notify_all();
        for (auto& t : m_threads)
            t.join();
    }
    HeldThreads(const HeldThreads&) = delete;
    HeldThreads& operator=(const HeldThreads&) = delete;

    bool all() const { return m_all; }

  private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_free = false;
    bool m_all = false;
    std::vector<std::thread> m_threads;
};

// Address space held while the threads start, so that their stacks and
// memory arenas leave room to build the windows: under an address-space
// limit the toolkit does not survive running out while it builds them.
class HeldRoom {
  public:
    explicit HeldRoom(size_t bytes) : m_bytes(bytes) {
        m_room = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    }
    ~HeldRoom() {
        if (m_room != MAP_FAILED)
            munmap(m_room, m_bytes);
    }
    HeldRoom(const HeldRoom&) = delete;
    HeldRoom& operator=(const HeldRoom&) = delete;

    bool held() const { return m_room != MAP_FAILED; }

  private:
    size_t m_bytes;
    void* m_room;
};

// Room the windows take while they are built, with a margin.
constexpr size_t kWindowsRoom = size_t(128) << 20;

// Why the threads the program cannot do without cannot run; empty when they
// can. The paint threads that start are kept, however many of the pool; the
// toolkit's and the room for the windows are held while they start, then let go.
std::string threadsMissing() {
    // GLib's slices and a pool thread's start allocate through the functions
    // below main and abort where they find no memory: the start ends first.
    StartStep step("threads");
    HeldRoom windows(kWindowsRoom);
    if (!windows.held())
        return "not enough memory";
    HeldThreads toolkit(kToolkitThreads);
    if (!toolkit.all())
        return threadCause("for the window system");
    int painting = 0;
    try {
        painting = paintthreads::startSome();
    } catch (const std::bad_alloc&) {
        return "not enough memory";
    }
    return painting > 0 ? std::string() : threadCause("to paint the window");
}

void setUpToolkit() {
    // After the toolkit has connected: its platform plugin installs a pair of
    // its own, whose I/O-error handler ends the process.
    xerrors::installHandlers();
    QApplication::setFont(QFont("helvetica", 12, QFont::Normal, false));
    if (QStyle* style = QStyleFactory::create("Windows"))
        QApplication::setStyle(style);
}

// The data folder, made at the first start.
std::string makeDataFolder() {
    auto home = Velmora::homeDirectory();
    if (!home)
        Velmora::exitForMissingHome();
    std::string folder = datfile::dataDirectory(*home);
    if (mkdir(folder.c_str(), 0766) == 0)
        diag::print("\nVelmora running for first time ...\n");
    return folder;
}

// A second copy for the folder says so, in a box when the toolkit's threads
// run; `holder` adds what the link says of a holder not seen here.
[[noreturn]] void refuseSecondCopy(const std::string& dataFolder, const std::string& holder,
                                   bool toolkitRuns) {
    QString text = QStringLiteral("velmora is already running for this user (data folder %1).")
                       .arg(QString::fromLocal8Bit(dataFolder.c_str()));
    if (!holder.empty())
        text += " " + QString::fromLocal8Bit(holder.c_str());
    diag::print("%s\n", text.toLocal8Bit().constData());
    if (toolkitRuns) {
        QMessageBox box(QMessageBox::Critical, "Velmora 1.0", text, QMessageBox::Ok);
        box.exec();
    }
    endNow(1);
}

// A folder neither lock holds is used as before; the author is told, in a
// box when the toolkit's threads run, before the start goes on.
void tellUnlocked(const std::string& why, bool toolkitRuns) {
    const QString text =
        QStringLiteral("data folder's lock cannot be used (%1): a second copy of velmora for "
                       "this folder will not be stopped.")
            .arg(QString::fromLocal8Bit(why.c_str()));
    diag::print("velmora: the %s\n", text.toLocal8Bit().constData());
    if (toolkitRuns) {
        QMessageBox box(QMessageBox::Warning, "Velmora 1.0", "The " + text, QMessageBox::Ok);
        box.exec();
    }
}

[[noreturn]] void refuseWithout(const std::string& missing) {
    diag::print("velmora cannot start: %s\n", missing.c_str());
    endNow(1);
}

// The splash and the main window, which opens the file named on the command
// line after its first paint; memory that runs out while they are built ends
// the start with a line.
void showWindows(QApplication& app, int argc, char** argv) {
    try {
        auto build = std::make_unique<StartStep>("windows");
        auto* logo = new StartupLogo(nullptr, nullptr);
        logo->show();
        auto* window = new Velmora();
        window->setObjectName("velmora");
        QObject::connect(window, &QObject::destroyed, &app, &QCoreApplication::quit);
        window->show();
        new UntilFirstPaint(window, std::move(build), argc > 1 ? argv[1] : nullptr);
    } catch (const std::bad_alloc&) {
        endForMemory();
    }
}

// The run's end: without the toolkit's wait for a pool thread that never started.
int endAfterRun(int status) {
    if (!paintthreads::endWithin(std::chrono::milliseconds(2000)))
        endNow(status);
    return status;
}

} // namespace

#if !defined(__SANITIZE_ADDRESS__)
// Every allocation of the process passes through these on its way to the
// next allocator (the C library's, or one a test preloads): the executable's
// definitions come first. The next ones are found before any library's
// constructor runs; what is asked before that, and what the look-up itself
// asks, comes from a small arena of the executable's own, whose blocks never
// reach another allocator. The sanitizer brings its own allocator, and is run
// without limits.
namespace {

struct NextAllocators {
    std::atomic<void* (*)(size_t)> malloc{nullptr};
    std::atomic<void* (*)(size_t, size_t)> calloc{nullptr};
    std::atomic<void* (*)(void*, size_t)> realloc{nullptr};
    std::atomic<void (*)(void*)> free{nullptr};
    std::atomic<void* (*)(size_t, size_t)> memalign{nullptr};
    std::atomic<void* (*)(size_t, size_t)> alignedAlloc{nullptr};
    std::atomic<int (*)(void**, size_t, size_t)> posixMemalign{nullptr};
    std::atomic<size_t (*)(void*)> usableSize{nullptr};
};
NextAllocators nextAllocators;

template <class F> F nextOf(const std::atomic<F>& slot) {
    return slot.load(std::memory_order_acquire);
}

// The arena: each block follows a head that holds its size; a block is never
// given back.
constexpr size_t kArenaHead = 16;
alignas(64) unsigned char arena[256 * 1024];
std::atomic<size_t> arenaUsed{0};

bool inArena(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return b >= arena && b < arena + sizeof arena;
}

size_t arenaSizeOf(const void* p) {
    size_t size;
    std::memcpy(&size, static_cast<const unsigned char*>(p) - kArenaHead, sizeof size);
    return size;
}

void* fromArena(size_t size, size_t alignment = kArenaHead) {
    if (alignment < kArenaHead)
        alignment = kArenaHead;
    const uintptr_t base = reinterpret_cast<uintptr_t>(arena);
    size_t used = arenaUsed.load(std::memory_order_relaxed);
    for (;;) {
        const uintptr_t block = (base + used + kArenaHead + alignment - 1) & ~(uintptr_t(alignment) - 1);
        const size_t end = block - base + ((size + kArenaHead - 1) & ~(kArenaHead - 1));
        if (size > sizeof arena || end > sizeof arena) {
            errno = ENOMEM;
            return nullptr;
        }
        if (arenaUsed.compare_exchange_weak(used, end, std::memory_order_relaxed)) {
            void* p = reinterpret_cast<void*>(block);
            std::memcpy(static_cast<unsigned char*>(p) - kArenaHead, &size, sizeof size);
            return p;
        }
    }
}

template <class F> void findNext(std::atomic<F>& slot, const char* name) {
    slot.store(reinterpret_cast<F>(::dlsym(RTLD_NEXT, name)), std::memory_order_release);
}

// Run by the loader after relocation and before every constructor.
void findNextAllocators(int, char**, char**) {
    findNext(nextAllocators.free, "free");
    findNext(nextAllocators.usableSize, "malloc_usable_size");
    findNext(nextAllocators.realloc, "realloc");
    findNext(nextAllocators.calloc, "calloc");
    findNext(nextAllocators.memalign, "memalign");
    findNext(nextAllocators.alignedAlloc, "aligned_alloc");
    findNext(nextAllocators.posixMemalign, "posix_memalign");
    // Last: until it is found, every allocation comes from the arena.
    findNext(nextAllocators.malloc, "malloc");
}

__attribute__((section(".preinit_array"), used)) void (*findNextEarly)(int, char**,
                                                                       char**) = findNextAllocators;

bool ready() {
    return nextOf(nextAllocators.malloc) != nullptr;
}

// A request that no memory could meet goes back to its caller.
bool couldBeMet(size_t size) {
    return size <= size_t(PTRDIFF_MAX);
}

bool powerOfTwo(size_t n) {
    return n != 0 && (n & (n - 1)) == 0;
}

void* given(void* p, bool asked) {
    if (!p && asked && startNeedsMemory.load(std::memory_order_relaxed))
        endForMemory();
    return p;
}

void* refused() {
    errno = ENOMEM;
    return nullptr;
}

void* aligned(size_t alignment, size_t size, void* (*next)(size_t, size_t)) {
    if (!couldBeMet(size))
        return refused();
    if (!ready())
        return powerOfTwo(alignment) ? fromArena(size, alignment) : refused();
    return given(next(alignment, size), size != 0 && powerOfTwo(alignment));
}

} // namespace

extern "C" {

void* malloc(size_t size) {
    if (!couldBeMet(size))
        return refused();
    const auto f = nextOf(nextAllocators.malloc);
    return given(f ? f(size) : fromArena(size), size != 0);
}

void* calloc(size_t count, size_t size) {
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes) || !couldBeMet(bytes))
        return refused();
    if (!ready()) // the arena is never used twice: it is zero
        return fromArena(bytes);
    return given(nextOf(nextAllocators.calloc)(count, size), bytes != 0);
}

void free(void* p) {
    if (!p || inArena(p))
        return;
    if (const auto f = nextOf(nextAllocators.free))
        f(p);
}

// A size of 0 frees.
void* realloc(void* old, size_t size) {
    if (!couldBeMet(size))
        return refused();
    if (old && inArena(old)) {
        if (size == 0)
            return nullptr;
        void* p = malloc(size);
        if (p)
            std::memcpy(p, old, std::min(size, arenaSizeOf(old)));
        return p;
    }
    if (!ready())
        return fromArena(size);
    return given(nextOf(nextAllocators.realloc)(old, size), size != 0);
}

size_t malloc_usable_size(void* p) {
    if (!p)
        return 0;
    if (inArena(p))
        return arenaSizeOf(p);
    const auto f = nextOf(nextAllocators.usableSize);
    return f ? f(p) : 0;
}

void* memalign(size_t alignment, size_t size) {
    return aligned(alignment, size, nextOf(nextAllocators.memalign));
}

void* aligned_alloc(size_t alignment, size_t size) {
    const auto f = nextOf(nextAllocators.alignedAlloc);
    return aligned(alignment, size, f ? f : nextOf(nextAllocators.memalign));
}

// Page-aligned, so that no block of the C library's own reaches another allocator.
void* valloc(size_t size) {
    return memalign(size_t(getpagesize()), size);
}

void* pvalloc(size_t size) {
    const size_t page = size_t(getpagesize());
    if (size > size_t(PTRDIFF_MAX) - page)
        return refused();
    return memalign(page, size == 0 ? page : (size + page - 1) & ~(page - 1));
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    if (!powerOfTwo(alignment) || alignment % sizeof(void*) != 0)
        return EINVAL;
    if (!couldBeMet(size))
        return ENOMEM;
    if (!ready() || !nextOf(nextAllocators.posixMemalign)) {
        void* p = aligned(alignment, size, nextOf(nextAllocators.memalign));
        if (!p && size != 0)
            return ENOMEM;
        *out = p;
        return 0;
    }
    const int result = nextOf(nextAllocators.posixMemalign)(out, alignment, size);
    if (result == ENOMEM)
        given(nullptr, true);
    return result;
}

} // extern "C"
#endif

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
    setUpToolkit();

    const std::string dataFolder = makeDataFolder();
    // Held for the whole run; a folder that cannot be locked is used as before.
    DataFolderLock lock(dataFolder);
    // Every thread the program needs is started here, before the first window
    // shows and before the command-line open takes memory.
    const std::string missing = threadsMissing();
    if (lock.state() == DataFolderLock::State::HeldElsewhere)
        refuseSecondCopy(dataFolder, lock.holder(), missing.empty());
    if (lock.state() == DataFolderLock::State::Unavailable)
        tellUnlocked(lock.why(), missing.empty());
    if (!missing.empty())
        refuseWithout(missing);

    showWindows(app, argc, argv);
    return endAfterRun(app.exec());
}
