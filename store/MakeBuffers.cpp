#include "store/MakeBuffers.h"

#include <algorithm>

MakeBuffers::~MakeBuffers() = default;

size_t MakeBuffers::bytesInFlight(int threads, size_t screenChunk) {
    return size_t(std::max(threads, 1) + 2) * std::max(screenChunk, MIN_BUFFER) / 2;
}

size_t MakeBuffers::budgetOf(int threads, size_t screenChunk) {
    return bytesInFlight(threads, screenChunk) + 3 * screenChunk;
}

size_t MakeBuffers::keyRoomOf(int threads, size_t screenChunk) {
    return threads > 1 ? size_t(threads) * screenChunk / 2 : 0;
}

size_t MakeBuffers::spanOf(size_t need) {
    return std::max<size_t>(need + STEP - 1, STEP) / STEP * STEP;
}

void MakeBuffers::Stretch::map(size_t size) {
    if (bytes.data())
        return;
    const size_t steps = std::max(size / STEP, size_t(1));
    // Free runs lie between buffers handed out, so there are at most half
    // as many as steps, and one more: putBack never allocates (a buffer is
    // given back in destructors, where no memory may be asked for).
    free.reserve(steps / 2 + 1);
    bytes.reserve(steps * STEP);
    free.assign(1, {0, bytes.capacity()});
}

bool MakeBuffers::Stretch::holds(const uint8_t* p) const {
    return bytes.data() && p >= bytes.data() && p < bytes.data() + bytes.capacity();
}

bool MakeBuffers::Stretch::carve(size_t span, bool lowest, ByteBuffer& out) {
    // Small buffers from the top of the stretch, large ones from the bottom,
    // so that the small ones do not cut up the runs large ones need.
    const bool small = !lowest && span < SMALL;
    size_t best = free.size();
    for (size_t k = 0; k < free.size() && !(lowest && best < free.size()); ++k) {
        if (free[k].second < span)
            continue;
        if (best == free.size() ||
            (small ? free[k].first > free[best].first : free[k].second < free[best].second))
            best = k;
    }
    if (best == free.size())
        return false;
    auto& run = free[best];
    const size_t offset = small ? run.first + run.second - span : run.first;
    if (!small)
        run.first += span;
    run.second -= span;
    if (run.second == 0)
        free.erase(free.begin() + long(best));
    out = ByteBuffer::borrowed(bytes.data() + offset, span);
    top = std::max(top, offset + span);
    return true;
}

void MakeBuffers::Stretch::putBack(size_t offset, size_t length) {
    auto next = std::lower_bound(free.begin(), free.end(), std::make_pair(offset, size_t(0)));
    if (next != free.end() && offset + length == next->first) {
        length += next->second;
        next = free.erase(next);
    }
    if (next != free.begin()) {
        auto before = next - 1;
        if (before->first + before->second == offset) {
            before->second += length;
            return;
        }
    }
    free.insert(next, {offset, length});
}

bool MakeBuffers::take(size_t need, ByteBuffer& out, bool always, bool keyPiece) {
    const size_t span = spanOf(need);
    std::lock_guard<std::mutex> g(m_lock);
    if (keyPiece && m_keyRoom > 0) {
        m_keys.map(m_keyRoom);
        if (m_keys.carve(span, true, out)) {
            m_keyHeld += span;
            return true;
        }
    }
    m_stretch.map(m_budget);
    if (m_held + span > m_budget && !always)
        return false;
    if (!m_stretch.carve(span, false, out)) {
        if (!always)
            return false;
        out = ByteBuffer();
        out.reserve(span);
        ++m_made;
    }
    m_held += span;
    return true;
}

void MakeBuffers::giveBack(ByteBuffer& b) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_keys.holds(b.data())) {
            m_keyHeld -= b.capacity();
            m_keys.putBack(size_t(b.data() - m_keys.bytes.data()), b.capacity());
        } else {
            m_held -= b.capacity();
            if (b.capacity() > 0 && m_stretch.holds(b.data()))
                m_stretch.putBack(size_t(b.data() - m_stretch.bytes.data()), b.capacity());
        }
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

size_t MakeBuffers::keyHeld() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_keyHeld;
}

size_t MakeBuffers::touched() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_stretch.top + m_keys.top;
}

size_t MakeBuffers::made() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_made;
}
