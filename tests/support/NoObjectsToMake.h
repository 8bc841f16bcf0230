// What the make sees of a project of frames alone: no objects, no resources,
// and sound passed through as it was recorded.
#pragma once

#include "store/OutputFileMaker.h"

#include <cstdint>
#include <vector>

namespace testsupport {

struct NoObjectsToMake : MakeServices {
    size_t objectCount(uint32_t) override { return 0; }
    std::vector<uint8_t> objectChunk(uint32_t) override { return {}; }
    std::vector<uint32_t> resourceIds(uint32_t) override { return {}; }
    bool resource(uint32_t, VlmResourceRecord&, std::vector<uint8_t>*) override { return false; }
    std::vector<uint8_t> encodeAudio(const uint8_t* pcm, size_t n) override { return {pcm, pcm + n}; }
};

} // namespace testsupport
