#include "store/FramePicture.h"

#include "store/Deflater.h"
#include "store/Diagnostics.h"
#include "store/RecordIO.h"
#include "store/VideoBlocks.h"

#include <algorithm>
#include <cstdio>

namespace {

// 5-5-5 pixels to 5-6-5.
uint16_t widen555(uint16_t v) {
    const uint16_t r = (v & 0x7C00) >> 10, g = (v & 0x03E0) >> 5, b = v & 0x001F;
    return uint16_t((r << 11) | ((g << 1) << 5) | b);
}

} // namespace

FrameGeometry::FrameGeometry(int w, int h, int depth, int bytesPerPixel)
    : width(w), height(h), storedBytes(depth / 8), screenBytes(bytesPerPixel),
      // Kept in the screen's pixel size where the pixels only widen (3 bytes
      // to 4), so that a record's rows are the picture's rows; a row's bytes
      // beyond the picture stay zero.
      pictureBytes(storedBytes == 3 && bytesPerPixel == 4 ? 4 : storedBytes),
      storedRow(size_t(w) * storedBytes), recordRow(size_t(w) * bytesPerPixel),
      stride(std::max(size_t(w) * pictureBytes, recordRow)) {
    const size_t cols = size_t(w) / 8 + 1, rows = size_t(h) / 8 + 1;
    maxPlain = std::max(storedRow * size_t(h), 2 * rows * cols + rows * cols * 64 * size_t(storedBytes)) +
               video::TRAILER_SIZE;
}

FramePicture::FramePicture(const FrameGeometry& g, SRect capture, int rowBytes)
    : m_g(g), m_capture(capture), m_rowBytes(rowBytes) {}

void FramePicture::allocate() {
    zeroFilledOnHugePages(m_image, m_g.stride * size_t(m_g.height));
}

bool FramePicture::refuse(const char* message, const char* what) {
    m_message = message;
    m_what = what;
    return false;
}

bool FramePicture::lay(const uint8_t* plain, size_t length, bool key, SPlayBackFrameInfo& p, Band& band) {
    band = Band{};
    if (length <= video::TRAILER_SIZE)
        return true;
    const int W = m_g.width, H = m_g.height, B = m_g.storedBytes, P = m_g.pictureBytes;
    const video::Trailer t = video::readTrailer(plain + length - video::TRAILER_SIZE);
    std::printf("Block Rect---- %d %d %d %d\n", t.left, t.right, t.top, t.bottom);
    if (t.left != 0 || t.top < 0 || t.right != W - 1 || t.bottom < t.top || t.bottom >= H)
        return refuse("error reading frames: a band lies outside the screen",
                      "a band lies outside the screen");
    if (key) {
        if (t.top != 0 || t.bottom != H - 1)
            return refuse("error reading frames: a key frame is not whole", "a key frame is not whole");
        m_capture = SRect{t.left, t.top, t.right + 1, t.bottom + 1};
        m_rowBytes = (t.right + 1 - t.left) * m_g.screenBytes;
    }
    video::DecodeResult r;
    if (t.blocks == 0)
        r = video::decodeKeyChunk(plain, length, row(t.top), W, t.bottom - t.top + 1, m_g.stride, B, P);
    else
        r = video::applyDeltaChunk(plain, length, m_image.data(), W, H, m_g.stride, B, m_capture, 8, P);
    if (r != video::DecodeResult::Ok)
        return refuse("error reading frames: a bad video chunk", "a bad video chunk");
    if (B == 2 && !(p.pixelFlags & 0x01)) {
        // 5-5-5 pixels widened to 5-6-5 where they lie; the flags say so,
        // or the next import converts them again.
        diag::print("in 15 bit\n");
        const int n = int(std::min<size_t>(size_t(W), m_g.recordRow / 2));
        for (int y = t.top; y <= t.bottom; ++y) {
            uint8_t* at = row(y);
            for (int x = 0; x < n; ++x)
                rec::writeLe16(at + 2 * x, widen555(rec::readLe16(at + 2 * x)));
        }
        p.pixelFlags |= 0x03;
    }
    band = Band{true, t.top, t.bottom};
    return true;
}
