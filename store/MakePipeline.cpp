#include "store/MakePipeline.h"
#include "store/Diagnostics.h"

#include "store/RegularFile.h"
#include "store/VideoBlocks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <system_error>
#include <unistd.h>

// The reference's rows gathered into one picture on a worker, once the rows
// it copies are read; later frames compare against the picture when it is ready.
struct MakePipeline::Gather {
    std::shared_ptr<Rows> whole;
    std::vector<const uint8_t*> rows;           // the reference's rows before the gather
    std::vector<std::shared_ptr<Rows>> holders; // what holds them
    size_t rowBytes = 0;

    void copy() {
        uint8_t* to = whole->bytes.data();
        for (size_t y = 0; y < rows.size(); ++y)
            std::memcpy(to + y * rowBytes, rows[y], rowBytes);
    }
};

// Compressed bytes go into the worker's room, and from it, a room at a
// time, into pieces from the pool of the bytes' size.
class MakePipeline::Pieces : public DeflateOutput {
  public:
    Pieces(MakeBuffers& pool, ByteBuffer& room, MakeJob& job) : m_pool(pool), m_room(room), m_job(job) {}
    bool more(uint8_t*& at, size_t& size) override {
        if (m_given)
            keep(m_room.capacity());
        m_given = true;
        at = m_room.data();
        size = m_room.capacity();
        return true;
    }
    void end(size_t unused) override {
        if (m_given)
            keep(m_room.capacity() - unused);
    }

  private:
    void keep(size_t n) {
        if (n == 0)
            return;
        ByteBuffer b;
        m_pool.take(n, b, true, m_job.kind == MakeJob::Kind::Key);
        std::memcpy(b.data(), m_room.data(), n);
        m_job.packed.push_back(std::move(b));
        m_job.packedLengths.push_back(n);
    }

    MakeBuffers& m_pool;
    ByteBuffer& m_room;
    MakeJob& m_job;
    bool m_given = false;
};

// The plain chunk of a frame: a band's whole, or a key frame's rows
// bottom-up, then its trailer. A key frame's rows come a slice at a time from
// the reference while it holds them, else from the working frame file: the
// compression holds a slice of them at most, never the whole picture, so
// that a key frame being compressed holds only zlib's state and its pieces.
class MakePipeline::ChunkInput : public DeflateInput {
  public:
    ChunkInput(MakePipeline& pipe, MakeJob& job, std::vector<uint8_t>& raw, std::vector<uint8_t>& slice)
        : m_pipe(pipe), m_job(job), m_raw(raw), m_slice(slice) {
        if (job.kind != MakeJob::Kind::Key)
            return;
        video::writeTrailer(m_trailer, video::Trailer{int16_t(job.band.left), int16_t(job.band.right),
                                                      int16_t(job.band.top), int16_t(job.band.bottom), 0});
    }
    const uint8_t* next(size_t& length) override {
        const MakeJob& job = m_job;
        if (job.kind != MakeJob::Kind::Key) {
            length = job.plainLength;
            return m_done++ == 0 && length > 0 ? job.plain.data() : nullptr;
        }
        // The slice given last is done with.
        m_held.reset();
        if (m_done < job.rows) {
            // Rows [m_done, m_done + n) of the chunk: the picture's rows
            // [top, top + n), the last first.
            const size_t n = std::min(m_pipe.rowsAPiece(job), job.rows - m_done);
            const size_t top = job.rows - m_done - n;
            length = n * job.packedRow;
            m_held = job.own ? job.own : job.keyRows.lock();
            if (m_held) {
                const uint8_t* at = m_held->bytes.data() + m_done * job.packedRow;
                m_done += n;
                return at;
            }
            if (!m_pipe.readPiece(m_job, m_raw, top, n))
                throw ReadFailed();
            m_slice.resize(length);
            for (size_t j = 0; j < n; ++j)
                video::copyPixels(m_slice.data() + (n - 1 - j) * job.packedRow, m_raw.data() + j * job.rawRow,
                                  job.rawRow / size_t(m_pipe.rawB), m_pipe.rawB, m_pipe.B);
            m_done += n;
            ++m_pipe.m_reread;
            return m_slice.data();
        }
        if (m_done == job.rows) {
            ++m_done;
            length = video::TRAILER_SIZE;
            return m_trailer;
        }
        return nullptr;
    }
    struct ReadFailed {};

  private:
    MakePipeline& m_pipe;
    MakeJob& m_job;
    std::vector<uint8_t>& m_raw;
    std::vector<uint8_t>& m_slice;
    // The key frame's rows while a slice of them is being compressed.
    std::shared_ptr<Rows> m_held;
    uint8_t m_trailer[video::TRAILER_SIZE];
    size_t m_done = 0;
};

namespace {

bool allReadyRows(const std::vector<std::shared_ptr<MakeJob::Rows>>& list) {
    for (const auto& h : list)
        if (!h->ready)
            return false;
    return true;
}

} // namespace

MakePipeline::MakePipeline(OutputFileMaker& maker, VlmFile& file, int threads, size_t budget, size_t keyRoom)
    : m_maker(maker), m_file(file), m_threads(threads), m_buffers(budget, keyRoom) {}

MakePipeline::~MakePipeline() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_stop = true;
    }
    m_work.notify_all();
    for (auto& t : m_workers)
        t.join();
    // Rows still held give their buffers back before the pool goes.
    m_gathers.clear();
    m_jobs.clear();
    m_freeJobs.clear();
    m_holders.clear();
    if (fd >= 0)
        ::close(fd);
}

void MakePipeline::startWorkers() {
    if (m_threads <= 1)
        return;
    // One more than the threads: it reads while the others compress key frames.
    const size_t n = size_t(m_threads) + 1;
    m_workerState.reserve(n);
    m_workers.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        m_workerState.push_back(std::make_unique<Worker>());
        Worker& w = *m_workerState.back();
        if (!w.deflater.ready())
            throw std::bad_alloc();
        w.room.reserve(ROOM);
    }
    for (const std::unique_ptr<Worker>& w : m_workerState)
        m_workers.emplace_back([this, &w = *w] { workerLoop(w); });
}

const MakeQueues& MakePipeline::queues() {
    m_queues.readWaiting = !m_reads.empty();
    m_queues.gatherReady.resize(m_gathers.size());
    for (size_t k = 0; k < m_gathers.size(); ++k)
        m_queues.gatherReady[k] = allReadyRows(m_gathers[k]->holders);
    m_queues.buildReady.resize(m_builds.size());
    for (size_t k = 0; k < m_builds.size(); ++k)
        m_queues.buildReady[k] = allReadyRows(m_builds[k]->holders);
    m_queues.compressWaiting = !m_queue.empty();
    m_queues.keysBuilt.resize(m_keyOrder.size());
    for (size_t k = 0; k < m_keyOrder.size(); ++k)
        m_queues.keysBuilt[k] = m_keyOrder[k]->built;
    m_queues.keySlot = m_keysCompressing < m_threads;
    return m_queues;
}

namespace {

// The job's failure for the exception being handled: no memory, or a thread
// or other resource of the system that could not be had; else none of its own
// (the frame fails as one that could not be made).
OutputFileMaker::Result caughtFailure() noexcept {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return OutputFileMaker::MAKE_NO_MEMORY;
    } catch (const std::system_error&) {
        return OutputFileMaker::MAKE_NO_MEMORY;
    } catch (...) {
        return OutputFileMaker::MAKE_OK;
    }
}

} // namespace

// The queues are only changed under the lock; the tasks run with it
// released and fail their jobs on an exception. Should the queues' own
// growth find no memory, the pipeline is broken: the workers stop, the
// writing stops waiting for their jobs and the make fails.
void MakePipeline::workerLoop(Worker& w) {
    std::unique_lock<std::mutex> g(m_lock);
    try {
        for (;;) {
            MakeTaskChoice next;
            m_work.wait(g, [&] {
                return m_stop || m_broken || (next = nextMakeTask(queues())).task != MakeTask::None;
            });
            if (m_stop || m_broken)
                return;
            switch (next.task) {
            case MakeTask::Read:
                readTask(g, w);
                break;
            case MakeTask::Gather:
                gatherTask(g, next.at);
                break;
            case MakeTask::Build:
                buildTask(g, w, next.at);
                break;
            default:
                compressTask(g, w, next.task == MakeTask::CompressKey);
                break;
            }
        }
    } catch (...) {
        if (!g.owns_lock())
            g.lock();
        m_broken = true;
        m_work.notify_all();
        m_finished.notify_all();
        m_buffers.wake();
    }
}

void MakePipeline::readTask(std::unique_lock<std::mutex>& g, Worker& w) {
    MakeJob* job = m_reads.front();
    m_reads.pop_front();
    g.unlock();
    try {
        read(*job, w.raw);
    } catch (...) {
        job->failure = caughtFailure();
        job->read = false;
    }
    g.lock();
    if (job->own)
        job->own->ready = true;
    if (job->kind == MakeJob::Kind::Key) {
        // The reference holds the rows as long as it needs them.
        job->keyRows = job->own;
        job->own.reset();
    }
    m_builds.push_back(job);
    m_work.notify_all();
}

void MakePipeline::gatherTask(std::unique_lock<std::mutex>& g, size_t at) {
    std::unique_ptr<Gather> gather = std::move(m_gathers[at]);
    m_gathers.erase(m_gathers.begin() + long(at));
    g.unlock();
    gather->copy();
    g.lock();
    gather->whole->ready = true;
    m_work.notify_all();
    g.unlock();
    gather.reset(); // the rows it copied may go back to the pool
    g.lock();
}

void MakePipeline::buildTask(std::unique_lock<std::mutex>& g, Worker& w, size_t at) {
    MakeJob* job = m_builds[at];
    m_builds.erase(m_builds.begin() + long(at));
    g.unlock();
    bool built = false;
    try {
        built = build(*job, w.list, w.marked);
    } catch (...) {
        job->failure = caughtFailure();
    }
    if (!built) {
        job->own.reset();
        job->holders.clear();
    }
    g.lock();
    if (built && job->kind != MakeJob::Kind::Key) {
        m_queue.push_back(job);
        return;
    }
    if (job->kind == MakeJob::Kind::Key) {
        // Key frames are compressed in their order: this one may let the
        // ones built after it go too.
        if (built) {
            job->built = true;
            m_work.notify_all();
            return;
        }
        m_keyOrder.erase(std::find(m_keyOrder.begin(), m_keyOrder.end(), job));
        m_work.notify_all();
    }
    job->ok = false;
    job->done = true;
    m_finished.notify_all();
    m_buffers.wake();
}

void MakePipeline::compressTask(std::unique_lock<std::mutex>& g, Worker& w, bool key) {
    std::deque<MakeJob*>& from = key ? m_keyOrder : m_queue;
    MakeJob* job = from.front();
    from.pop_front();
    m_keysCompressing += key ? 1 : 0;
    m_figures.keysAtOnce = std::max(m_figures.keysAtOnce, size_t(m_keysCompressing));
    g.unlock();
    const bool ok = compress(*job, w.deflater, w.room, w.raw, w.slice);
    job->own.reset(); // its rows stay while the reference or a later band holds them
    g.lock();
    m_keysCompressing -= key ? 1 : 0;
    if (key)
        m_work.notify_all();
    job->ok = ok;
    job->done = true;
    m_finished.notify_all();
    m_buffers.wake();
}

// No memory for the compressed bytes fails the frame; so does any other
// exception of the compression, which runs on a worker.
bool MakePipeline::compress(MakeJob& job, Deflater& d, ByteBuffer& room, std::vector<uint8_t>& raw,
                            std::vector<uint8_t>& slice) {
    try {
        room.reserve(ROOM);
        ChunkInput in(*this, job, raw, slice);
        Pieces out(m_buffers, room, job);
        size_t written = 0;
        const bool ok = m_maker.compressFrame(job.frame, d, in, out, written);
        // The plain chunk is done with: its room goes to the frames read next.
        m_buffers.giveBack(job.plain);
        return ok;
    } catch (const ChunkInput::ReadFailed&) {
        job.failure = OutputFileMaker::MAKE_FRAME_UNREADABLE;
        return false;
    } catch (...) {
        job.failure = caughtFailure();
        return false;
    }
}

MakeJob* MakePipeline::newJob(uint32_t frame) {
    if (m_freeJobs.empty())
        m_freeJobs.push_back(std::make_unique<MakeJob>());
    std::unique_ptr<MakeJob> j = std::move(m_freeJobs.back());
    m_freeJobs.pop_back();
    j->reset(frame);
    MakeJob* raw = j.get();
    m_jobs.push_back(std::move(j));
    return raw;
}

void MakePipeline::recycle(MakeJob* job) {
    job->own.reset();
    job->holders.clear();
    m_buffers.giveBack(job->plain);
    for (ByteBuffer& b : job->packed)
        m_buffers.giveBack(b);
    job->packed.clear();
    for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it)
        if (it->get() == job) {
            m_freeJobs.push_back(std::move(*it));
            m_jobs.erase(it);
            return;
        }
}

void MakePipeline::submit(MakeJob* job) {
    if (m_threads <= 1) {
        read(*job, m_rawScratch);
        if (job->own)
            job->own->ready = true;
        job->ok =
            build(*job, m_blocks, m_marked) && compress(*job, deflater, m_output, m_rawScratch, m_slice);
        job->own.reset();
        job->done = true;
        return;
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_reads.push_back(job);
        if (job->kind == MakeJob::Kind::Key)
            m_keyOrder.push_back(job);
    }
    m_work.notify_one();
}

bool MakePipeline::waitFor(MakeJob* job) {
    std::unique_lock<std::mutex> g(m_lock);
    m_figures.writerWaits += job->done ? 0 : 1;
    m_finished.wait(g, [this, job] { return job->done || m_broken; });
    return job->done;
}

MakePipeline::Result MakePipeline::writeOldest() {
    MakeJob* job = inFlight.front();
    if (!waitFor(job))
        return m_maker.noMemory(nullptr);
    const Result r = m_maker.writeFrame(m_file, *this, *job);
    inFlight.pop_front();
    recycle(job);
    return r;
}

bool MakePipeline::oldestDone() {
    std::lock_guard<std::mutex> g(m_lock);
    return inFlight.front()->done || m_broken;
}

// Memory comes back as the workers go on: rows the reference and the bands
// let go, plain chunks compressed, pieces written. Frames are written as
// soon as they are done; otherwise the reading waits for the next buffer
// given back or job done, not for the oldest frame, which may be a key frame
// in a long compression while the workers free room behind it.
MakePipeline::Result MakePipeline::bufferOf(ByteBuffer& out, size_t bytes) {
    for (;;) {
        const size_t since = m_buffers.returns();
        if (m_buffers.take(bytes, out, inFlight.empty()))
            return OutputFileMaker::MAKE_OK;
        if (oldestDone()) {
            ++m_figures.budgetWrites;
            const Result r = writeOldest();
            if (r != OutputFileMaker::MAKE_OK)
                return r;
            continue;
        }
        ++m_figures.budgetWaits;
        m_buffers.waitForReturn(since);
    }
}

MakePipeline::Result MakePipeline::newRows(size_t bytes, std::shared_ptr<Rows>& rows) {
    ByteBuffer b;
    const Result r = bufferOf(b, bytes);
    if (r != OutputFileMaker::MAKE_OK)
        return r;
    Rows* raw = new Rows;
    raw->bytes = std::move(b);
    raw->size = bytes;
    rows = std::shared_ptr<Rows>(raw, [this](Rows* d) {
        m_buffers.giveBack(d->bytes);
        delete d;
    });
    return OutputFileMaker::MAKE_OK;
}

void MakePipeline::point(size_t from, size_t n, const std::shared_ptr<Rows>& rows, const uint8_t* first,
                         ptrdiff_t step) {
    size_t mine = m_holders.size();
    for (size_t k = 0; k < m_holders.size(); ++k)
        if (m_holders[k].first == rows)
            mine = k;
    if (mine == m_holders.size()) {
        m_holders.emplace_back(rows, 0);
        m_heldByReference += rows->size;
    }
    size_t k = 0;
    for (size_t y = from; y < from + n; ++y) {
        Rows* old = m_refHolder[y];
        if (old && (k >= m_holders.size() || m_holders[k].first.get() != old))
            for (k = 0; m_holders[k].first.get() != old; ++k) {
            }
        if (old)
            --m_holders[k].second;
        m_refHolder[y] = rows.get();
        m_refRows[y] = first + ptrdiff_t(y - from) * step;
    }
    m_holders[mine].second += n;
    for (size_t j = m_holders.size(); j-- > 0;)
        if (m_holders[j].second == 0) {
            m_heldByReference -= m_holders[j].first->size;
            m_holders.erase(m_holders.begin() + long(j));
        }
}

MakePipeline::Result MakePipeline::shapeReference(size_t Rp, int h) {
    if (m_refRows.size() == size_t(h) && m_refRowBytes == Rp)
        return OutputFileMaker::MAKE_OK;
    std::shared_ptr<Rows> black;
    if (const Result r = newRows(Rp, black); r != OutputFileMaker::MAKE_OK)
        return r;
    std::memset(black->bytes.data(), 0, Rp);
    black->ready = true;
    m_holders.clear();
    m_heldByReference = 0;
    m_refRows.assign(size_t(h), nullptr);
    m_refHolder.assign(size_t(h), nullptr);
    m_refRowBytes = Rp;
    point(0, size_t(h), black, black->bytes.data(), 0);
    return OutputFileMaker::MAKE_OK;
}

// The reference points at the picture at once, and a worker fills it once the
// rows it copies are read (inline with one thread).
MakePipeline::Result MakePipeline::patchReference() {
    std::vector<std::shared_ptr<Rows>> thin;
    for (const auto& h : m_holders)
        if (h.first->size >= PATCHED && h.second * m_refRowBytes * 8 <= h.first->size)
            thin.push_back(h.first);
    for (const std::shared_ptr<Rows>& holder : thin) {
        auto gather = std::make_unique<Gather>();
        std::vector<size_t> at;
        for (size_t y = 0; y < m_refRows.size(); ++y)
            if (m_refHolder[y] == holder.get()) {
                at.push_back(y);
                gather->rows.push_back(m_refRows[y]);
            }
        if (const Result r = newRows(at.size() * m_refRowBytes, gather->whole); r != OutputFileMaker::MAKE_OK)
            return r;
        gather->rowBytes = m_refRowBytes;
        gather->holders.push_back(holder);
        for (size_t k = 0; k < at.size(); ++k)
            point(at[k], 1, gather->whole, gather->whole->bytes.data() + k * m_refRowBytes, 0);
        queueGather(std::move(gather));
    }
    return OutputFileMaker::MAKE_OK;
}

void MakePipeline::queueGather(std::unique_ptr<Gather> gather) {
    if (m_threads <= 1) {
        gather->copy();
        gather->whole->ready = true;
        return;
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_gathers.push_back(std::move(gather));
    }
    m_work.notify_all();
}

MakePipeline::Result MakePipeline::gatherReference() {
    // With one thread no frame is read ahead: patches would only fault in
    // fresh pages.
    if (m_threads > 1)
        if (const Result r = patchReference(); r != OutputFileMaker::MAKE_OK)
            return r;
    const size_t frameBytes = m_refRowBytes * m_refRows.size();
    if (m_heldByReference <= 2 * frameBytes || m_holders.size() < 2)
        return OutputFileMaker::MAKE_OK;
    auto gather = std::make_unique<Gather>();
    if (const Result r = newRows(frameBytes, gather->whole); r != OutputFileMaker::MAKE_OK)
        return r;
    gather->rows = m_refRows;
    gather->rowBytes = m_refRowBytes;
    for (const auto& h : m_holders)
        gather->holders.push_back(h.first);
    point(0, m_refRows.size(), gather->whole, gather->whole->bytes.data(), ptrdiff_t(m_refRowBytes));
    queueGather(std::move(gather));
    return OutputFileMaker::MAKE_OK;
}

void MakePipeline::snapshot(MakeJob& job, size_t from, size_t n) {
    job.reference.assign(m_refRows.begin() + long(from), m_refRows.begin() + long(from + n));
    job.holders.clear();
    for (const auto& h : m_holders)
        for (size_t y = from; y < from + n; ++y)
            if (m_refHolder[y] == h.first.get()) {
                job.holders.push_back(h.first);
                break;
            }
}

size_t MakePipeline::rowsAPiece(const MakeJob& job) {
    return std::max<size_t>(1, READ_PIECE / std::max<size_t>(job.rawRow, 1));
}

bool MakePipeline::readPiece(MakeJob& job, std::vector<uint8_t>& raw, size_t first, size_t n) {
    const size_t bytes = n * job.rawRow;
    raw.resize(std::max(raw.size(), bytes));
    errno = 0;
    if (regularfile::readAt(fd, raw.data(), bytes, off_t(job.offset + int64_t(first * job.rawRow))))
        return true;
    const std::string why = errno != 0 ? std::strerror(errno) : "the record is cut short";
    job.failure = OutputFileMaker::MAKE_FRAME_UNREADABLE;
    job.message = "getFrame () failed: getFrame fread data: " + why;
    job.cause = m_maker.workingCause("getFrame fread data: " + why);
    return false;
}

bool MakePipeline::readRows(MakeJob& job, std::vector<uint8_t>& raw) {
    const size_t perPiece = rowsAPiece(job);
    const bool bottomUp = job.kind == MakeJob::Kind::Key;
    uint8_t* own = job.own->bytes.data();
    for (size_t r = 0; r < job.rows; r += perPiece) {
        const size_t n = std::min(perPiece, job.rows - r);
        if (!readPiece(job, raw, r, n))
            return false;
        for (size_t j = 0; j < n; ++j) {
            const size_t row = r + j;
            uint8_t* to = own + (bottomUp ? job.rows - 1 - row : row) * job.packedRow;
            video::copyPixels(to, raw.data() + j * job.rawRow, job.rawRow / size_t(rawB), rawB, B);
        }
    }
    return true;
}

// The worker's first part: the job's rows read and packed, ready for the
// later bands that compare against them.
void MakePipeline::read(MakeJob& job, std::vector<uint8_t>& raw) {
    if (job.kind == MakeJob::Kind::Done)
        return;
    job.read = readRows(job, raw);
}

// Its second part, before compression: the plain chunk. A key frame's is its
// own rows with the trailer, a band's its changed blocks against the
// reference rows it was given.
bool MakePipeline::build(MakeJob& job, std::vector<uint16_t>& list, std::vector<uint8_t>& marked) {
    if (job.kind == MakeJob::Kind::Done)
        return true;
    if (!job.read)
        return false;
    if (job.kind == MakeJob::Kind::Key) {
        // Its rows, then the trailer, as the compression reads them.
        job.plainLength = job.rows * job.packedRow + video::TRAILER_SIZE;
        return true;
    }
    const uint8_t* rows = job.own->bytes.data();
    const video::BlockGeometry& g = job.g;
    if (job.kind == MakeJob::Kind::BandKey) {
        job.plainLength = video::keyChunkInto(job.plain.data(), rows, g.width(), g.height(), g.rowBytes,
                                              g.bytesPerPixel, job.band);
        return true;
    }
    // The rows it compares against are ready: the workers take a band only
    // then, and with one thread they were read before.
    video::changedBlocks(job.reference.data(), rows, g, list, marked);
    m_buffers.take(video::deltaChunkSize(list.size(), g), job.plain, true);
    job.plainLength = video::deltaChunkInto(job.plain.data(), list, rows, g);
    job.holders.clear();
    job.reference.clear();
    job.own.reset(); // its rows stay while the reference or a later band holds them
    return true;
}

MakePipeline::Result MakePipeline::keepWithinBudget() {
    while (!inFlight.empty() && !m_buffers.withinBudget() && oldestDone()) {
        ++m_figures.budgetWrites;
        const Result r = writeOldest();
        if (r != OutputFileMaker::MAKE_OK)
            return r;
    }
    return OutputFileMaker::MAKE_OK;
}

MakeFigures MakePipeline::figures() {
    std::lock_guard<std::mutex> g(m_lock);
    MakeFigures f = m_figures;
    f.keyRowsReread = m_reread;
    f.buffersMade = m_buffers.made();
    return f;
}
