#include "store/MakeBuffers.h"

#include <algorithm>

MakeBuffers::~MakeBuffers() = default;

size_t MakeBuffers::bytesInFlight(int threads, size_t screenChunk) {
    return size_t(std::max(threads, 1) + 2) * std::max(screenChunk, MIN_BUFFER) / 2;
}

size_t MakeBuffers::budgetOf(int threads, size_t screenChunk) {
    return bytesInFlight(threads, screenChunk) + 3 * screenChunk;
}

size_t MakeBuffers::spanOf(size_t need) {
    return std::max<size_t>(need + STEP - 1, STEP) / STEP * STEP;
}

bool MakeBuffers::take(size_t need, ByteBuffer& out, bool always) {
    const size_t span = spanOf(need);
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_stretch.data()) {
        m_stretch.reserve(std::max(m_budget / STEP, size_t(1)) * STEP);
        m_free.assign(1, {0, m_stretch.capacity()});
    }
    if (m_held + span > m_budget && !always)
        return false;
    size_t at = 0;
    if (carve(span, at)) {
        out = ByteBuffer::borrowed(m_stretch.data() + at, span);
        m_top = std::max(m_top, at + span);
    } else if (always) {
        out = ByteBuffer();
        out.reserve(span);
        ++m_made;
    } else {
        return false;
    }
    m_held += span;
    return true;
}

bool MakeBuffers::carve(size_t span, size_t& offset) {
    // Small buffers from the top of the stretch, large ones from the bottom,
    // so that the small ones do not cut up the runs large ones need.
    const bool small = span < SMALL;
    size_t best = m_free.size();
    for (size_t k = 0; k < m_free.size(); ++k) {
        if (m_free[k].second < span)
            continue;
        if (best == m_free.size() ||
            (small ? m_free[k].first > m_free[best].first : m_free[k].second < m_free[best].second))
            best = k;
    }
    if (best == m_free.size())
        return false;
    auto& run = m_free[best];
    offset = small ? run.first + run.second - span : run.first;
    if (!small)
        run.first += span;
    run.second -= span;
    if (run.second == 0)
        m_free.erase(m_free.begin() + long(best));
    return true;
}

void MakeBuffers::free(size_t offset, size_t length) {
    auto next = std::lower_bound(m_free.begin(), m_free.end(), std::make_pair(offset, size_t(0)));
    if (next != m_free.end() && offset + length == next->first) {
        length += next->second;
        next = m_free.erase(next);
    }
    if (next != m_free.begin()) {
        auto before = next - 1;
        if (before->first + before->second == offset) {
            before->second += length;
            return;
        }
    }
    m_free.insert(next, {offset, length});
}

void MakeBuffers::giveBack(ByteBuffer& b) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_held -= b.capacity();
        const uint8_t* base = m_stretch.data();
        if (b.capacity() > 0 && base && b.data() >= base && b.data() < base + m_stretch.capacity())
            free(size_t(b.data() - base), b.capacity());
        ++m_returns;
    }
    m_returned.notify_all();
    b = ByteBuffer(); // fresh memory of its own is freed here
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

bool MakeBuffers::withinBudget() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_held <= m_budget;
}

size_t MakeBuffers::held() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_held;
}

size_t MakeBuffers::touched() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_top;
}

size_t MakeBuffers::made() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_made;
}
