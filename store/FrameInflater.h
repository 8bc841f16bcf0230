// Reading chunks for the import: the frames' video chunks are read and
// inflated, each on its own, on a few threads beside the frame thread
// (inline when the machine has one core). A frame waits in its slot,
// inflated, until the frame thread has written it.
//
// Memory, bounded whatever the file claims: a chunk is read a piece at a
// time into its thread's PIECE bytes, never whole, and one longer than
// compressBound(maxPlain) is refused unread. A plain chunk goes into its
// slot's small buffer (AHEAD slots of min(SMALL, maxPlain) bytes, touched
// only as far as their chunks reach); a key frame's, or one whose chunk is
// longer than a slot, into one of LARGE buffers of maxPlain bytes, and the
// frame next in turn can always have one. In all, at most
//   AHEAD * min(SMALL, maxPlain) + LARGE * maxPlain + (THREADS + 1) * PIECE
// bytes, all kept from the first frame to the last; with 1920x1080 at 3
// bytes a pixel (maxPlain about 6.2 MB) about 32 + 31 + 1.25 MB reserved, of
// which key frames touch the large buffers and small bands a few slots.
#pragma once

#include "store/Deflater.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class VlmFile;

// One frame between its reading and its writing: its palette, read in order
// on the frame thread, and the plain chunk a thread inflates its video chunk to.
struct InflatedFrame {
    uint32_t frame = 0;
    int code = 0; // the import's code of a failure, reported at the frame's turn
    // Texts of a failure: literals, so that noting one allocates nothing.
    const char* message = "";
    const char* what = "";
    int32_t palette = 0;
    bool whole = false;             // a key frame: its plain chunk goes straight to a large buffer
    ByteBuffer small;               // the plain chunk when it is small
    int large = -1;                 // else the large buffer that holds it
    const uint8_t* plain = nullptr; // the plain chunk, in one of them
    size_t plainLength = 0;
    bool done = false; // under the inflater's lock

    void reset(uint32_t n);
    void fail(int c, const char* m, const char* w) {
        code = c;
        message = m;
        what = w;
    }
};

class FrameInflater {
  public:
    // Frames read ahead of the one being written, at most.
    static constexpr uint32_t AHEAD = 32;
    // Threads that inflate, at most.
    static constexpr unsigned THREADS = 4;
    // A slot's own buffer; larger plain chunks take a large buffer.
    static constexpr size_t SMALL = 1 << 20;
    static constexpr int LARGE = int(THREADS) + 1;
    // The piece a thread reads a chunk by.
    static constexpr size_t PIECE = 256 << 10;

    // `maxPlain`: the longest plain chunk a frame of the screen has.
    FrameInflater(const VlmFile& file, size_t maxPlain);
    ~FrameInflater();
    FrameInflater(const FrameInflater&) = delete;
    FrameInflater& operator=(const FrameInflater&) = delete;

    // Reserves the buffers and starts `threads` threads, at most THREADS
    // (the default: one fewer than the cores); throws on failure.
    void start();
    void start(unsigned threads);

    InflatedFrame& slot(uint32_t frame) { return m_slots[frame % AHEAD]; }
    // Hands a frame read into its slot to the threads.
    void submit(InflatedFrame& f);
    // Waits until frame n of its slot is inflated; false when it was never read.
    bool waitFor(InflatedFrame& f, uint32_t n);
    // The frame is written: its large buffer is free, the next frame's turn.
    void written(InflatedFrame& f);

    // The longest video chunk read.
    size_t maxChunk() const { return m_maxChunk; }

  private:
    struct ChunkReader;
    void run();
    int takeLarge(uint32_t n);
    void inflateOrFail(InflatedFrame& f, ChunkReader& reader);
    // The steps of a frame's chunk; each false once the frame has failed.
    void inflate(InflatedFrame& f, ChunkReader& reader);
    bool startChunk(InflatedFrame& f, ChunkReader& reader, uint32_t size);
    bool placePlain(InflatedFrame& f, ChunkReader& reader, uint32_t size);
    bool moveToLarge(InflatedFrame& f, ChunkReader& reader);
    bool inflateChunk(InflatedFrame& f, ChunkReader& reader);
    void checkSum(InflatedFrame& f, ChunkReader& reader);

    const VlmFile& m_file;
    size_t m_maxPlain, m_maxChunk, m_small;
    InflatedFrame m_slots[AHEAD];
    ByteBuffer m_large[LARGE];
    std::unique_ptr<ChunkReader> m_inline;
    std::mutex m_lock;
    std::condition_variable m_work, m_finished, m_returned;
    std::deque<InflatedFrame*> m_queue;
    std::vector<int> m_free; // large buffers not in use
    uint32_t m_turn = 0;     // the frame being written next
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};
