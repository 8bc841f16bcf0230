// The toolkit paints large fills on the threads of its global thread pool and
// waits for them: when a thread cannot be started at that moment (no address
// space left), the paint never ends. The pool's threads are started before
// the first window shows (the program does not start without one of them)
// and kept for the program's life; a task queued after a thread failed to
// start is run by the threads that did start.
#pragma once

#include <chrono>

namespace paintthreads {

// Starts every thread of the pool (or finds them running) and keeps them;
// how many of them run within `wait` (all of them at once when they start).
int startSome(std::chrono::milliseconds wait = std::chrono::milliseconds(3000));

// Whether the pool's threads all end within `wait`. A thread that could not
// be started is counted by the pool as running for ever, and the toolkit's
// own end waits for it: the program then ends without that wait.
bool endWithin(std::chrono::milliseconds wait);

} // namespace paintthreads
