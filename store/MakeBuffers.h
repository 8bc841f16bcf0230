// The make's frame buffers: rows read from the working frame file, plain and
// compressed chunks. One pool for the whole make keeps them from frame to
// frame, so their pages are faulted in once, not once a frame; the bytes of
// every buffer it made, in use or spare, stay within its budget, and spare
// ones are freed, the smallest first, only to make room within it.
//
// The budget of a make of T threads, C the largest plain chunk of the screen
// (its key chunk, or a band's largest block chunk):
//     bytesInFlight(T, C) + 3 x C  =  (T + 2) x C / 2 + 3 x C
// so that about T + 2 frames of half a screen each are on their way (rows
// being read and compared, plain chunks of bands being compressed,
// compressed chunks waiting to be written), beside the reference: a key
// frame's rows and the bands laid over it, at most two frames' bytes before
// they are gathered into one picture of C. A key frame waiting for its
// compression holds no plain chunk: its rows are read again from the working
// frame file a slice at a time when the reference has let them go, and its
// compressed bytes take pieces of their size. Every thread counts: with 43
// MB for eight threads at 1920x1080 (7 x C) the workers already waited for
// the writing. A buffer taken with `always` may pass the budget: a worker's
// compressed pieces, or one chunk larger than the screen's when nothing else
// is held.
// Sizes are rounded up to classes (an eighth of a power of two apart, from
// MIN_BUFFER on), so that a buffer freed by one frame fits the next.
#pragma once

#include "store/Deflater.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

class MakeBuffers {
  public:
    // The smallest buffer, so that small chunks share their buffers.
    static constexpr size_t MIN_BUFFER = 64 * 1024;

    explicit MakeBuffers(size_t budget) : m_budget(budget) {}
    ~MakeBuffers();
    MakeBuffers(const MakeBuffers&) = delete;
    MakeBuffers& operator=(const MakeBuffers&) = delete;

    // Bytes of rows, plain and compressed chunks in flight for `threads` workers.
    static size_t bytesInFlight(int threads, size_t screenChunk);
    // The budget of a make: bytesInFlight(threads, C) + 3 x C.
    static size_t budgetOf(int threads, size_t screenChunk);
    // The size class `need` is rounded up to.
    static size_t classOf(size_t need);

    // A buffer of at least `need` bytes in `out`: a spare one when one of
    // its class or the next fits, else new room within the budget. False
    // when the budget is spent by buffers in use, unless `always`. Throws
    // std::bad_alloc when there is no memory. `out` must be empty.
    bool take(size_t need, ByteBuffer& out, bool always = false);
    // Keeps `b`'s room for a later take; `b` is left empty. Counts as a
    // return, empty or not.
    void giveBack(ByteBuffer& b);
    // Returns so far: buffers given back, and wake() calls.
    size_t returns() const;
    // Waits until returns() differs from `since`.
    void waitForReturn(size_t since);
    // Counts as a return: something a waiter may wait for has happened.
    void wake();
    // Whether the buffers made fit the budget once spare ones are freed.
    bool withinBudget();

    size_t budget() const { return m_budget; }
    // Bytes of every buffer made and not freed, in use or spare.
    size_t held() const;
    // Bytes of the spare buffers.
    size_t spare() const;
    // Buffers made (fresh room) since the pool began.
    size_t made() const;

  private:
    // Frees spare buffers, the smallest first, until `need` more bytes fit. Under m_lock.
    void dropSpare(size_t need);

    mutable std::mutex m_lock;
    std::condition_variable m_returned;
    size_t m_returns = 0;
    const size_t m_budget;
    std::vector<ByteBuffer> m_spare;
    size_t m_held = 0;
    size_t m_made = 0;
};
