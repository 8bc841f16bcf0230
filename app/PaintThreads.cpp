#include "app/PaintThreads.h"

#include <QThreadPool>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace paintthreads {

namespace {

// What the pool's tasks share with the caller; a task that runs after the
// caller gave up still finds it.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    bool open = false;
};

} // namespace

int startSome(std::chrono::milliseconds wait) {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool)
        return 0;
    pool->setExpiryTimeout(-1);
    const int threads = pool->maxThreadCount();
    auto gate = std::make_shared<Gate>();
    // Each task holds its thread until all run, so that each runs on a thread of its own.
    for (int i = 0; i < threads; ++i)
        pool->start([gate] {
            std::unique_lock<std::mutex> lock(gate->mutex);
            ++gate->running;
            gate->changed.notify_all();
            gate->changed.wait(lock, [&] { return gate->open; });
        });
    std::unique_lock<std::mutex> lock(gate->mutex);
    gate->changed.wait_for(lock, wait, [&] { return gate->running >= threads; });
    const int running = gate->running;
    gate->open = true;
    gate->changed.notify_all();
    return running;
}

bool endWithin(std::chrono::milliseconds wait) {
    QThreadPool* pool = QThreadPool::globalInstance();
    return !pool || pool->waitForDone(int(wait.count()));
}

} // namespace paintthreads
