#include "store/FrameRecordWriter.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <unistd.h>

namespace {

// Writes the pieces of one record; `written` receives the bytes that went out.
bool writeRecord(int fd, std::vector<iovec>& pieces, size_t& written) {
    written = 0;
    size_t at = 0;
    while (at < pieces.size()) {
        const int count = int(std::min<size_t>(pieces.size() - at, IOV_MAX));
        const ssize_t n = ::writev(fd, pieces.data() + at, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        written += size_t(n);
        // Skip what went out, and resume within a piece cut short.
        for (size_t left = size_t(n); left > 0;) {
            if (left >= pieces[at].iov_len) {
                left -= pieces[at].iov_len;
                ++at;
            } else {
                pieces[at].iov_base = static_cast<uint8_t*>(pieces[at].iov_base) + left;
                pieces[at].iov_len -= left;
                left = 0;
            }
        }
        while (at < pieces.size() && pieces[at].iov_len == 0)
            ++at;
    }
    return true;
}

} // namespace

FrameRecordWriter::FrameRecordWriter(int fd, uint64_t firstOffset)
    : m_fd(fd), m_reserve(fd), m_next(firstOffset) {}

SDatFrameHeader FrameRecordWriter::header(uint32_t frame, const SPlayBackFrameInfo& p,
                                          const FramePicture::Band& band, SRect capture, int32_t palette,
                                          size_t recordRow, uint32_t timeStamp) {
    const bool key = p.frameFlags & PBF_KEY;
    const bool blank = p.frameFlags & (PBF_INSERTED | PBF_APPENDED);
    const bool rows = band.image && !blank;
    SDatFrameHeader h;
    size_t length = 0;
    if (blank)
        h.keyFlag = 1;
    else if (band.image) {
        // The band's rows; a key frame's band is the whole picture.
        length = recordRow * size_t(band.bottom - band.top + 1);
        h.keyFlag = key ? 1 : 0;
    }
    h.recordSize = uint32_t(SDatFrameHeader::SIZE + length);
    h.frameNumber = frame;
    h.paletteIndex = uint32_t(palette);
    h.timeStamp = timeStamp;
    h.frameState = frame == 0 ? FRAME_STATE_FIRST : FRAME_STATE_TIMER;
    h.data = SRect{capture.left, rows ? band.top : 0, capture.right - 1, rows ? band.bottom : 0};
    if (key && rows) {
        h.data.top = 0;
        h.data.bottom = capture.bottom - capture.top - 1;
    }
    return h;
}

bool FrameRecordWriter::write(const SDatFrameHeader& h, FramePicture& picture, bool& headerWritten) {
    const size_t R = picture.geometry().recordRow, stride = picture.geometry().stride;
    const size_t length = h.dataLength();
    auto hb = h.toBytes();
    m_pieces.clear();
    m_pieces.push_back(iovec{hb.data(), hb.size()});
    if (length > 0) {
        uint8_t* first = picture.row(h.data.top);
        if (stride == R)
            m_pieces.push_back(iovec{first, length});
        else
            for (size_t at = 0; at < length; at += R, first += stride)
                m_pieces.push_back(iovec{first, R});
    }
    m_reserve.ahead(off_t(m_next) + off_t(h.recordSize));
    size_t written = 0;
    errno = 0;
    const bool ok = writeRecord(m_fd, m_pieces, written);
    headerWritten = written >= hb.size();
    if (ok)
        m_next += h.recordSize;
    return ok;
}
