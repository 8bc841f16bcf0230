// The import's parts on their own: reading chunks (FrameInflater), laying a
// frame (FramePicture) and writing records (FrameRecordWriter).
#include "store/FrameInflater.h"
#include "store/FramePicture.h"
#include "store/FrameRecordWriter.h"
#include "store/OutputFileImporter.h"
#include "store/VideoBlocks.h"
#include "store/VlmFile.h"
#include "support/OutOfMemoryTests.h"
#include "support/ProcessFigures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace testsupport;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes zlibOf(const Bytes& plain) {
    uLongf n = compressBound(uLong(plain.size()));
    Bytes z(n);
    EXPECT_EQ(compress(z.data(), &n, plain.data(), uLong(plain.size())), Z_OK);
    z.resize(n);
    return z;
}

// Plain bytes of `n` that hardly compress, ending in a trailer.
Bytes plainOf(size_t n, uint32_t seed) {
    Bytes b(n);
    std::mt19937 gen(seed);
    for (auto& c : b)
        c = uint8_t(gen());
    return b;
}

// A container whose frames' video chunks are `chunks`, as stored.
std::string fileOf(const TempDir& dir, const std::vector<Bytes>& chunks) {
    const std::string path = dir.file("x.vlm");
    VlmFile f;
    EXPECT_EQ(f.createToWrite(path, uint32_t(chunks.size())), 0);
    uint32_t out = 0;
    for (uint32_t n = 0; n < chunks.size(); ++n)
        EXPECT_TRUE(
            f.vlmStreamWrite(chunks[n].data(), uint32_t(chunks[n].size()), n, vlm::CHUNK_VIDEO, &out));
    EXPECT_EQ(f.vlmFileClose(), 0);
    return path;
}

// Every frame's plain chunk comes back whole and in turn: small ones in their
// slot, key frames and ones longer than a slot or a read piece in a large
// buffer, inline and on threads alike; a chunk longer than any picture's is
// refused, a wrong sum found.
TEST(FrameInflater, GivesEveryPlainChunkBackOrItsFailure) {
    const size_t maxPlain = 3 * FrameInflater::SMALL; // a large buffer holds three slots
    struct Frame {
        Bytes plain;
        bool key;
        int code; // 0: inflated
    };
    std::vector<Frame> frames = {
        {plainOf(1000, 1), false, 0},
        {plainOf(maxPlain, 2), true, 0},                   // a whole key frame, many pieces
        {plainOf(FrameInflater::SMALL + 5, 3), false, 0},  // longer than a slot
        {Bytes(FrameInflater::SMALL * 2, 0x11), false, 0}, // from a short chunk into a large buffer
        {plainOf(20, 4), false, 0},
        {plainOf(maxPlain + 1, 5), false, OutputFileImporter::IMPORT_READ}, // longer than the room
        {plainOf(500, 6), false, OutputFileImporter::IMPORT_READ},          // its sum spoiled below
    };
    for (int k = 0; k < 40; ++k)
        frames.push_back({plainOf(100 + k, 10 + k), k % 7 == 0, 0});
    std::vector<Bytes> chunks;
    for (const Frame& f : frames)
        chunks.push_back(zlibOf(f.plain));
    chunks[6].back() ^= 0x01;
    // One chunk longer than any picture's compresses to, not read.
    frames.push_back({Bytes(10), false, OutputFileImporter::IMPORT_READ});
    chunks.push_back(Bytes(compressBound(uLong(maxPlain)) + 1, 0x78));

    TempDir dir;
    const std::string path = fileOf(dir, chunks);
    for (unsigned threads : {0u, 1u, 3u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        VlmFile file;
        ASSERT_EQ(file.openToRead(path), 0);
        FrameInflater inflater(file, maxPlain);
        inflater.start(threads);
        const uint32_t count = uint32_t(frames.size());
        uint32_t next = 0;
        for (uint32_t i = 0; i < count; ++i) {
            for (; next < count && next < i + FrameInflater::AHEAD; ++next) {
                InflatedFrame& f = inflater.slot(next);
                f.reset(next);
                f.whole = frames[next].key;
                inflater.submit(f);
            }
            InflatedFrame& f = inflater.slot(i);
            ASSERT_TRUE(inflater.waitFor(f, i));
            EXPECT_EQ(f.code, frames[i].code) << "frame " << i << ": " << f.what;
            if (frames[i].code == 0) {
                ASSERT_EQ(f.plainLength, frames[i].plain.size()) << "frame " << i;
                EXPECT_EQ(std::memcmp(f.plain, frames[i].plain.data(), f.plainLength), 0) << "frame " << i;
            }
            inflater.written(f);
        }
        EXPECT_NE(std::string(inflater.slot(count - 1).what).find("longer than a picture"),
                  std::string::npos);
    }
}

// A 16x16 screen at 3 bytes a pixel laid into a picture of 4.
struct PictureFixture {
    FrameGeometry g{16, 16, 24, 4};
    Bytes screen = plainOf(16 * 16 * 3, 7); // top-down rows of 3-byte pixels
    Bytes key() const { return video::keyChunk(screen.data(), 16, 16, 16 * 3, 3, SRect{0, 0, 15, 15}); }
    // The pixel at x, y as the picture holds it.
    static Bytes pixelOf(FramePicture& p, int x, int y) {
        const uint8_t* at = p.row(y) + 4 * x;
        return Bytes(at, at + 4);
    }
    Bytes screenPixel(int x, int y) const {
        const uint8_t* at = screen.data() + (size_t(y) * 16 + x) * 3;
        return Bytes{at[0], at[1], at[2], 0};
    }
};

// A key frame lays the whole picture and its capture; a band changes only its
// rows; chunks off the screen, a key frame that is not whole and a broken
// chunk are refused with their texts.
TEST(FramePicture, LaysKeyFramesAndBandsAndRefusesWhatDoesNotFit) {
    PictureFixture fx;
    EXPECT_EQ(fx.g.stride, 16u * 4);
    EXPECT_EQ(fx.g.recordRow, 16u * 4);
    FramePicture picture(fx.g, SRect{0, 0, 16, 16}, 99);
    picture.allocate();
    SPlayBackFrameInfo p;
    FramePicture::Band band;
    const Bytes key = fx.key();
    ASSERT_TRUE(picture.lay(key.data(), key.size(), true, p, band)) << picture.what();
    EXPECT_TRUE(band.image);
    EXPECT_EQ(band.top, 0);
    EXPECT_EQ(band.bottom, 15);
    EXPECT_EQ(picture.rowBytes(), 16 * 4);
    for (int y : {0, 7, 15})
        for (int x : {0, 9, 15})
            EXPECT_EQ(PictureFixture::pixelOf(picture, x, y), fx.screenPixel(x, y));

    // Rows 4 to 11 change: only they are laid.
    const Bytes before = PictureFixture::pixelOf(picture, 3, 3);
    Bytes changed = fx.screen;
    for (size_t i = 4 * 16 * 3; i < 12 * 16 * 3; ++i)
        changed[i] ^= 0xFF;
    video::BlockGeometry bg;
    bg.band = SRect{0, 4, 15, 11};
    bg.rowBytes = 16 * 3;
    bg.bytesPerPixel = 3;
    bg.trim = video::blockTrim(SRect{0, 0, 16, 16}, 8, 3);
    const auto blocks = video::changedBlocks(fx.screen.data() + 4 * 16 * 3, changed.data() + 4 * 16 * 3, bg);
    const Bytes delta = video::deltaChunk(blocks, changed.data() + 4 * 16 * 3, bg);
    ASSERT_TRUE(picture.lay(delta.data(), delta.size(), false, p, band)) << picture.what();
    EXPECT_EQ(band.top, 4);
    EXPECT_EQ(band.bottom, 11);
    EXPECT_EQ(PictureFixture::pixelOf(picture, 3, 3), before);
    const uint8_t* c = changed.data() + (size_t(5) * 16 + 2) * 3;
    EXPECT_EQ(PictureFixture::pixelOf(picture, 2, 5), (Bytes{c[0], c[1], c[2], 0}));

    // No image: nothing laid.
    ASSERT_TRUE(picture.lay(key.data(), video::TRAILER_SIZE, false, p, band));
    EXPECT_FALSE(band.image);

    struct Refused {
        const char* name;
        Bytes chunk;
        bool key;
        const char* what;
    };
    auto withTrailer = [&](video::Trailer t) {
        Bytes b = key;
        video::writeTrailer(b.data() + b.size() - video::TRAILER_SIZE, t);
        return b;
    };
    Bytes broken = delta;
    broken[0] = 0xFF; // a block index beyond the band
    broken[1] = 0x7F;
    for (const Refused& r :
         {Refused{"band below the screen", withTrailer({0, 15, 8, 16, 0}), false,
                  "a band lies outside the screen"},
          Refused{"band narrower", withTrailer({0, 14, 0, 15, 0}), false, "a band lies outside the screen"},
          Refused{"key band", withTrailer({0, 15, 2, 15, 0}), true, "a key frame is not whole"},
          Refused{"broken", broken, false, "a bad video chunk"}}) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(picture.lay(r.chunk.data(), r.chunk.size(), r.key, p, band));
        EXPECT_STREQ(picture.what(), r.what);
    }
}

// 5-5-5 pixels are widened to 5-6-5 once, and the flags say so.
TEST(FramePicture, Widens555PixelsOnce) {
    FrameGeometry g(8, 8, 16, 2);
    FramePicture picture(g, SRect{0, 0, 8, 8}, 16);
    picture.allocate();
    Bytes screen(8 * 8 * 2);
    for (size_t i = 0; i < screen.size(); i += 2) {
        screen[i] = 0xFF; // r 31, g 31, b 31 in 5-5-5: 0x7FFF
        screen[i + 1] = 0x7F;
    }
    const Bytes key = video::keyChunk(screen.data(), 8, 8, 16, 2, SRect{0, 0, 7, 7});
    FramePicture::Band band;
    SPlayBackFrameInfo p;
    p.pixelFlags = 0;
    ASSERT_TRUE(picture.lay(key.data(), key.size(), true, p, band));
    EXPECT_EQ(p.pixelFlags & 0x03, 0x03);
    EXPECT_EQ(picture.row(3)[0] | picture.row(3)[1] << 8, 0xFFDF); // 5-6-5, green's low bit clear
    SPlayBackFrameInfo widened;
    widened.pixelFlags = 0x03;
    ASSERT_TRUE(picture.lay(key.data(), key.size(), true, widened, band));
    EXPECT_EQ(picture.row(3)[0] | picture.row(3)[1] << 8, 0x7FFF) << "already 5-6-5: left as it is";
}

// The record headers of the frame kinds.
TEST(FrameRecordWriter, HeadersOfTheFrameKinds) {
    const SRect capture{0, 0, 16, 16};
    struct Case {
        const char* name;
        uint32_t flags;
        FramePicture::Band band;
        uint32_t key, length, top, bottom;
    };
    for (const Case& c : {
             Case{"key", PBF_KEY, {true, 0, 15}, 1, 16 * 64, 0, 15},
             Case{"band", 0, {true, 4, 11}, 0, 8 * 64, 4, 11},
             Case{"unchanged", 0, {false, 0, 0}, 0, 0, 0, 0},
             Case{"inserted blank", PBF_INSERTED, {true, 4, 11}, 1, 0, 0, 0},
             Case{"appended blank", PBF_APPENDED | PBF_KEY, {true, 0, 15}, 1, 0, 0, 0},
         }) {
        SCOPED_TRACE(c.name);
        SPlayBackFrameInfo p;
        p.frameFlags = c.flags;
        const SDatFrameHeader h = FrameRecordWriter::header(3, p, c.band, capture, 2, 64, 1234);
        EXPECT_EQ(h.keyFlag, c.key);
        EXPECT_EQ(h.dataLength(), c.length);
        EXPECT_EQ(uint32_t(h.data.top), c.top);
        EXPECT_EQ(uint32_t(h.data.bottom), c.bottom);
        EXPECT_EQ(h.data.left, 0);
        EXPECT_EQ(h.data.right, 15);
        EXPECT_EQ(h.frameNumber, 3u);
        EXPECT_EQ(h.paletteIndex, 2u);
        EXPECT_EQ(h.timeStamp, 1234u);
        EXPECT_EQ(h.frameState, FRAME_STATE_TIMER);
    }
    SPlayBackFrameInfo p;
    EXPECT_EQ(FrameRecordWriter::header(0, p, {}, capture, 0, 64, 0).frameState, FRAME_STATE_FIRST);
}

// A record is its header and its band's rows, taken from the picture where
// they lie, also when a picture row is longer than a record row.
TEST(FrameRecordWriter, WritesTheHeaderAndTheBandsRows) {
    for (const auto& [depth, bytes] : {std::pair<int, int>{24, 4}, std::pair<int, int>{32, 3}}) {
        SCOPED_TRACE("depth " + std::to_string(depth) + ", " + std::to_string(bytes) + " bytes a pixel");
        const FrameGeometry g(16, 16, depth, bytes);
        FramePicture picture(g, SRect{0, 0, 16, 16}, int(g.recordRow));
        picture.allocate();
        for (int y = 0; y < 16; ++y)
            std::memset(picture.row(y), 0x40 + y, g.stride);
        TempDir dir;
        const int fd = open(dir.file("x.dat").c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pwrite(fd, std::string(SDatMainHeader::SIZE, 'm').data(), SDatMainHeader::SIZE, 0),
                  ssize_t(SDatMainHeader::SIZE));
        ASSERT_EQ(lseek(fd, SDatMainHeader::SIZE, SEEK_SET), off_t(SDatMainHeader::SIZE));
        FrameRecordWriter writer(fd, SDatMainHeader::SIZE);
        SPlayBackFrameInfo p;
        const SDatFrameHeader h =
            FrameRecordWriter::header(1, p, {true, 5, 7}, SRect{0, 0, 16, 16}, 0, g.recordRow, 0);
        bool headerWritten = false;
        ASSERT_TRUE(writer.write(h, picture, headerWritten));
        EXPECT_TRUE(headerWritten);
        EXPECT_EQ(writer.next(), SDatMainHeader::SIZE + h.recordSize);
        writer.trim();
        close(fd);
        const std::string file = readFile(dir.file("x.dat"));
        ASSERT_EQ(file.size(), SDatMainHeader::SIZE + SDatFrameHeader::SIZE + 3 * g.recordRow);
        EXPECT_EQ(
            SDatFrameHeader::fromBytes(reinterpret_cast<const uint8_t*>(file.data()) + SDatMainHeader::SIZE),
            h);
        std::string rows;
        for (int y = 5; y <= 7; ++y)
            rows += std::string(g.recordRow, char(0x40 + y));
        EXPECT_EQ(file.substr(SDatMainHeader::SIZE + SDatFrameHeader::SIZE), rows);
    }
}

#if VELMORA_OUT_OF_MEMORY_TESTS
// An inflating thread that finds no memory for its chunk fails that frame
// with the import's memory code; the process goes on (in a child, under an
// address-space limit reached once the threads run, the heap's room used up).
TEST(FrameInflater, NoMemoryOnAThreadFailsTheFrame) {
    // A child of its own, whose heap no earlier test has grown.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    const std::string path = fileOf(dir, {zlibOf(plainOf(5000, 1))});
    const auto run = [&] {
        VlmFile file;
        if (file.openToRead(path) != 0)
            return 4;
        mallopt(M_ARENA_MAX, 1); // every thread takes from the one heap
        FrameInflater inflater(file, 1 << 16);
        inflater.start(1);
        rlimit lim{};
        lim.rlim_cur = lim.rlim_max = addressSpace();
        setrlimit(RLIMIT_AS, &lim);
        // The heap's free room taken up too.
        while (std::malloc(1 << 16) != nullptr) {
        }
        InflatedFrame& f = inflater.slot(0);
        f.reset(0);
        inflater.submit(f);
        if (!inflater.waitFor(f, 0))
            return 5;
        if (f.code != OutputFileImporter::IMPORT_MEMORY)
            std::fprintf(stderr, "code %d: %s\n", f.code, f.what);
        return f.code == OutputFileImporter::IMPORT_MEMORY ? 3 : 6;
    };
    EXPECT_EXIT(std::exit(run()), ::testing::ExitedWithCode(3), "");
    GTEST_FLAG_SET(death_test_style, style);
}
#endif

} // namespace
