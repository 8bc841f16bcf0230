// Opening hostile output files through the main window: one whose one index
// record stands for millions of frames is refused before the index is
// expanded, so the open stays small (run under an address-space limit far
// below what the expansion takes); one captured on another screen is refused
// before its resources reach the media library.
#include "AnsweredBoxes.h"
#include "MainWindowFixture.h"

#include "media/ResourceChildNode.h"
#include "media/ResourceStore.h"
#include "store/OutputFileImporter.h"
#include "store/RecordIO.h"
#include "store/VlmFile.h"
#include "store/VlmRecords.h"
#include "support/ProcessFigures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

using namespace mainwin;
using namespace testsupport;

namespace {

namespace fs = std::filesystem;

// The bytes of a well-formed output file with at least one frame (and a
// video header, when asked).
std::string wellFormedOutputFile(bool withVideoHeader = false) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(std::string(VELMORA_SOURCE_ROOT) + "/tests/fuzz/corpus"))
        if (e.is_regular_file())
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        VlmFile f;
        OutputFileImporter::limitFramesToPlaybackRecords(f);
        uint8_t videoHeader[VLMVideoHeader::SIZE];
        const bool good = f.openToRead(file.string()) == 0 && !f.index().empty() &&
                          (!withVideoHeader || f.vlmStreamInfo(videoHeader, sizeof videoHeader, 0) == 1);
        f.vlmFileClose();
        if (good)
            return readFile(file.string());
    }
    return {};
}

// Runs `f` with at most `headroom` bytes of address space beyond what is held now.
template <class F> void withAddressSpaceLimit(uint64_t headroom, F f) {
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    rlimit tight = old;
    tight.rlim_cur = rlim_t(addressSpace() + headroom);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    f();
    setrlimit(RLIMIT_AS, &old);
}

class HostileOutputFile : public MainWindowTest {};

TEST_F(HostileOutputFile, OneIndexRecordForMillionsOfFramesIsRefusedWithinASmallAllocationLimit) {
    std::string b = wellFormedOutputFile();
    ASSERT_FALSE(b.empty()) << "no well-formed file in the corpus";
    const uint32_t indexAt =
        rec::readLe32(reinterpret_cast<const uint8_t*>(b.data()) + VLMHeader::INDEX_OFFSET);
    auto put32 = [&](size_t at, uint32_t v) { rec::writeLe32(reinterpret_cast<uint8_t*>(b.data()) + at, v); };
    put32(VLMHeader::INDEX_COUNT, 1u << 22);
    put32(VLMHeader::INDEX_LENGTH, uint32_t(VLMIndex::SIZE));
    put32(indexAt + VLMIndex::SKIP_COUNT, (1u << 22) - 1);
    TempDir dir;
    const std::string path = dir.file("many.vlm");
    writeFile(path, b);

    int code = -1;
    std::string cause;
    withAddressSpaceLimit(uint64_t(128) << 20, [&] { code = w->makeBuilderScratch(path, &cause); });
    EXPECT_EQ(code, OutputFileImporter::IMPORT_CANNOT_OPEN) << cause;
    EXPECT_EQ(w->project().m_dwFrameCount, 0u);
    EXPECT_FALSE(fileExists(dir.file("many.dat")));
}

// A file captured on no screen (its left edge at -1) that holds `count`
// resource records as a made file holds them: each its own identifier, path
// and packed image.
std::string offScreenFileWithResources(uint32_t count) {
    std::string b = wellFormedOutputFile(true);
    if (b.empty())
        return b;
    auto put32 = [&](size_t at, uint32_t v) { rec::writeLe32(reinterpret_cast<uint8_t*>(b.data()) + at, v); };
    const uint32_t videoHeaderAt =
        rec::readLe32(reinterpret_cast<const uint8_t*>(b.data()) + VLMHeader::VIDEO_HEADER_OFFSET);
    put32(videoHeaderAt + VLMVideoHeader::CAPTURE_LEFT, uint32_t(-1));
    const std::string image(64 * 1024, 'p');
    std::vector<uint8_t> packed(compressBound(image.size()));
    uLongf packedSize = packed.size();
    compress(packed.data(), &packedSize, reinterpret_cast<const uint8_t*>(image.data()), image.size());
    const uint32_t recordsAt = uint32_t(b.size());
    const uint32_t dataAt = recordsAt + count * uint32_t(VlmResourceRecord::SIZE);
    for (uint32_t n = 0; n < count; ++n) {
        ResourceChildNode node;
        node.nodeSize = uint32_t(VlmResourceRecord::SIZE);
        node.resourceId = 0x01010001 + n;
        node.fullPath = "/elsewhere/picture" + std::to_string(n) + ".bmp";
        node.fileName = node.fullPath.substr(node.fullPath.rfind('/') + 1);
        node.dataOffset = dataAt + n * uint32_t(packedSize);
        node.storedSize = uint32_t(packedSize);
        node.fileSize = uint32_t(image.size());
        node.flags = ResourceChildNode::FLAG_COMPRESSED;
        const auto bytes = node.toBytes();
        b.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    for (uint32_t n = 0; n < count; ++n)
        b.append(reinterpret_cast<const char*>(packed.data()), packedSize);
    put32(VLMHeader::RESOURCE_COUNT, count);
    put32(VLMHeader::FIRST_RESOURCE_OFFSET, recordsAt);
    put32(VLMHeader::RESOURCE_RECORD_SIZE, uint32_t(VlmResourceRecord::SIZE));
    b[VLMHeader::FLAGS] = char(uint8_t(b[VLMHeader::FLAGS]) | vlm::HF_RESOURCES_CONTIGUOUS);
    return b;
}

// Opened again and again, the file is refused for its screen each time and
// the media library stays byte for byte as it was: the screen is judged
// before any resource is written, so a refused file adds no rows that every
// later lookup and import would walk.
TEST_F(HostileOutputFile, AFileCapturedOnAnotherScreenLeavesTheMediaLibraryAlone) {
    const std::string b = offScreenFileWithResources(4);
    ASSERT_FALSE(b.empty()) << "no well-formed file in the corpus";
    TempDir dir;
    const std::string path = dir.file("elsewhere.vlm");
    writeFile(path, b);
    const std::string store = home() + "/zedaro/VELMORA.RSE";
    const std::string before = readFile(store);
    ASSERT_FALSE(before.empty());
    const size_t rowsBefore = ResourceStore(store, "").nodes().size();

    for (int open = 1; open <= 3; ++open) {
        SCOPED_TRACE("open " + std::to_string(open));
        // The box comes once the open has let go of the window.
        const auto boxes = answering({"OK"}, [&] { w->openFromArgv(path.c_str()); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.startsWith("Resolution conflict error")) << boxes[0].text.toStdString();
        EXPECT_EQ(ResourceStore(store, "").nodes().size(), rowsBefore);
        EXPECT_TRUE(readFile(store) == before);
        EXPECT_EQ(w->project().m_dwFrameCount, 0u);
    }
}

} // namespace
