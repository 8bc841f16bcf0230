// The make's frame buffers: rows read from the working frame file, plain and
// compressed chunks. One pool for the whole make hands them out of one
// stretch of memory of the budget's size, mapped once per make and kept: a
// buffer given back goes back to it, so its pages are faulted in once a make,
// never once a frame, and the pool's memory never passes the budget.
//
// The budget of a make of T threads, C the largest plain chunk of the screen
// (its key chunk, or a band's largest block chunk):
//     bytesInFlight(T, C) + 3 x C  =  (T + 2) x C / 2 + 3 x C
// so that about T + 2 frames of half a screen each are on their way (rows
// being read and compared, plain chunks of bands being compressed,
// compressed chunks waiting to be written), beside the reference: a key
// frame's rows and the bands laid over it, at most two frames' bytes before
// they are gathered into one picture of C. A key frame being compressed
// holds no rows of its own: it holds a slice of the reference's while the
// reference keeps them, and reads them again from the working frame file a
// slice at a time when it has let them go; it counts with its compressed
// pieces, of their own size. Every thread counts.
//
// Beside the budget, the compressed pieces of key frames have a room of their
// own, keyRoomOf(T, C) = T x C / 2 with more than one thread (none with one):
// a second stretch, whose pieces count in no budget, handed out lowest first
// so that only as much of it is touched as is used at once; the pieces that
// do not fit it come from the stretch of the budget and count there. T key
// frames compressed at once hold up to about T x C of pieces where the
// picture hardly compresses; in the budget they would stop the reading, and
// with it the next key frames, until older ones are written. Pictures that
// compress well leave most of the room untouched.
// A take that must not wait (a worker's compressed pieces or plain chunk, or
// any take when nothing else is in flight) may pass the budget: it is served
// from the stretch when it has room, else from fresh memory of its own, freed
// when given back.
#pragma once

#include "store/Deflater.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

class MakeBuffers {
  public:
    // Chunks of less than this count as this much in flight.
    static constexpr size_t MIN_BUFFER = 64 * 1024;
    // Buffers start on this bound and are sized in its steps.
    static constexpr size_t STEP = 4096;
    // Buffers below this size are small: compressed pieces, most plain chunks.
    static constexpr size_t SMALL = 1 << 20;

    explicit MakeBuffers(size_t budget, size_t keyRoom = 0) : m_budget(budget), m_keyRoom(keyRoom) {}
    ~MakeBuffers();
    MakeBuffers(const MakeBuffers&) = delete;
    MakeBuffers& operator=(const MakeBuffers&) = delete;

    // Bytes of rows, plain and compressed chunks in flight for `threads` workers.
    static size_t bytesInFlight(int threads, size_t screenChunk);
    // The budget of a make: bytesInFlight(threads, C) + 3 x C.
    static size_t budgetOf(int threads, size_t screenChunk);
    // The room of key frames' pieces beside it: T x C / 2, none with one thread.
    static size_t keyRoomOf(int threads, size_t screenChunk);
    // The bytes a buffer of `need` takes: need rounded up to STEP.
    static size_t spanOf(size_t need);

    // A buffer of at least `need` bytes in `out`, from the pool's stretch
    // (mapped at the first take). False when the buffers in use leave no
    // room for it within the budget, or the stretch has no free run of its
    // size, unless `always`. Throws std::bad_alloc when there is no memory.
    // `out` must be empty. A key frame's compressed piece (`keyPiece`, taken
    // `always`) comes from the key room while it has a run of its size.
    bool take(size_t need, ByteBuffer& out, bool always = false, bool keyPiece = false);
    // Gives `b`'s bytes back; `b` is left empty. Counts as a return, empty
    // or not.
    void giveBack(ByteBuffer& b);
    // Returns so far: buffers given back, and wake() calls.
    size_t returns() const;
    // Waits until returns() differs from `since`.
    void waitForReturn(size_t since);
    // Counts as a return: something a waiter may wait for has happened.
    void wake();
    // Whether the buffers in use fit the budget (the key room's aside).
    bool withinBudget() const;

    size_t budget() const { return m_budget; }
    // Bytes of the buffers in use that count in the budget (not the key room's).
    size_t held() const;
    // Bytes of the key room in use.
    size_t keyHeld() const;
    // Bytes of the stretches ever handed out: the most of them touched.
    size_t touched() const;
    // Buffers of fresh memory made outside the stretches since the pool began.
    size_t made() const;

  private:
    // A stretch of memory mapped at its first take and kept, and its free
    // runs, by offset.
    struct Stretch {
        ByteBuffer bytes;
        std::vector<std::pair<size_t, size_t>> free;
        size_t top = 0; // the end of the highest buffer handed out

        // Maps `size` bytes (in STEPs) unless mapped.
        void map(size_t size);
        bool holds(const uint8_t* p) const;
        // A buffer of `span` bytes in `out` from a free run: `lowest`, at the
        // start of the lowest run that holds it; else a large buffer at the
        // start of the smallest run that holds it (the lowest of those), a
        // small one at the end of the highest. False when no run holds it.
        bool carve(size_t span, bool lowest, ByteBuffer& out);
        // Puts [offset, offset + length) back, joined to its free neighbours.
        void putBack(size_t offset, size_t length);
    };

    mutable std::mutex m_lock;
    std::condition_variable m_returned;
    const size_t m_budget, m_keyRoom;
    Stretch m_stretch, m_keys;
    size_t m_held = 0, m_keyHeld = 0, m_made = 0, m_returns = 0;
};
