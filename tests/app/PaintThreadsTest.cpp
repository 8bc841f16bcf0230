// The paint threads when a thread of the pool cannot be started (no address
// space left for its stack): the start says so within its wait, again when it
// is asked again (as before each make and open), and a fill that the toolkit
// splits over the pool still ends, run by the threads that did start.
#include "app/PaintThreads.h"
#include "support/ProcessFigures.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// How the child run ended.
enum Outcome { PAINTED = 3, ALL_STARTED = 4, NOT_LIMITED = 6, NOT_PAINTED = 7 };

long vmSizeKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmSize:", 0) == 0)
            return std::stol(line.substr(7));
    return 0;
}

// A semi-transparent fill is blended span by span, and the toolkit splits
// the spans of a large image over its pool and waits for them.
bool paintedOver(QImage& image, const QColor& colour) {
    QPainter painter(&image);
    painter.fillRect(image.rect(), colour);
    painter.end();
    const QRgb corner = image.pixel(image.width() - 1, image.height() - 1);
    return image.pixel(0, 0) == corner && corner != qRgb(255, 255, 255);
}

// In a fresh copy of the test program: a pool of four threads whose stacks
// take 512 MiB of address space each, under an address space limit that
// leaves room for about two of them.
int paintWithPoolThreadsMissing() {
    // A paint that never ends fails the test instead of holding it.
    alarm(30);
    QImage image(4000, 2000, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(4);
    pool->setStackSize(512u << 20);
    const rlim_t bytes = rlim_t(vmSizeKb() + 1300 * 1024) * 1024;
    const rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return NOT_LIMITED;
    const int before = testsupport::threadsListed();
    if (paintthreads::startSome(std::chrono::milliseconds(2000)) >= pool->maxThreadCount())
        return ALL_STARTED;
    // Told when the test fails: with none started, no paint can end.
    std::fprintf(stderr, "pool threads started under the limit: %d of 4\n",
                 testsupport::threadsListed() - before);
    if (!paintedOver(image, QColor(10, 20, 30, 128)))
        return NOT_PAINTED;
    // Asked again, as before each make and open: still not all, and the
    // next paint ends too.
    if (paintthreads::startSome(std::chrono::milliseconds(500)) >= pool->maxThreadCount())
        return ALL_STARTED;
    return paintedOver(image, QColor(200, 20, 30, 128)) ? PAINTED : NOT_PAINTED;
}

TEST(PaintThreads, APoolThreadThatCannotStartHoldsNoPaint) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Ended at once: the toolkit's own end would wait for the missing thread.
    EXPECT_EXIT(std::_Exit(paintWithPoolThreadsMissing()), ::testing::ExitedWithCode(PAINTED), "")
        << "4: every thread started under the limit; 6: the limit could not be set; "
           "7: the fill did not cover the image; a signal: the paint did not end";
}

} // namespace
