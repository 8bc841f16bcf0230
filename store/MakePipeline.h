// The make's pipeline: frames are read in order and written in order; in
// between, workers read and pack each frame's rows, find a band's changed
// blocks against the reference rows it was handed and compress the chunk, a
// bounded number of frames and bytes ahead of the one being written. With
// one thread the calling thread does each frame's work inline.
//
// The reference (the picture the player shows) is kept row by row where the
// frames' own rows hold it; a large buffer that keeps only a few rows gives
// them to a patch of their size, and when the rows keep more than two frames'
// bytes alive, they are gathered into one picture.
//
// Memory: at most framesInFlight(T) frames, and the frame buffers of the
// pool (`MakeBuffers`, its budget and its key frames' room stated there), the
// reference's rows and the compressed pieces counted in them; besides the
// pool, per worker (T + 1 of them) a 256 KiB room for compressed bytes, a
// 256 KiB read buffer and a slice of a key frame's rows, the block list and
// zlib's state.
#pragma once

#include "store/Deflater.h"
#include "store/FrameStore.h"
#include "store/MakeBuffers.h"
#include "store/MakeJob.h"
#include "store/MakeTask.h"
#include "store/OutputFileMaker.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class VlmFile;

class MakePipeline {
  public:
    using Result = OutputFileMaker::Result;
    using Rows = MakeJob::Rows;

    MakePipeline(OutputFileMaker& maker, VlmFile& file, int threads, size_t budget, size_t keyRoom);
    ~MakePipeline();
    MakePipeline(const MakePipeline&) = delete;
    MakePipeline& operator=(const MakePipeline&) = delete;

    // Starts the workers, their state made here first; throws std::bad_alloc
    // or std::system_error when one cannot be made or started (the ones
    // started are joined by the destructor).
    void startWorkers();

    // A job for the frame, from the free ones.
    MakeJob* newJob(uint32_t frame);
    // Hands the prepared job to the workers (does its work inline with one thread).
    void submit(MakeJob* job);
    // Writes the oldest frame in flight and frees its buffers.
    Result writeOldest();
    // Writes the older frames that are done while the buffers held pass the budget.
    Result keepWithinBudget();

    // The plain buffer of a job, writing older frames to free room.
    Result buffersFor(MakeJob& job, size_t plainBytes) { return bufferOf(job.plain, plainBytes); }
    // Rows of `bytes` bytes from the pool, given back when the last holder lets go.
    Result newRows(size_t bytes, std::shared_ptr<Rows>& rows);
    // Points the reference rows [from, from + n) at `rows`: row y at
    // first + (y - from) x step.
    void point(size_t from, size_t n, const std::shared_ptr<Rows>& rows, const uint8_t* first,
               ptrdiff_t step);
    // A black reference of h rows of Rp bytes, unless it has that shape.
    Result shapeReference(size_t Rp, int h);
    // Copies the rows the reference keeps of a large buffer, when they are
    // an eighth of it or less, into a patch of their size, so that the
    // buffer goes back to the pool (with more than one thread); then gathers the reference's rows into
    // one picture when they keep too many frames' rows alive.
    Result gatherReference();
    // The reference rows of a band and what holds them, for its job.
    void snapshot(MakeJob& job, size_t from, size_t n);

    MakeBuffers& buffers() { return m_buffers; }
    // What the make has done so far, for the benchmarks.
    MakeFigures figures();

    // Reading.
    FrameStore frames;
    bool packed = false;
    int B = 0;
    size_t R = 0;
    int rawB = 0; // bytes a pixel in the working frame file
    int fd = -1;  // the working frame file, read by the workers
    SRect refRect{0, 0, 0, 0};
    int W = 0, H = 0;
    // Writing.
    int32_t lastPalette = -1;
    uint32_t background = 0;
    std::FILE* sound = nullptr;
    std::deque<MakeJob*> inFlight;
    // The calling thread's stream: it codes the object chunks, and the frames
    // with one thread.
    Deflater deflater;

  private:
    struct Gather;
    class Pieces;
    class ChunkInput;
    // What a worker keeps from task to task.
    struct Worker {
        Deflater deflater;
        ByteBuffer room;
        std::vector<uint8_t> raw, slice;
        std::vector<uint16_t> list;
        std::vector<uint8_t> marked;
    };

    // Bytes of the working frame file read at a time.
    static constexpr size_t READ_PIECE = 256 * 1024;
    // A worker's room for compressed bytes before they go to their pieces.
    static constexpr size_t ROOM = 256 * 1024;
    // Buffers of rows from this size on give their few rows up to a patch.
    static constexpr size_t PATCHED = 256 * 1024;

    void workerLoop(Worker& w);
    // The worker's tasks, each with the lock held on entry and on return;
    // none lets an exception out: it fails the job instead.
    void readTask(std::unique_lock<std::mutex>& g, Worker& w);
    void gatherTask(std::unique_lock<std::mutex>& g, size_t at);
    void buildTask(std::unique_lock<std::mutex>& g, Worker& w, size_t at);
    void compressTask(std::unique_lock<std::mutex>& g, Worker& w, bool key);
    Result patchReference();
    // Copies on a worker once the rows it copies are read (inline with one thread).
    void queueGather(std::unique_ptr<Gather> gather);
    // The states of the waiting jobs, for nextMakeTask. Under m_lock.
    const MakeQueues& queues();
    // Compresses the job's plain chunk, a key frame's read a slice at a time
    // where the reference no longer holds its rows, into the thread's room,
    // which keeps only the compressed bytes, in pieces of their size.
    bool compress(MakeJob& job, Deflater& d, ByteBuffer& room, std::vector<uint8_t>& raw,
                  std::vector<uint8_t>& slice);
    void recycle(MakeJob* job);
    // False when the pipeline broke before the job was done.
    bool waitFor(MakeJob* job);
    Result bufferOf(ByteBuffer& out, size_t bytes);
    bool oldestDone();
    // Reads the job's rows from the working frame file and packs them into
    // its own rows (a key frame's bottom-up). Runs on a worker.
    bool readRows(MakeJob& job, std::vector<uint8_t>& raw);
    // Rows [first, first + n) of the job's data into `raw`; the failure in the job.
    bool readPiece(MakeJob& job, std::vector<uint8_t>& raw, size_t first, size_t n);
    static size_t rowsAPiece(const MakeJob& job);
    void read(MakeJob& job, std::vector<uint8_t>& raw);
    bool build(MakeJob& job, std::vector<uint16_t>& list, std::vector<uint8_t>& marked);

    OutputFileMaker& m_maker;
    VlmFile& m_file;
    const int m_threads;
    MakeBuffers m_buffers;
    // The reference picture, row by row where the frames' own rows hold it,
    // and the rows held by each holder; black before the first key frame.
    std::vector<const uint8_t*> m_refRows;
    std::vector<Rows*> m_refHolder;
    std::vector<std::pair<std::shared_ptr<Rows>, size_t>> m_holders;
    size_t m_heldByReference = 0, m_refRowBytes = 0;

    std::vector<std::unique_ptr<MakeJob>> m_jobs, m_freeJobs;
    // Inline work with one thread.
    ByteBuffer m_output;
    std::vector<uint8_t> m_rawScratch, m_slice;
    std::vector<uint16_t> m_blocks;
    std::vector<uint8_t> m_marked;
    // The workers and the jobs they wait for: to read, to gather, to lay
    // out, to compress.
    std::mutex m_lock;
    std::condition_variable m_work, m_finished;
    std::deque<MakeJob*> m_reads, m_builds, m_queue;
    // Key frames in frame order, from their submission to their compression:
    // the oldest goes first once it is built, so that the frames written
    // next are the ones done first, and compressed frames ahead of an
    // unfinished older one do not hold the budget.
    std::deque<MakeJob*> m_keyOrder;
    std::deque<std::unique_ptr<Gather>> m_gathers;
    MakeQueues m_queues;
    int m_keysCompressing = 0;
    bool m_stop = false;
    bool m_broken = false; // a worker's queues found no memory
    MakeFigures m_figures;
    std::atomic<size_t> m_reread{0};
    std::vector<std::unique_ptr<Worker>> m_workerState;
    std::vector<std::thread> m_workers;
};
