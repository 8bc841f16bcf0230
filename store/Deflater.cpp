#include "store/Deflater.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

struct Deflater::Stream {
    z_stream z{};
    bool ready = false;
};

// The stream makes raw deflate data; compress() adds zlib's head and sum,
// the sum taken many bytes a step (zlib's own sum costs more than a tenth of
// a screen's compression).
Deflater::Deflater() : m_stream(new Stream) {
    m_stream->ready = deflateInit2(&m_stream->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                                   Z_DEFAULT_STRATEGY) == Z_OK;
}

Deflater::~Deflater() {
    if (m_stream->ready)
        deflateEnd(&m_stream->z);
}

bool Deflater::ready() const {
    return m_stream->ready;
}

size_t Deflater::bound(size_t length) {
    return size_t(compressBound(uLong(length)));
}

namespace {

// Bytes handed out of the current room, a byte or the rest of it at a time.
class RoomWriter {
  public:
    explicit RoomWriter(DeflateOutput& out) : m_out(out) {}
    bool put(uint8_t b) {
        if (!fill())
            return false;
        *m_at++ = b;
        --m_left;
        return true;
    }
    // The room zlib writes into next: the rest of the current one, or a new one.
    bool room(z_stream& z) {
        if (!fill())
            return false;
        z.next_out = m_at;
        z.avail_out = uInt(std::min<size_t>(m_left, UINT_MAX));
        return true;
    }
    // zlib wrote up to z.next_out.
    void took(const z_stream& z) {
        m_left -= size_t(z.next_out - m_at);
        m_at = z.next_out;
    }
    void end() { m_out.end(m_left); }

  private:
    bool fill() {
        while (m_left == 0)
            if (!m_out.more(m_at, m_left))
                return false;
        return true;
    }

    DeflateOutput& m_out;
    uint8_t* m_at = nullptr;
    size_t m_left = 0;
};

} // namespace

// zlib's output does not depend on how its input is cut into calls that do
// not flush, nor on how its output room is cut.
bool Deflater::compress(DeflateInput& in, DeflateOutput& out, size_t& written) {
    written = 0;
    z_stream& z = m_stream->z;
    if (!m_stream->ready || deflateReset(&z) != Z_OK)
        return false;
    RoomWriter w(out);
    // zlib's head for a 32 KiB window at the default level, as compress() writes it.
    if (!w.put(0x78) || !w.put(0x9C))
        return false;
    uint32_t sum = 1;
    size_t length = 0;
    while (const uint8_t* p = in.next(length)) {
        sum = adler32Of(sum, p, length);
        while (length > 0) {
            const size_t step = std::min<size_t>(length, UINT_MAX);
            z.next_in = const_cast<Bytef*>(p);
            z.avail_in = uInt(step);
            while (z.avail_in > 0) {
                if (!w.room(z) || deflate(&z, Z_NO_FLUSH) != Z_OK)
                    return false;
                w.took(z);
            }
            p += step;
            length -= step;
        }
    }
    z.avail_in = 0;
    for (int r = Z_OK; r != Z_STREAM_END;) {
        if (!w.room(z))
            return false;
        r = deflate(&z, Z_FINISH);
        if (r != Z_OK && r != Z_STREAM_END)
            return false;
        w.took(z);
    }
    for (int shift = 24; shift >= 0; shift -= 8)
        if (!w.put(uint8_t(sum >> shift)))
            return false;
    w.end();
    written = 6 + size_t(z.total_out);
    return true;
}

namespace {

// One piece of plain bytes, and one room for the compressed ones.
class OnePiece : public DeflateInput {
  public:
    OnePiece(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}
    const uint8_t* next(size_t& length) override {
        if (m_n == 0)
            return nullptr;
        length = m_n;
        m_n = 0;
        return m_p;
    }

  private:
    const uint8_t* m_p;
    size_t m_n;
};

class OneRoom : public DeflateOutput {
  public:
    OneRoom(uint8_t* p, size_t n) : m_p(p), m_n(n) {}
    bool more(uint8_t*& room, size_t& size) override {
        if (m_given)
            return false;
        m_given = true;
        room = m_p;
        size = m_n;
        return true;
    }
    void end(size_t) override {}

  private:
    uint8_t* m_p;
    size_t m_n;
    bool m_given = false;
};

} // namespace

bool Deflater::compress(const uint8_t* in, size_t length, uint8_t* out, size_t room, size_t& written) {
    written = 0;
    if (length > UINT_MAX || room < bound(length))
        return false;
    OnePiece piece(in, length);
    OneRoom whole(out, room);
    return compress(piece, whole, written);
}

namespace {

constexpr uint32_t ADLER_BASE = 65521;
// Bytes a step before the sums are reduced; zlib's own limit for 32-bit sums.
constexpr size_t ADLER_BLOCK = 5552;

#if defined(__x86_64__) || defined(__i386__)
// Sixteen bytes a step: the byte sums by psadbw, the weighted sums by
// pmaddubsw; the sums of the steps before feed s2 sixteen times each.
__attribute__((target("ssse3"))) uint32_t adler32InRegisters(uint32_t adler, const uint8_t* p, size_t n) {
    uint32_t s1 = adler & 0xFFFF, s2 = adler >> 16;
    const __m128i zero = _mm_setzero_si128();
    const __m128i weights = _mm_setr_epi8(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m128i ones = _mm_set1_epi16(1);
    auto total = [](__m128i v) {
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1));
        return uint64_t(uint32_t(_mm_cvtsi128_si32(v)));
    };
    while (n >= 16) {
        const size_t block = std::min(n, ADLER_BLOCK) & ~size_t(15);
        __m128i sums = zero, before = zero, weighted = zero;
        for (const uint8_t* end = p + block; p < end; p += 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            before = _mm_add_epi32(before, sums);
            sums = _mm_add_epi32(sums, _mm_sad_epu8(b, zero));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_maddubs_epi16(b, weights), ones));
        }
        const uint64_t t2 = uint64_t(s2) + uint64_t(s1) * block + 16 * total(before) + total(weighted);
        s1 = uint32_t((s1 + total(sums)) % ADLER_BASE);
        s2 = uint32_t(t2 % ADLER_BASE);
        n -= block;
    }
    for (; n > 0; --n) {
        s1 += *p++;
        s2 += s1;
    }
    return (s2 % ADLER_BASE) << 16 | (s1 % ADLER_BASE);
}

#endif

} // namespace

bool processorHasByteShuffle() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
    return has;
#else
    return false;
#endif
}

uint32_t adler32Of(uint32_t adler, const uint8_t* p, size_t n) {
#if defined(__x86_64__) || defined(__i386__)
    if (processorHasByteShuffle())
        return adler32InRegisters(adler, p, n);
#endif
    for (; n > 0;) {
        const size_t step = std::min<size_t>(n, UINT_MAX);
        adler = uint32_t(adler32(adler, p, uInt(step)));
        p += step;
        n -= step;
    }
    return adler;
}

namespace {
// From this size on, buffers are mapped.
constexpr size_t MAPPED = 1 << 20;
constexpr uintptr_t HUGE_PAGE = 2 << 20;

// n bytes of fresh memory; from a huge page's size on, starting on a huge-page
// bound and asking for huge pages.
uint8_t* mapBytes(size_t n) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t length = (n + page - 1) / page * page;
    const size_t extra = n >= HUGE_PAGE ? HUGE_PAGE : 0;
    void* p = mmap(nullptr, length + extra, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    auto* at = static_cast<uint8_t*>(p);
    if (extra == 0)
        return at;
    // Only the part from the first huge-page bound on is kept.
    auto* start = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(at) + extra - 1) & ~(extra - 1));
    if (start > at)
        munmap(at, size_t(start - at));
    if (start + length < at + length + extra)
        munmap(start + length, size_t(at + length + extra - (start + length)));
    adviseHugePages(start, length);
    return start;
}
} // namespace

void adviseHugePages(void* p, size_t n) {
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + n) & ~(HUGE_PAGE - 1);
    if (p && end > begin)
        madvise(reinterpret_cast<void*>(begin), size_t(end - begin), MADV_HUGEPAGE);
}

void zeroFilledOnHugePages(std::vector<uint8_t>& bytes, size_t n) {
    std::vector<uint8_t>().swap(bytes);
    bytes.reserve(n);
    adviseHugePages(bytes.data(), bytes.capacity());
    bytes.assign(n, 0);
}

void ByteBuffer::reserve(size_t n) {
    if (n <= m_capacity)
        return;
    release();
    if (n >= MAPPED) {
        m_data = mapBytes(n);
        m_kind = Kind::Mapped;
    } else {
        m_data = new uint8_t[n];
        m_kind = Kind::Heap;
    }
    m_capacity = n;
}

void ByteBuffer::release() {
    if (m_kind == Kind::Mapped)
        munmap(m_data, m_capacity);
    else if (m_kind == Kind::Heap)
        delete[] m_data;
    m_data = nullptr;
    m_capacity = 0;
    m_kind = Kind::Heap;
}
