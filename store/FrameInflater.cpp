#include "store/FrameInflater.h"

#include "store/OutputFileImporter.h"
#include "store/VideoBlocks.h"
#include "store/VlmFile.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// A zlib inflating stream kept for many chunks. It inflates the raw deflate
// data between a chunk's zlib head and its sum; the inflater checks both.
struct InflateStream {
    z_stream z{};
    bool ready = false;
    InflateStream() { ready = inflateInit2(&z, -MAX_WBITS) == Z_OK; }
    ~InflateStream() {
        if (ready)
            inflateEnd(&z);
    }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;
};

// The failures of a chunk, as the frame reports them at its turn; false.
bool unread(InflatedFrame& f) {
    f.fail(OutputFileImporter::IMPORT_READ, "error reading frames", "the video chunk cannot be read");
    return false;
}

bool undecodable(InflatedFrame& f) {
    f.fail(OutputFileImporter::IMPORT_READ, "error reading frames: a video chunk does not decompress",
           "a video chunk does not decompress");
    return false;
}

} // namespace

void InflatedFrame::reset(uint32_t n) {
    frame = n;
    code = 0;
    message = what = "";
    palette = 0;
    whole = false;
    plain = nullptr;
    plainLength = 0;
    done = false;
}

// What a thread that inflates keeps from chunk to chunk: its zlib stream and
// the room a chunk is read into a piece at a time; and where it is in the
// chunk it inflates.
struct FrameInflater::ChunkReader {
    InflateStream stream;
    std::unique_ptr<uint8_t[]> piece; // made at the first chunk, on the thread that reads
    uint32_t frame = 0;
    uint64_t size = 0; // the chunk's length
    uint64_t read = 0; // bytes of the chunk read so far

    // Reads the chunk's next piece and gives it to the stream.
    bool more(const VlmFile& file) {
        const size_t n = size_t(std::min<uint64_t>(PIECE, size - read));
        if (!file.vlmStreamReadPieceConcurrently(frame, vlm::CHUNK_VIDEO, read, piece.get(), n))
            return false;
        stream.z.next_in = piece.get();
        stream.z.avail_in = uInt(n);
        read += n;
        return true;
    }
};

FrameInflater::FrameInflater(const VlmFile& file, size_t maxPlain)
    : m_file(file), m_maxPlain(maxPlain), m_maxChunk(compressBound(uLong(maxPlain))),
      m_small(std::min(SMALL, maxPlain)), m_inline(std::make_unique<ChunkReader>()) {}

FrameInflater::~FrameInflater() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_stop = true;
    }
    m_work.notify_all();
    m_returned.notify_all();
    for (auto& t : m_threads)
        t.join();
}

void FrameInflater::start() {
    const unsigned cores = std::thread::hardware_concurrency();
    start(cores > 1 ? cores - 1 : 0u);
}

void FrameInflater::start(unsigned threads) {
    for (auto& s : m_slots)
        s.small.reserve(m_small);
    for (int k = LARGE; k-- > 0;) {
        m_large[k].reserve(m_maxPlain);
        m_free.push_back(k);
    }
    for (unsigned n = 0; n < std::min(THREADS, threads); ++n)
        m_threads.emplace_back([this] { run(); });
}

void FrameInflater::submit(InflatedFrame& f) {
    if (m_threads.empty())
        return; // inflated when it is waited for
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_queue.push_back(&f);
    }
    m_work.notify_one();
}

bool FrameInflater::waitFor(InflatedFrame& f, uint32_t n) {
    if (f.frame != n)
        return false;
    if (m_threads.empty()) {
        inflateOrFail(f, *m_inline);
        return true;
    }
    std::unique_lock<std::mutex> g(m_lock);
    m_finished.wait(g, [&] { return f.done; });
    return true;
}

void FrameInflater::written(InflatedFrame& f) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (f.large >= 0)
            m_free.push_back(f.large);
        f.large = -1;
        m_turn = f.frame + 1;
    }
    m_returned.notify_all();
}

// A large buffer for frame n; -1 when the inflater stops.
int FrameInflater::takeLarge(uint32_t n) {
    std::unique_lock<std::mutex> g(m_lock);
    m_returned.wait(g, [&] { return m_stop || m_free.size() >= 2 || (!m_free.empty() && n == m_turn); });
    if (m_stop)
        return -1;
    const int k = m_free.back();
    m_free.pop_back();
    return k;
}

void FrameInflater::run() {
    ChunkReader reader;
    std::unique_lock<std::mutex> g(m_lock);
    for (;;) {
        m_work.wait(g, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        InflatedFrame* f = m_queue.front();
        m_queue.pop_front();
        g.unlock();
        inflateOrFail(*f, reader);
        g.lock();
        f->done = true;
        m_finished.notify_all();
    }
}

// A frame whose room cannot be had fails; the import ends at its turn.
void FrameInflater::inflateOrFail(InflatedFrame& f, ChunkReader& reader) {
    try {
        inflate(f, reader);
    } catch (const std::bad_alloc&) {
        f.fail(OutputFileImporter::IMPORT_MEMORY, "malloc lpBuffer falied",
               "there is no memory to inflate the video chunk");
    }
}

void FrameInflater::inflate(InflatedFrame& f, ChunkReader& reader) {
    if (f.code != 0)
        return;
    uint32_t size = 0;
    if (m_file.vlmStreamSize(f.frame, vlm::CHUNK_VIDEO, &size) != 0) {
        unread(f);
        return;
    }
    if (size == 0)
        return;
    // No picture of this screen compresses to more: refused unread.
    if (size > m_maxChunk)
        return f.fail(OutputFileImporter::IMPORT_READ,
                      "error reading frames: a video chunk is longer than a picture can be",
                      "a video chunk is longer than a picture of this screen can be");
    if (startChunk(f, reader, size) && placePlain(f, reader, size) && inflateChunk(f, reader))
        checkSum(f, reader);
}

// Reads the chunk's first piece and steps over its zlib head: deflate, a
// window zlib knows, no preset dictionary.
bool FrameInflater::startChunk(InflatedFrame& f, ChunkReader& reader, uint32_t size) {
    if (!reader.piece)
        reader.piece.reset(new uint8_t[PIECE]);
    reader.frame = f.frame;
    reader.size = size;
    reader.read = 0;
    z_stream& z = reader.stream.z;
    if (!reader.stream.ready || inflateReset(&z) != Z_OK)
        return undecodable(f);
    if (!reader.more(m_file))
        return unread(f);
    const uint8_t* c = reader.piece.get();
    if (size < 2 + 4 || (c[0] & 0x0F) != Z_DEFLATED || (c[0] >> 4) > 7 || (c[1] & 0x20) ||
        (c[0] * 256 + c[1]) % 31 != 0)
        return undecodable(f);
    z.next_in += 2;
    z.avail_in -= 2;
    return true;
}

// A key frame, or a chunk longer than a slot holds, goes straight to a large
// buffer; another starts in its slot and moves on to one only when it fills
// the slot (moveToLarge).
bool FrameInflater::placePlain(InflatedFrame& f, ChunkReader& reader, uint32_t size) {
    z_stream& z = reader.stream.z;
    if ((f.whole || size > m_small) && m_maxPlain > m_small) {
        f.large = takeLarge(f.frame);
        if (f.large < 0)
            return undecodable(f);
        f.plain = m_large[f.large].data();
        z.next_out = m_large[f.large].data();
        z.avail_out = uInt(std::min<size_t>(m_maxPlain, UINT_MAX));
    } else {
        f.plain = f.small.data();
        z.next_out = f.small.data();
        z.avail_out = uInt(m_small);
    }
    return true;
}

// Too large for the slot: the plain bytes so far go on into a large buffer.
bool FrameInflater::moveToLarge(InflatedFrame& f, ChunkReader& reader) {
    z_stream& z = reader.stream.z;
    f.large = takeLarge(f.frame);
    if (f.large < 0)
        return false;
    uint8_t* out = m_large[f.large].data();
    std::memcpy(out, f.small.data(), m_small);
    z.next_out = out + m_small;
    z.avail_out = uInt(std::min<size_t>(m_maxPlain - m_small, UINT_MAX));
    f.plain = out;
    return true;
}

// Inflates the chunk to its end, reading it a piece at a time.
bool FrameInflater::inflateChunk(InflatedFrame& f, ChunkReader& reader) {
    z_stream& z = reader.stream.z;
    for (;;) {
        const int r = ::inflate(&z, Z_NO_FLUSH);
        if (r == Z_STREAM_END)
            return true;
        if (r == Z_MEM_ERROR)
            throw std::bad_alloc(); // zlib's window, made at the first chunk
        if (r != Z_OK && r != Z_BUF_ERROR)
            return undecodable(f);
        if (z.avail_in == 0 && reader.read < reader.size) {
            if (!reader.more(m_file))
                return unread(f);
        } else if (z.avail_out == 0 && f.large < 0 && m_maxPlain > m_small) {
            if (!moveToLarge(f, reader))
                return undecodable(f);
        } else {
            return undecodable(f); // the chunk or the room ended first
        }
    }
}

// The big-endian sum of the plain bytes follows the deflate data.
void FrameInflater::checkSum(InflatedFrame& f, ChunkReader& reader) {
    const z_stream& z = reader.stream.z;
    uint8_t sum[4];
    const uint64_t at = 2 + uint64_t(z.total_in);
    if (reader.size < at + 4) {
        undecodable(f);
        return;
    }
    if (z.avail_in >= 4) {
        std::memcpy(sum, z.next_in, 4);
    } else if (!m_file.vlmStreamReadPieceConcurrently(f.frame, vlm::CHUNK_VIDEO, at, sum, 4)) {
        unread(f);
        return;
    }
    f.plainLength = size_t(z.total_out);
    if (bigEndian32(sum) != adler32Of(1, f.plain, f.plainLength)) {
        f.plainLength = 0;
        undecodable(f);
        return;
    }
    if (f.plainLength != 0 && f.plainLength < video::TRAILER_SIZE)
        f.fail(OutputFileImporter::IMPORT_READ,
               "error reading frames: a video chunk is shorter than its trailer",
               "a video chunk is shorter than its trailer");
}
