// The frames of a made output file, as a test reads them back.
#pragma once

#include "store/OutputFileImporter.h"
#include "store/VlmFile.h"

#include <string>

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

} // namespace testsupport
