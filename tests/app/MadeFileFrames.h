// The frames of a made output file, as a test reads them back.
#pragma once

#include "store/DatRecords.h"
#include "store/OutputFileImporter.h"
#include "store/VlmFile.h"

#include <string>
#include <vector>

namespace testsupport {

// The frames of an output file; -1 when it cannot be read.
inline long framesOfOutputFile(const std::string& vlm) {
    VlmFile f;
    OutputFileImporter::limitFramesToPlaybackRecords(f);
    if (f.openToRead(vlm) != 0)
        return -1;
    const long n = long(f.vlmStreamLength(vlm::CHUNK_VIDEO));
    f.vlmFileClose();
    return n;
}

// The playback records of an output file, one per frame it holds; as many
// as can be read.
inline std::vector<SPlayBackFrameInfo> playbackRecordsOf(const std::string& vlm) {
    std::vector<SPlayBackFrameInfo> records;
    VlmFile file;
    if (file.openToRead(vlm) != 0)
        return records;
    std::vector<uint8_t> extra(file.getAdditionalDataSize());
    uint32_t length = 0;
    const bool read = file.vlmAdditionalDataRead(extra.data(), extra.size(), &length) == 0;
    const size_t frames = file.vlmStreamLength(vlm::CHUNK_VIDEO);
    file.vlmFileClose();
    const size_t first = 60;
    for (size_t i = 0; read && i < frames && first + (i + 1) * SPlayBackFrameInfo::SIZE <= extra.size(); ++i)
        records.push_back(SPlayBackFrameInfo::fromBytes(extra.data() + first + i * SPlayBackFrameInfo::SIZE));
    return records;
}

} // namespace testsupport
