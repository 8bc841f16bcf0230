#include "store/MakeBuffers.h"

#include <algorithm>

MakeBuffers::~MakeBuffers() = default;

size_t MakeBuffers::bytesInFlight(int threads, size_t screenChunk) {
    return size_t(std::max(threads, 1) + 2) * std::max(screenChunk, MIN_BUFFER) / 2;
}

size_t MakeBuffers::budgetOf(int threads, size_t screenChunk) {
    return bytesInFlight(threads, screenChunk) + 3 * screenChunk;
}

size_t MakeBuffers::classOf(size_t need) {
    if (need <= MIN_BUFFER)
        return MIN_BUFFER;
    // The power of two at or below need, and the eighth steps above it.
    size_t power = MIN_BUFFER;
    while (power * 2 <= need)
        power *= 2;
    const size_t step = power / 8;
    return (need + step - 1) / step * step;
}

bool MakeBuffers::take(size_t need, ByteBuffer& out, bool always) {
    need = classOf(need);
    std::lock_guard<std::mutex> g(m_lock);
    // The smallest spare buffer that holds it. A chunk does not hold on to
    // a buffer of more than twice its class, unless a new one would not fit
    // the budget beside the spare ones: then rows waited for within the
    // budget take it rather than have spare memory freed and fresh memory
    // faulted in; a take that must not wait (a worker's compressed pieces or
    // plain chunk) does not, so that the next frame's rows find that room.
    size_t best = m_spare.size();
    for (size_t k = 0; k < m_spare.size(); ++k) {
        const size_t c = m_spare[k].capacity();
        if (c >= need && (best == m_spare.size() || c < m_spare[best].capacity()))
            best = k;
    }
    if (best < m_spare.size() &&
        (m_spare[best].capacity() <= 2 * need || (!always && m_held + need > m_budget))) {
        out = std::move(m_spare[best]);
        m_spare[best] = std::move(m_spare.back());
        m_spare.pop_back();
        return true;
    }
    // Smaller spare buffers make room for a larger one.
    dropSpare(need);
    if (m_held + need > m_budget && !always)
        return false;
    out = ByteBuffer();
    out.reserve(need);
    m_held += need;
    ++m_made;
    return true;
}

void MakeBuffers::giveBack(ByteBuffer& b) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (b.capacity() > 0)
            m_spare.push_back(std::move(b));
        ++m_returns;
    }
    m_returned.notify_all();
    b = ByteBuffer();
}

size_t MakeBuffers::returns() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_returns;
}

void MakeBuffers::waitForReturn(size_t since) {
    std::unique_lock<std::mutex> g(m_lock);
    m_returned.wait(g, [&] { return m_returns != since; });
}

void MakeBuffers::wake() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        ++m_returns;
    }
    m_returned.notify_all();
}

bool MakeBuffers::withinBudget() {
    std::lock_guard<std::mutex> g(m_lock);
    dropSpare(0);
    return m_held <= m_budget;
}

void MakeBuffers::dropSpare(size_t need) {
    if (m_held + need <= m_budget)
        return;
    std::sort(m_spare.begin(), m_spare.end(),
              [](const ByteBuffer& a, const ByteBuffer& b) { return a.capacity() > b.capacity(); });
    while (m_held + need > m_budget && !m_spare.empty()) {
        m_held -= m_spare.back().capacity();
        m_spare.pop_back();
    }
}

size_t MakeBuffers::held() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_held;
}

size_t MakeBuffers::spare() const {
    std::lock_guard<std::mutex> g(m_lock);
    size_t n = 0;
    for (const ByteBuffer& b : m_spare)
        n += b.capacity();
    return n;
}

size_t MakeBuffers::made() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_made;
}
