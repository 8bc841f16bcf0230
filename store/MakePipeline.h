// The make's pipeline: frames are read in order and written in order; in
// between, workers read and pack each frame's rows, find a band's changed
// blocks against the reference rows it was handed and compress the chunk, a
// bounded number of frames and bytes ahead of the one being written. With
// one thread the calling thread does each frame's work inline.
//
// The reference (the picture the player shows) is kept row by row where the
// frames' own rows hold it; when those rows keep more than three frames'
// bytes alive, they are gathered into one picture.
//
// Memory: at most framesInFlight(T) frames, and the frame buffers of the
// pool (`MakeBuffers`, its budget stated there), the reference's rows
// counted in it; besides the pool, per worker one compressed chunk of at
// most compressBound(C) (touched only as far as the chunk goes), a 256 KiB
// read buffer, the block list and zlib's state.
#pragma once

#include "store/Deflater.h"
#include "store/FrameStore.h"
#include "store/MakeBuffers.h"
#include "store/MakeJob.h"
#include "store/MakeTask.h"
#include "store/OutputFileMaker.h"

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

    MakePipeline(OutputFileMaker& maker, VlmFile& file, int threads, size_t budget);
    ~MakePipeline();
    MakePipeline(const MakePipeline&) = delete;
    MakePipeline& operator=(const MakePipeline&) = delete;

    void startWorkers();

    // A job for the frame, from the free ones.
    MakeJob* newJob(uint32_t frame);
    // Hands the prepared job to the workers (does its work inline with one thread).
    void submit(MakeJob* job);
    // Writes the oldest frame in flight and frees its buffers.
    Result writeOldest();
    // Writes older frames until the buffers held fit the budget again.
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
    // Gathers the reference's rows into one picture when they keep too many
    // frames' rows alive.
    Result gatherReference();
    // The reference rows of a band and what holds them, for its job.
    void snapshot(MakeJob& job, size_t from, size_t n);

    MakeBuffers& buffers() { return m_buffers; }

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

    void workerLoop();
    // The states of the waiting jobs, for nextMakeTask. Under m_lock.
    const MakeQueues& queues();
    // Compresses into the thread's own output room, then keeps only the
    // compressed bytes, in a buffer of their size.
    bool compress(MakeJob& job, Deflater& d, ByteBuffer& out);
    void recycle(MakeJob* job);
    void waitFor(MakeJob* job);
    Result bufferOf(ByteBuffer& out, size_t bytes);
    // Reads the job's rows from the working frame file and packs them into
    // its own rows (a key frame's bottom-up). Runs on a worker.
    bool readRows(MakeJob& job, std::vector<uint8_t>& raw);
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
    std::vector<uint8_t> m_rawScratch;
    std::vector<uint16_t> m_blocks;
    std::vector<uint8_t> m_marked;
    // The workers and the jobs they wait for: to read, to gather, to lay
    // out, to compress.
    std::mutex m_lock;
    std::condition_variable m_work, m_finished;
    std::deque<MakeJob*> m_reads, m_builds, m_queue;
    std::deque<std::unique_ptr<Gather>> m_gathers;
    MakeQueues m_queues;
    bool m_stop = false;
    std::vector<std::thread> m_workers;
};
