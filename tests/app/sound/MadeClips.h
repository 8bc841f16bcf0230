// The sound clips of a made output file as a test reads them back: a frame's
// audio chunk decoded piece by piece with the program's own coder.
#pragma once

#include "media/G723Codec.h"
#include "store/RecordIO.h"
#include "store/VlmFile.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct MadeClip {
    std::vector<uint32_t> pieces; // each piece's length before coding
    std::vector<int16_t> samples; // decoded, each piece cut to its length
};

// The frame's audio chunk decoded; nothing when the file cannot be read or
// holds no audio for the frame.
inline std::optional<MadeClip> madeClip(const std::string& vlm, uint32_t frame) {
    VlmFile file;
    if (file.openToRead(vlm) != 0)
        return std::nullopt;
    std::vector<uint8_t> chunk;
    const int got = file.vlmGetFormat(chunk, frame, 1);
    file.vlmFileClose();
    if (got != 0 || chunk.empty())
        return std::nullopt;
    MadeClip out;
    size_t at = 0;
    while (at + 8 <= chunk.size()) {
        const uint32_t raw = rec::readLe32(chunk.data() + at);
        const uint32_t packed = rec::readLe32(chunk.data() + at + 4);
        if (packed > chunk.size() - at - 8)
            return std::nullopt;
        std::vector<short> piece(G723DecodedLength(packed) / 2 + 1);
        int bytes = 0;
        if (G723DeCompress(chunk.data() + at + 8, int(packed), piece.data(), &bytes) != 0)
            return std::nullopt;
        piece.resize(std::min<size_t>(size_t(bytes), raw) / 2);
        out.pieces.push_back(raw);
        out.samples.insert(out.samples.end(), piece.begin(), piece.end());
        at += 8 + packed;
    }
    return out;
}

// A tone's frequency by its zero crossings, after `skip` samples.
inline double frequencyOf(const std::vector<int16_t>& x, int rate, size_t skip) {
    size_t crossings = 0, first = 0, last = 0;
    for (size_t n = skip + 1; n < x.size(); ++n)
        if ((x[n - 1] < 0) != (x[n] < 0)) {
            if (!crossings)
                first = n;
            last = n;
            ++crossings;
        }
    if (crossings < 3)
        return 0;
    return double(crossings - 1) / 2 / (double(last - first) / rate);
}

} // namespace testsupport
