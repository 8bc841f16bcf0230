#include "store/MakePipeline.h"
#include "store/Diagnostics.h"

#include "store/RegularFile.h"
#include "store/VideoBlocks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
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

namespace {

bool allReadyRows(const std::vector<std::shared_ptr<MakeJob::Rows>>& list) {
    for (const auto& h : list)
        if (!h->ready)
            return false;
    return true;
}

} // namespace

MakePipeline::MakePipeline(OutputFileMaker& maker, VlmFile& file, int threads, size_t budget)
    : m_maker(maker), m_file(file), m_threads(threads), m_buffers(budget) {}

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
    for (int n = 0; n < m_threads; ++n)
        m_workers.emplace_back([this] { workerLoop(); });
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
    return m_queues;
}

void MakePipeline::workerLoop() {
    Deflater own;
    ByteBuffer out;
    std::vector<uint8_t> raw;
    std::vector<uint16_t> list;
    std::vector<uint8_t> marked;
    std::unique_lock<std::mutex> g(m_lock);
    for (;;) {
        MakeTaskChoice next;
        m_work.wait(g, [&] { return m_stop || (next = nextMakeTask(queues())).task != MakeTask::None; });
        if (m_stop)
            return;
        const size_t at = next.at;
        if (next.task == MakeTask::Read) {
            MakeJob* job = m_reads.front();
            m_reads.pop_front();
            g.unlock();
            read(*job, raw);
            g.lock();
            if (job->own)
                job->own->ready = true;
            m_builds.push_back(job);
            m_work.notify_all();
            continue;
        }
        if (next.task == MakeTask::Gather) {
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
            continue;
        }
        if (next.task == MakeTask::Build) {
            MakeJob* job = m_builds[at];
            m_builds.erase(m_builds.begin() + long(at));
            g.unlock();
            const bool built = build(*job, list, marked);
            if (!built)
                job->own.reset();
            g.lock();
            if (built) {
                m_queue.push_back(job);
                continue;
            }
            job->ok = false;
            job->done = true;
            m_finished.notify_all();
            continue;
        }
        MakeJob* job = m_queue.front();
        m_queue.pop_front();
        g.unlock();
        const bool ok = compress(*job, own, out);
        job->own.reset(); // its rows stay while the reference or a later band holds them
        g.lock();
        job->ok = ok;
        job->done = true;
        m_finished.notify_all();
    }
}

// No memory for the compressed bytes fails the frame like a failed compression.
bool MakePipeline::compress(MakeJob& job, Deflater& d, ByteBuffer& out) {
    try {
        out.reserve(Deflater::bound(job.plainLength));
        size_t written = 0;
        const uint8_t* plain = job.kind == MakeJob::Kind::Key ? job.own->bytes.data() : job.plain.data();
        if (!m_maker.compressFrame(job.frame, d, plain, job.plainLength, out.data(), out.capacity(), written))
            return false;
        // The plain chunk is done with: its room goes to the frames read next.
        m_buffers.take(written, job.packed, true);
        m_buffers.giveBack(job.plain);
        std::memcpy(job.packed.data(), out.data(), written);
        job.packedLength = written;
        return true;
    } catch (const std::bad_alloc&) {
        diag::print("no memory to compress frame %u\n", job.frame);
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
    m_buffers.giveBack(job->packed);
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
        job->ok = build(*job, m_blocks, m_marked) && compress(*job, deflater, m_output);
        job->own.reset();
        job->done = true;
        return;
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_reads.push_back(job);
    }
    m_work.notify_one();
}

void MakePipeline::waitFor(MakeJob* job) {
    std::unique_lock<std::mutex> g(m_lock);
    m_finished.wait(g, [job] { return job->done; });
}

MakePipeline::Result MakePipeline::writeOldest() {
    MakeJob* job = inFlight.front();
    waitFor(job);
    const Result r = m_maker.writeFrame(m_file, *this, *job);
    inFlight.pop_front();
    recycle(job);
    return r;
}

MakePipeline::Result MakePipeline::bufferOf(ByteBuffer& out, size_t bytes) {
    for (;;) {
        if (m_buffers.take(bytes, out, inFlight.empty()))
            return OutputFileMaker::MAKE_OK;
        const Result r = writeOldest();
        if (r != OutputFileMaker::MAKE_OK)
            return r;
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
MakePipeline::Result MakePipeline::gatherReference() {
    const size_t frameBytes = m_refRowBytes * m_refRows.size();
    if (m_heldByReference <= 3 * frameBytes || m_holders.size() < 2)
        return OutputFileMaker::MAKE_OK;
    auto gather = std::make_unique<Gather>();
    if (const Result r = newRows(frameBytes, gather->whole); r != OutputFileMaker::MAKE_OK)
        return r;
    gather->rows = m_refRows;
    gather->rowBytes = m_refRowBytes;
    for (const auto& h : m_holders)
        gather->holders.push_back(h.first);
    point(0, m_refRows.size(), gather->whole, gather->whole->bytes.data(), ptrdiff_t(m_refRowBytes));
    if (m_threads <= 1) {
        gather->copy();
        gather->whole->ready = true;
        return OutputFileMaker::MAKE_OK;
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_gathers.push_back(std::move(gather));
    }
    m_work.notify_all();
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

bool MakePipeline::readRows(MakeJob& job, std::vector<uint8_t>& raw) {
    constexpr size_t PIECE = 256 * 1024;
    const size_t perPiece = std::max<size_t>(1, PIECE / std::max<size_t>(job.rawRow, 1));
    raw.resize(perPiece * job.rawRow);
    const bool bottomUp = job.kind == MakeJob::Kind::Key;
    uint8_t* own = job.own->bytes.data();
    for (size_t r = 0; r < job.rows; r += perPiece) {
        const size_t n = std::min(perPiece, job.rows - r);
        const size_t bytes = n * job.rawRow;
        if (!regularfile::readAt(fd, raw.data(), bytes, off_t(job.offset + int64_t(r * job.rawRow)))) {
            const std::string why = errno != 0 ? std::strerror(errno) : "the record is cut short";
            job.failure = OutputFileMaker::MAKE_FRAME_UNREADABLE;
            job.message = "getFrame () failed: getFrame fread data: " + why;
            job.cause = m_maker.workingCause("getFrame fread data: " + why);
            return false;
        }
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
    const uint8_t* rows = job.own->bytes.data();
    const video::BlockGeometry& g = job.g;
    if (job.kind == MakeJob::Kind::Key) {
        video::writeTrailer(job.own->bytes.data() + job.rows * job.packedRow,
                            video::Trailer{int16_t(job.band.left), int16_t(job.band.right),
                                           int16_t(job.band.top), int16_t(job.band.bottom), 0});
        job.plainLength = job.rows * job.packedRow + video::TRAILER_SIZE;
        return true;
    }
    if (job.kind == MakeJob::Kind::BandKey) {
        job.plainLength = video::keyChunkInto(job.plain.data(), rows, g.width(), g.height(), g.rowBytes,
                                              g.bytesPerPixel, job.band);
        return true;
    }
    // The rows it compares against are ready: the workers take a band only
    // then, and with one thread they were read before.
    video::changedBlocks(job.reference.data(), rows, g, list, marked);
    try {
        m_buffers.take(video::deltaChunkSize(list.size(), g), job.plain, true);
    } catch (const std::bad_alloc&) {
        diag::print("no memory for the blocks of frame %u\n", job.frame);
        return false;
    }
    job.plainLength = video::deltaChunkInto(job.plain.data(), list, rows, g);
    job.holders.clear();
    job.reference.clear();
    job.own.reset(); // its rows stay while the reference or a later band holds them
    return true;
}

MakePipeline::Result MakePipeline::keepWithinBudget() {
    while (!inFlight.empty() && !m_buffers.withinBudget()) {
        const Result r = writeOldest();
        if (r != OutputFileMaker::MAKE_OK)
            return r;
    }
    return OutputFileMaker::MAKE_OK;
}
