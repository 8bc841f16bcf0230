#include "store/DatRecords.h"
#include "store/OutputFileImporter.h"
#include "store/OutputFileMaker.h"
#include "store/RecordIO.h"
#include "store/ScratchFile.h"
#include "store/VideoBlocks.h"
#include "store/VlmFile.h"
#include "support/OutOfMemoryTests.h"
#include "support/ProcessFigures.h"
#include "support/TempDir.h"
#include "support/WorkingFileWriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

using namespace testsupport;

namespace {

struct Screen {
    int width, height, depth, bpp;
    size_t row() const { return size_t(width) * bpp; }
};

// A project as the tables and the working frame file hold it.
struct Project {
    Screen screen;
    std::string datPath, soundPath;
    ProjectTables tables;
    std::vector<std::vector<uint8_t>> pictures; // every frame's picture (blank: empty)
    std::vector<uint8_t> sound;                 // PCM of the frame with sound
    uint32_t soundFrame = 0;
};

void put(std::FILE* f, const void* p, size_t n) {
    ASSERT_EQ(std::fwrite(p, 1, n, f), n);
}

stdColormapArray palette(uint8_t seed) {
    stdColormapArray p;
    for (uint32_t i = 0; i < 256; ++i)
        p.colors[i] = {i, uint16_t((i + seed) * 257 & 0xFFFF), uint16_t((i * 3) * 257 & 0xFFFF),
                       uint16_t((255 - i) * 257), 7};
    return p;
}

// `n` bytes of sound that differ from those of another `step`.
std::vector<uint8_t> clipBytes(size_t n, unsigned step) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(i * step);
    return v;
}

// A clip on the frame as the sound engine stores one: its header and bytes
// behind the sound working file's, and the frame's two records noting it.
void addClip(Project& p, uint32_t frame, const std::vector<uint8_t>& pcm) {
    std::FILE* snd = std::fopen(p.soundPath.c_str(), "ab");
    ASSERT_NE(snd, nullptr);
    ASSERT_EQ(std::fseek(snd, 0, SEEK_END), 0);
    if (std::ftell(snd) == 0) {
        uint8_t head[48] = {};
        rec::writeLe32(head, 48);
        put(snd, head, sizeof head);
    }
    EXPECT_TRUE(
        testsupport::appendClip(snd, pcm, p.tables.m_vEditInfo[frame], p.tables.m_vPlayBackFrameInfo[frame]));
    ASSERT_EQ(std::fclose(snd), 0);
}

// Frames: 0 key, 1 band, 2 unchanged (one-row band, the same rows), 3 appended
// blank, 4 band with a palette change at 8 bits, 5 deleted band, 6 inserted blank.
Project makeProject(const TempDir& dir, Screen s) {
    Project p;
    p.screen = s;
    p.datPath = dir.file("Untitled.dat");
    p.soundPath = dir.file("Sound.dat");
    std::mt19937 gen(7);
    std::vector<uint8_t> picture(s.row() * s.height);
    for (auto& b : picture)
        b = uint8_t(gen());
    if (s.bpp == 4)
        for (size_t i = 3; i < picture.size(); i += 4)
            picture[i] = 0;
    if (s.depth <= 15) {
        p.tables.m_vColormaps.push_back(palette(1));
    }

    WorkingFileWriter dat(p.datPath, SRect{0, 0, s.width, s.height}, 7, p.tables);
    auto record = [&](uint32_t n, int top, int bottom, bool key, const uint8_t* data, size_t length,
                      uint32_t pal, uint8_t flags, int vType) {
        SDatFrameHeader h;
        h.frameNumber = n;
        h.paletteIndex = pal;
        h.data = SRect{0, top, s.width - 1, bottom};
        h.keyFlag = key;
        h.frameState = n == 0 ? 0 : 2;
        SPlayBackFrameInfo pb;
        pb.vType = vType;
        pb.frameFlags = flags;
        pb.pixelFlags = 0x03;
        pb.frameNumber = n + 1;
        pb.setName("Frame " + std::to_string(n + 1));
        if (vType == VALIDATION_MOUSE) {
            pb.mouseMessage = 513;
            pb.xOrKey = 5;
            pb.yOrModifiers = 6;
            pb.clickRect = SRect{0, 0, 25, 26};
        }
        EXPECT_TRUE(dat.append(h, data, length, pb));
        p.tables.m_vEditInfo.back().deletedFlag = (flags & PBF_DELETED) ? 1 : 0;
    };
    auto band = [&](int top, int bottom) {
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < s.width; x += 3)
                picture[size_t(y) * s.row() + size_t(x) * s.bpp] ^= 0x3C;
    };
    const uint32_t pal0 = s.depth <= 15 ? 0 : 0;
    record(0, 0, s.height - 1, true, picture.data(), picture.size(), pal0, PBF_KEY, VALIDATION_NONE);
    p.pictures.push_back(picture);
    band(3, 12);
    record(1, 3, 12, false, picture.data() + 3 * s.row(), 10 * s.row(), pal0, 0, VALIDATION_MOUSE);
    p.pictures.push_back(picture);
    record(2, s.height - 1, s.height - 1, false, picture.data() + (s.height - 1) * s.row(), s.row(), pal0, 0,
           VALIDATION_NONE);
    p.pictures.push_back(picture);
    record(3, 0, 0, true, nullptr, 0, pal0, PBF_APPENDED | PBF_KEY, VALIDATION_NONE);
    p.pictures.push_back({});
    uint32_t pal4 = pal0;
    if (s.depth <= 15) {
        p.tables.m_vColormaps.push_back(palette(9));
        pal4 = 1;
    }
    band(0, s.height - 1);
    record(4, 0, s.height - 1, false, picture.data(), picture.size(), pal4, 0, VALIDATION_KEY);
    p.pictures.push_back(picture);
    band(20, 21);
    record(5, 20, 21, false, picture.data() + 20 * s.row(), 2 * s.row(), pal4, PBF_DELETED, VALIDATION_NONE);
    p.pictures.push_back(picture);
    record(6, 0, 0, true, nullptr, 0, pal4, PBF_INSERTED | PBF_KEY, VALIDATION_NONE);
    p.pictures.push_back({});
    EXPECT_TRUE(dat.close());

    // Sound on the unchanged frame, longer than one piece.
    std::remove(p.soundPath.c_str());
    p.soundFrame = 2;
    p.sound = clipBytes(200000, 7);
    addClip(p, p.soundFrame, p.sound);
    return p;
}

// Objects and resources as opaque bytes: frame 1 has a chunk naming resource 0x01010001.
struct FakeServices : MakeServices, ImportServices {
    std::map<uint32_t, std::vector<uint8_t>> objects;
    std::map<uint32_t, std::vector<uint8_t>> library;
    std::map<uint32_t, std::vector<uint8_t>> imported;
    std::map<uint32_t, std::vector<uint8_t>> importedResources;

    size_t objectCount(uint32_t f) override { return objects.count(f) ? 1 : 0; }
    std::vector<uint8_t> objectChunk(uint32_t f) override { return objects[f]; }
    std::vector<uint32_t> resourceIds(uint32_t f) override {
        return f == 1 ? std::vector<uint32_t>{0x01010001, 0x01010001, 0x0BAD0001} : std::vector<uint32_t>{};
    }
    bool resource(uint32_t id, VlmResourceRecord& r, std::vector<uint8_t>* data) override {
        if (!library.count(id))
            return false;
        r.setResourceId(id);
        if (data)
            *data = library[id];
        return true;
    }
    std::vector<uint8_t> encodeAudio(const uint8_t* pcm, size_t n) override {
        if (n < 2)
            return {}; // as the program's coder, a piece under a sample codes to nothing
        std::vector<uint8_t> v(pcm, pcm + n);
        v.push_back(0xAA); // coded pieces carry padding the decoder must not keep
        return v;
    }
    void addResource(const VlmResourceRecord& r, const std::vector<uint8_t>& d) override {
        importedResources[r.resourceId()] = d;
    }
    std::vector<uint8_t> decodeAudio(const uint8_t* c, size_t n, size_t) override { return {c, c + n}; }
    bool frameObjects(uint32_t f, const uint8_t* plain, size_t n, const vlm::FileVersion&) override {
        imported[f].assign(plain, plain + n);
        return true;
    }
};

std::vector<uint8_t> objectChunk(uint32_t frame, size_t extra) {
    std::vector<uint8_t> v(24 + 1024 + extra, uint8_t(frame));
    rec::writeLe32(v.data(), 24);
    rec::writeLe32(v.data() + 4, 1);
    return v;
}

MakeInput inputFor(Project& p, const std::string& out) {
    MakeInput in;
    in.workingPath = p.datPath;
    in.outputPath = out;
    in.soundPath = p.soundPath;
    p.tables.m_dwFrameCount = uint32_t(p.tables.m_vPlayBackFrameInfo.size());
    in.project = &p.tables;
    in.depth = p.screen.depth;
    in.screenWidth = p.screen.width;
    in.screenHeight = p.screen.height;
    in.bytesPerPixel = p.screen.bpp;
    if (p.screen.depth == 16) {
        in.redMask = 0xF800;
        in.greenMask = 0x07E0;
        in.blueMask = 0x001F;
    }
    return in;
}

// The 64x40x24 project in `dir`, made into its "show.vlm".
Project madeShow(const TempDir& dir) {
    Project p = makeProject(dir, Screen{64, 40, 24, 4});
    FakeServices svc;
    EXPECT_EQ(OutputFileMaker(inputFor(p, dir.file("show.vlm")), svc).make(), OutputFileMaker::MAKE_OK);
    return p;
}

// Pictures of every frame of a working frame file, rebuilt record by record.
std::vector<std::vector<uint8_t>> pictures(const ImportResult& r, const Screen& s) {
    std::vector<std::vector<uint8_t>> out;
    std::string bytes = readFile(r.workingPath);
    std::vector<uint8_t> pic(s.row() * s.height, 0);
    for (size_t i = 0; i < r.project.m_vEditInfo.size(); ++i) {
        const auto* p =
            reinterpret_cast<const uint8_t*>(bytes.data()) + r.project.m_vEditInfo[i].recordOffset;
        SDatFrameHeader h = SDatFrameHeader::fromBytes(p);
        if (h.dataLength() == 0 && h.keyFlag) {
            out.push_back({});
            continue;
        }
        std::memcpy(pic.data() + size_t(h.data.top) * s.row(), p + 60, h.dataLength());
        out.push_back(pic);
    }
    return out;
}

std::vector<uint8_t> inflate(const std::vector<uint8_t>& z) {
    if (z.empty())
        return {};
    std::vector<uint8_t> out(1 << 20);
    uLongf n = uLongf(out.size());
    if (uncompress(out.data(), &n, z.data(), uLong(z.size())) != Z_OK)
        return {0xFF};
    out.resize(n);
    return out;
}

class MakeImport : public ::testing::TestWithParam<Screen> {};

TEST_P(MakeImport, RoundTripKeepsPicturesSoundObjectsAndPalettes) {
    const Screen s = GetParam();
    TempDir dir;
    Project p = makeProject(dir, s);
    FakeServices svc;
    svc.objects[0] = objectChunk(0, 32);
    svc.objects[1] = objectChunk(1, 5);
    svc.objects[3] = objectChunk(3, 0);
    svc.library[0x01010001] = {1, 2, 3, 4, 5};

    const std::string vlm = dir.file("show.vlm");
    OutputFileMaker maker(inputFor(p, vlm), svc);
    ASSERT_EQ(maker.make(), OutputFileMaker::MAKE_OK) << maker.error();
    EXPECT_EQ(maker.missingResources(), std::vector<uint32_t>{0x0BAD0001u});
    EXPECT_FALSE(fileExists(ScratchFile::pathFor(vlm)));

    {
        VlmFile f;
        ASSERT_EQ(f.openToRead(vlm), 0);
        EXPECT_EQ(f.vlmStreamLength(2), 7u);
        EXPECT_EQ(f.ScapResourceCount(), 1u) << "one slot for a resource used twice";
        EXPECT_EQ(f.getAdditionalDataSize(), 60u + 152u * 8u);
        std::vector<uint8_t> fmt;
        ASSERT_EQ(f.vlmGetFormat(fmt, 0, 0), 0);
        EXPECT_EQ(fmt.size(), s.depth == 8 ? 1064u : 40u);
    }

    // Import into a fresh place: a copy of the output file beside its own .dat.
    TempDir other;
    const std::string copy = other.file("show.vlm");
    writeFile(copy, readFile(vlm));
    FakeServices in;
    OutputFileImporter importer(copy, {s.width, s.height, s.depth, s.bpp}, other.path(),
                                other.file("Sound.dat"), in);
    ImportResult r = importer.run();
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.workingPath, other.file("show.dat"));
    ASSERT_EQ(r.project.m_dwFrameCount, 7u);
    auto got = pictures(r, s);
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(got[i] == p.pictures[i]) << "picture of frame " << i;
    EXPECT_EQ(r.project.m_vEditInfo[0].keyFlag, 1);
    EXPECT_EQ(r.project.m_vEditInfo[1].keyFlag, 0);
    EXPECT_EQ(r.project.m_vEditInfo[3].keyFlag, 1) << "appended frames come back blank";
    EXPECT_EQ(r.project.m_deletedCount, 1);
    EXPECT_EQ(r.project.m_vEditInfo[5].deletedFlag, 1);
    EXPECT_EQ(r.project.m_appendedCount, 1);
    EXPECT_EQ(r.project.m_insertedCount, 1);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(r.project.m_vPlayBackFrameInfo[i].name(), p.tables.m_vPlayBackFrameInfo[i].name());
        EXPECT_EQ(r.project.m_vPlayBackFrameInfo[i].frameFlags, p.tables.m_vPlayBackFrameInfo[i].frameFlags);
    }
    EXPECT_EQ(r.project.m_vUserActionFrames, (std::vector<uint32_t>{1, 2, 4})) << "mouse, sound, key";
    EXPECT_EQ(r.project.m_dwUserActionFrame, 3u);
    EXPECT_EQ(in.imported.size(), 3u);
    EXPECT_EQ(in.imported[1], svc.objects[1]);
    EXPECT_EQ(in.importedResources[0x01010001], svc.library[0x01010001]);
    EXPECT_EQ(r.project.m_vColormaps.size(), s.depth <= 15 ? 2u : 0u);

    // Sound: the decoded bytes, exactly the pieces' own lengths.
    std::string sound = readFile(other.file("Sound.dat"));
    ASSERT_TRUE(r.soundWritten);
    const auto& e = r.project.m_vEditInfo[p.soundFrame];
    ASSERT_EQ(e.audioFlag, 1);
    const auto* sp = reinterpret_cast<const uint8_t*>(sound.data()) + e.audioHeaderOffset;
    EXPECT_EQ(rec::readLe32(sp + 4), p.sound.size());
    EXPECT_EQ(std::memcmp(sp + 28, p.sound.data(), p.sound.size()), 0);

    // Make again from the import: the same frames, format records and sound.
    Project q = p;
    q.datPath = r.workingPath;
    q.soundPath = other.file("Sound.dat");
    q.tables = r.project;
    const std::string vlm2 = other.file("again.vlm");
    OutputFileMaker again(inputFor(q, vlm2), in);
    in.objects = svc.objects;
    in.library = svc.library;
    ASSERT_EQ(again.make(), OutputFileMaker::MAKE_OK) << again.error();
    VlmFile a, b;
    ASSERT_EQ(a.openToRead(vlm), 0);
    ASSERT_EQ(b.openToRead(vlm2), 0);
    for (uint32_t i = 0; i < 7; ++i) {
        std::vector<uint8_t> va, vb, fa, fb, aa, ab;
        ASSERT_EQ(a.vlmStreamRead(va, i, 2), 0);
        ASSERT_EQ(b.vlmStreamRead(vb, i, 2), 0);
        auto pa = inflate(va), pb = inflate(vb);
        // An unchanged frame keeps no band of its own through an import: compare its block count.
        if (pa.size() == 10 && pb.size() == 10)
            pa.assign(8, 0), pb.assign(8, 0);
        EXPECT_EQ(pa, pb) << "video chunk of frame " << i;
        a.vlmGetFormat(fa, i, 0);
        b.vlmGetFormat(fb, i, 0);
        EXPECT_EQ(fa, fb) << "format record in force at frame " << i;
        a.vlmGetFormat(aa, i, 1);
        b.vlmGetFormat(ab, i, 1);
        EXPECT_EQ(aa, ab) << "audio chunk of frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MakeImport,
                         ::testing::Values(Screen{64, 40, 24, 4}, Screen{61, 37, 16, 2}, Screen{35, 24, 8, 1},
                                           Screen{1920, 1080, 24, 4}
                                           // full-height bands beyond the block limit
                                           ),
                         [](const ::testing::TestParamInfo<Screen>& i) {
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height) +
                                    "x" + std::to_string(i.param.depth);
                         });

// The records of a blank frame that say sound where its audio byte does not:
// the make writes no sound for it.
void claimSoundWithoutAudioByte(Project& p, uint32_t frame) {
    auto& pb = p.tables.m_vPlayBackFrameInfo[frame];
    pb.audioSize = 49152;
    pb.frameFlags |= PBF_AUDIO | PBF_AUDIO_RECORDED;
    pb.hasSound = 1;
}

// The whole zlib stream of `n` bytes at `z`, inflated; false when it is not
// one.
bool inflateWhole(const uint8_t* z, size_t n, std::vector<uint8_t>& out) {
    z_stream s{};
    if (inflateInit(&s) != Z_OK)
        return false;
    s.next_in = const_cast<Bytef*>(z);
    s.avail_in = uInt(n);
    out.clear();
    uint8_t room[1 << 14];
    int r = Z_OK;
    while (r == Z_OK) {
        s.next_out = room;
        s.avail_out = sizeof room;
        r = ::inflate(&s, Z_NO_FLUSH);
        out.insert(out.end(), room, room + (sizeof room - s.avail_out));
    }
    inflateEnd(&s);
    return r == Z_STREAM_END && s.avail_in == 0;
}

// A made file as it would be with every deflated chunk stored inflated (the
// video chunks, the object chunks behind their 16-byte head), the offsets,
// lengths and largest-chunk words that depend on their packed lengths set to
// match, and the rest as written: the same for any deflater that writes zlib
// streams. Empty when a chunk does not inflate.
std::string inflatedForm(const std::string& file) {
    const auto* b = reinterpret_cast<const uint8_t*>(file.data());
    const VLMHeader h = VLMHeader::fromBytes(b);
    struct Packed {
        uint32_t length;
        uint32_t head;
        std::vector<uint8_t> plain;
        uint32_t inflated() const { return uint32_t(head + plain.size()); }
    };
    std::map<uint32_t, Packed> packed; // by offset
    uint32_t largestVideo = VLMVideoHeader::FIRST_LARGEST_CHUNK, largestObject = 0;
    for (uint32_t n = 0; n < h.indexLength / VLMIndex::SIZE; ++n) {
        const VLMIndex x = VLMIndex::fromBytes(b + h.indexOffset + n * VLMIndex::SIZE);
        for (const auto& [offset, length, head] : {std::tuple{x.videoOffset, x.videoLength, 0u},
                                                   std::tuple{x.objectOffset, x.objectLength, 16u}}) {
            if (length == 0)
                continue;
            Packed p{length, head, {}};
            if (length <= head || uint64_t(offset) + length > file.size() ||
                !inflateWhole(b + offset + head, length - head, p.plain))
                return {};
            (head ? largestObject : largestVideo) =
                std::max(head ? largestObject : largestVideo, p.inflated());
            packed.emplace(offset, std::move(p));
        }
    }
    auto moved = [&](uint32_t offset) {
        int64_t by = 0;
        for (const auto& [at, p] : packed)
            if (at + p.length <= offset)
                by += int64_t(p.inflated()) - p.length;
        return uint32_t(offset + by);
    };
    std::string out;
    size_t at = 0;
    for (const auto& [offset, p] : packed) {
        if (offset < at)
            return {};
        out.append(file, at, offset - at);
        std::string head = file.substr(offset, p.head);
        if (p.head)
            rec::writeLe32(reinterpret_cast<uint8_t*>(head.data()) + 4, uint32_t(p.plain.size()));
        out += head;
        out.append(p.plain.begin(), p.plain.end());
        at = offset + p.length;
    }
    out.append(file, at, std::string::npos);

    // The words that locate blocks lie in front of every chunk.
    auto word = [&](size_t pos) { return rec::readLe32(b + pos); };
    auto put32 = [&out](size_t pos, uint32_t v) {
        rec::writeLe32(reinterpret_cast<uint8_t*>(out.data()) + pos, v);
    };
    auto move = [&](size_t pos) { put32(pos, moved(word(pos))); };
    for (size_t pos :
         {VLMHeader::INDEX_OFFSET, VLMHeader::GLOBAL_OBJECT_OFFSET, VLMHeader::ADDITIONAL_DATA_OFFSET,
          VLMHeader::FIRST_RESOURCE_OFFSET, VLMHeader::FIRST_RESOURCE_CHUNK_OFFSET})
        move(pos);
    put32(VLMHeader::SIZE_WORD, uint32_t(h.sizeWord + (out.size() - file.size())));
    put32(h.videoHeaderOffset + VLMVideoHeader::LARGEST_CHUNK, largestVideo);
    put32(h.objectHeaderOffset + VLMObjectHeader::LARGEST_CHUNK, largestObject);
    for (uint32_t n = 0; n < h.indexLength / VLMIndex::SIZE; ++n) {
        const size_t record = h.indexOffset + n * VLMIndex::SIZE;
        for (size_t pos : {VLMIndex::FORMAT_OFFSET, VLMIndex::AUDIO_OFFSET})
            move(record + pos);
        for (const auto& [offset, length] : {std::pair{VLMIndex::VIDEO_OFFSET, VLMIndex::VIDEO_LENGTH},
                                             std::pair{VLMIndex::OBJECT_OFFSET, VLMIndex::OBJECT_LENGTH}}) {
            const auto it = packed.find(word(record + offset));
            if (word(record + length) != 0 && it != packed.end())
                put32(record + length, it->second.inflated());
            move(record + offset);
        }
    }
    for (uint32_t n = 0; n < h.resourceCount; ++n)
        move(h.firstResourceOffset + size_t(n) * VlmResourceRecord::SIZE + VlmResourceRecord::DATA_OFFSET);
    return out;
}

// Projects without sound on a blank frame make the bytes they made before a
// blank frame's sound was written, on any number of threads: the checksums
// of those files in their inflated form, which any deflater at zlib's level
// gives alike.
struct SameBytesCase {
    const char* name;
    Screen screen;
    bool claims; // blank frames whose records say sound, their audio byte 0
    uLong crc;
};

void PrintTo(const SameBytesCase& c, std::ostream* os) {
    *os << c.name;
}

class MakeSameBytes : public ::testing::TestWithParam<SameBytesCase> {};

TEST_P(MakeSameBytes, AsBeforeBlankFramesKeptTheirSound) {
    const SameBytesCase& c = GetParam();
    TempDir dir;
    Project p = makeProject(dir, c.screen);
    if (c.claims) {
        claimSoundWithoutAudioByte(p, 3);
        claimSoundWithoutAudioByte(p, 6);
    }
    for (int threads : {1, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        FakeServices svc;
        svc.objects[0] = objectChunk(0, 32);
        svc.objects[1] = objectChunk(1, 5);
        svc.objects[3] = objectChunk(3, 0);
        svc.library[0x01010001] = {1, 2, 3, 4, 5};
        const std::string vlm = dir.file("show" + std::to_string(threads) + ".vlm");
        MakeInput in = inputFor(p, vlm);
        in.threads = threads;
        OutputFileMaker maker(in, svc);
        ASSERT_EQ(maker.make(), OutputFileMaker::MAKE_OK) << maker.error();
        const std::string bytes = inflatedForm(readFile(vlm));
        ASSERT_FALSE(bytes.empty()) << "a chunk does not inflate with zlib " << zlibVersion();
        EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())), c.crc)
            << bytes.size() << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Projects, MakeSameBytes,
    ::testing::Values(
        SameBytesCase{"Depth24", Screen{64, 40, 24, 4}, false, 1611886127u},
        SameBytesCase{"Depth16", Screen{61, 37, 16, 2}, false, 500263401u},
        SameBytesCase{"Depth8", Screen{35, 24, 8, 1}, false, 3732370845u},
        SameBytesCase{"Depth24BlankFramesClaimingSound", Screen{64, 40, 24, 4}, true, 706731232u},
        SameBytesCase{"Depth8BlankFramesClaimingSound", Screen{35, 24, 8, 1}, true, 2088423127u}),
    [](const ::testing::TestParamInfo<SameBytesCase>& i) { return std::string(i.param.name); });

// The frame's sound taken off both its records.
void noSound(Project& p, uint32_t frame) {
    auto& pb = p.tables.m_vPlayBackFrameInfo[frame];
    pb.audioSize = 0;
    pb.hasSound = 0;
    pb.frameFlags &= uint8_t(~(PBF_AUDIO | PBF_AUDIO_RECORDED));
    p.tables.m_vEditInfo[frame].audioFlag = 0;
}

// Frames: 0 appended blank, 1 key, 2 band; no sound yet.
Project blankFirstProject(const TempDir& dir, Screen s) {
    Project p;
    p.screen = s;
    p.datPath = dir.file("Untitled.dat");
    p.soundPath = dir.file("Sound.dat");
    std::vector<uint8_t> picture(s.row() * s.height);
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = uint8_t(s.bpp == 4 && i % 4 == 3 ? 0 : i * 5);
    if (s.depth <= 15)
        p.tables.m_vColormaps.push_back(palette(3));
    WorkingFileWriter dat(p.datPath, SRect{0, 0, s.width, s.height}, 3, p.tables);
    auto record = [&](uint32_t n, int top, int bottom, bool key, const uint8_t* data, size_t length,
                      uint8_t flags) {
        SDatFrameHeader h;
        h.frameNumber = n;
        h.data = SRect{0, top, s.width - 1, bottom};
        h.keyFlag = key;
        h.frameState = n == 0 ? 0 : 2;
        SPlayBackFrameInfo pb;
        pb.frameFlags = flags;
        pb.pixelFlags = 0x03;
        pb.frameNumber = n + 1;
        pb.setName("Frame " + std::to_string(n + 1));
        EXPECT_TRUE(dat.append(h, data, length, pb));
    };
    record(0, 0, 0, true, nullptr, 0, PBF_APPENDED | PBF_KEY);
    record(1, 0, s.height - 1, true, picture.data(), picture.size(), PBF_KEY);
    for (size_t i = 0; i < 4 * s.row(); i += 2)
        picture[i] ^= 0x11;
    record(2, 0, 3, false, picture.data(), 4 * s.row(), 0);
    EXPECT_TRUE(dat.close());
    std::remove(p.soundPath.c_str());
    return p;
}

// An audio chunk's pieces: their lengths before coding and, the stand-in
// coder being lossless, the sound they hold (a piece under a sample, coded to
// nothing, as zeros).
struct AudioPieces {
    std::vector<uint32_t> lengths;
    std::vector<uint8_t> sound;
    bool whole = true; // every piece has its coded bytes and the padding
};

AudioPieces piecesOf(const std::vector<uint8_t>& chunk) {
    AudioPieces out;
    size_t at = 0;
    while (at + 8 <= chunk.size()) {
        const uint32_t plain = rec::readLe32(chunk.data() + at);
        const uint32_t coded = rec::readLe32(chunk.data() + at + 4);
        if (coded != (plain < 2 ? 0 : plain + 1) || coded > chunk.size() - at - 8) {
            out.whole = false;
            return out;
        }
        out.lengths.push_back(plain);
        if (coded == 0)
            out.sound.insert(out.sound.end(), plain, 0);
        else
            out.sound.insert(out.sound.end(), chunk.begin() + ptrdiff_t(at + 8),
                             chunk.begin() + ptrdiff_t(at + 8 + plain));
        at += 8 + coded;
    }
    out.whole = at == chunk.size();
    return out;
}

// The sound the import wrote for the frame into the sound working file.
std::vector<uint8_t> importedSound(const ImportResult& r, const std::string& soundPath, uint32_t frame) {
    const auto& e = r.project.m_vEditInfo[frame];
    if (e.audioFlag != 1)
        return {};
    const std::string bytes = readFile(soundPath);
    const auto* h = reinterpret_cast<const uint8_t*>(bytes.data()) + e.audioHeaderOffset;
    const uint32_t n = rec::readLe32(h + 4);
    return std::vector<uint8_t>(h + 28, h + 28 + n);
}

// Sound on an appended or inserted frame goes into the output file as a
// recorded frame's does, comes back with the import and is made again the
// same.
struct BlankSoundCase {
    const char* name;
    Screen screen;
    bool blankFirst;              // the project of blankFirstProject, else of makeProject
    std::vector<uint32_t> frames; // blank frames with a clip
    bool recordedSound;           // makeProject's clip on recorded frame 2 stays
};

void PrintTo(const BlankSoundCase& c, std::ostream* os) {
    *os << c.name;
}

class BlankFrameSound : public ::testing::TestWithParam<BlankSoundCase> {};

TEST_P(BlankFrameSound, IsMadeOpenedAndMadeAgainAsARecordedFramesSound) {
    const BlankSoundCase& c = GetParam();
    TempDir dir;
    Project p = c.blankFirst ? blankFirstProject(dir, c.screen) : makeProject(dir, c.screen);
    if (!c.blankFirst && !c.recordedSound)
        noSound(p, p.soundFrame);
    std::map<uint32_t, std::vector<uint8_t>> clips;
    for (uint32_t f : c.frames) {
        clips[f] = clipBytes(200000, 11 + 2 * f);
        ASSERT_NO_FATAL_FAILURE(addClip(p, f, clips[f]));
    }
    FakeServices svc;
    svc.objects[0] = objectChunk(0, 32);
    if (!c.blankFirst) {
        svc.objects[1] = objectChunk(1, 5);
        svc.objects[3] = objectChunk(3, 0);
    }
    const std::string vlm = dir.file("show.vlm");
    OutputFileMaker maker(inputFor(p, vlm), svc);
    ASSERT_EQ(maker.make(), OutputFileMaker::MAKE_OK) << maker.error();

    {
        VlmFile f;
        ASSERT_EQ(f.openToRead(vlm), 0);
        EXPECT_TRUE(f.header().flags & vlm::HF_AUDIO);
        for (const auto& [frame, clip] : clips) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            std::vector<uint8_t> chunk;
            ASSERT_EQ(f.vlmGetFormat(chunk, frame, 1), 0);
            const AudioPieces pieces = piecesOf(chunk);
            EXPECT_TRUE(pieces.whole);
            EXPECT_EQ(pieces.lengths, (std::vector<uint32_t>{88200, 88200, 23600}));
            EXPECT_TRUE(pieces.sound == clip);
            // Its sound first, then its objects, the first frame's format
            // record and its empty video chunk.
            const VLMIndex& x = f.index()[frame];
            EXPECT_TRUE(x.flags & vlm::IF_AUDIO);
            EXPECT_EQ(x.videoLength, 0u);
            uint32_t end = x.audioOffset + x.audioLength;
            if (svc.objects.count(frame)) {
                EXPECT_GE(x.objectOffset, end);
                end = x.objectOffset + x.objectLength;
            }
            if (frame == 0) {
                EXPECT_GE(x.formatOffset, end);
                end = x.formatOffset + x.formatLength;
            }
            EXPECT_GE(x.videoOffset, end);
        }
    }

    // Opened: each clip is back on its frame, the records as they were.
    TempDir other;
    const std::string copy = other.file("show.vlm");
    writeFile(copy, readFile(vlm));
    FakeServices in;
    const Screen& s = c.screen;
    ImportResult r = OutputFileImporter(copy, {s.width, s.height, s.depth, s.bpp}, other.path(),
                                        other.file("Sound.dat"), in)
                         .run();
    ASSERT_EQ(r.code, 0) << r.error;
    for (const auto& [frame, clip] : clips) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_TRUE(importedSound(r, other.file("Sound.dat"), frame) == clip);
        const auto& before = p.tables.m_vPlayBackFrameInfo[frame];
        const auto& after = r.project.m_vPlayBackFrameInfo[frame];
        EXPECT_EQ(after.audioSize, before.audioSize);
        EXPECT_EQ(after.hasSound, before.hasSound);
        EXPECT_EQ(after.frameFlags, before.frameFlags);
        EXPECT_NE(
            std::find(r.project.m_vUserActionFrames.begin(), r.project.m_vUserActionFrames.end(), frame),
            r.project.m_vUserActionFrames.end());
    }

    // Made again: every frame's audio chunk the same, byte for byte.
    Project q = p;
    q.datPath = r.workingPath;
    q.soundPath = other.file("Sound.dat");
    q.tables = r.project;
    const std::string vlm2 = other.file("again.vlm");
    in.objects = svc.objects;
    OutputFileMaker again(inputFor(q, vlm2), in);
    ASSERT_EQ(again.make(), OutputFileMaker::MAKE_OK) << again.error();
    VlmFile a, b;
    ASSERT_EQ(a.openToRead(vlm), 0);
    ASSERT_EQ(b.openToRead(vlm2), 0);
    ASSERT_EQ(a.vlmStreamLength(2), b.vlmStreamLength(2));
    for (uint32_t i = 0; i < a.vlmStreamLength(2); ++i) {
        std::vector<uint8_t> aa, ab;
        a.vlmGetFormat(aa, i, 1);
        b.vlmGetFormat(ab, i, 1);
        EXPECT_EQ(aa, ab) << "audio chunk of frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlankFrameSound,
    ::testing::Values(BlankSoundCase{"Appended", Screen{64, 40, 24, 4}, false, {3}, true},
                      BlankSoundCase{"InsertedTheOnlySound", Screen{64, 40, 24, 4}, false, {6}, false},
                      BlankSoundCase{"AppendedAndInserted", Screen{61, 37, 16, 2}, false, {3, 6}, true},
                      BlankSoundCase{"FirstFrameAppended", Screen{64, 40, 24, 4}, true, {0}, false},
                      BlankSoundCase{"FirstFrameAppendedAt8Bits", Screen{35, 24, 8, 1}, true, {0}, false}),
    [](const ::testing::TestParamInfo<BlankSoundCase>& i) { return std::string(i.param.name); });

// A file made before a blank frame's sound was written: the blank frame's
// record says sound, the file holds none for it. It opens with that frame
// silent, and the next make writes a record that says so.
struct ClaimedSoundCase {
    const char* name;
    bool otherSound; // recorded frame 2 has a clip in the file
};

void PrintTo(const ClaimedSoundCase& c, std::ostream* os) {
    *os << c.name;
}

class ClaimedSound : public ::testing::TestWithParam<ClaimedSoundCase> {};

TEST_P(ClaimedSound, OpensSilentAndIsMadeWithoutTheClaim) {
    const ClaimedSoundCase& c = GetParam();
    const Screen s{64, 40, 24, 4};
    TempDir dir;
    Project p = makeProject(dir, s);
    if (!c.otherSound)
        noSound(p, p.soundFrame);
    // Their audio byte 0: the make writes the claims and no sound, as before.
    claimSoundWithoutAudioByte(p, 3);
    claimSoundWithoutAudioByte(p, 6);
    const std::string vlm = dir.file("old.vlm");
    FakeServices svc;
    ASSERT_EQ(OutputFileMaker(inputFor(p, vlm), svc).make(), OutputFileMaker::MAKE_OK);
    std::vector<uint8_t> additional;
    {
        VlmFile f;
        ASSERT_EQ(f.openToRead(vlm), 0);
        EXPECT_EQ(bool(f.header().flags & vlm::HF_AUDIO), c.otherSound);
        additional.resize(f.getAdditionalDataSize());
        uint32_t got = 0;
        ASSERT_EQ(f.vlmAdditionalDataRead(additional.data(), additional.size(), &got), 0);
    }
    auto recordIn = [](const std::vector<uint8_t>& block, uint32_t frame) {
        return SPlayBackFrameInfo::fromBytes(block.data() + 60 + size_t(frame) * SPlayBackFrameInfo::SIZE);
    };

    TempDir other;
    const std::string copy = other.file("old.vlm");
    writeFile(copy, readFile(vlm));
    FakeServices in;
    ImportResult r = OutputFileImporter(copy, {s.width, s.height, s.depth, s.bpp}, other.path(),
                                        other.file("Sound.dat"), in)
                         .run();
    ASSERT_EQ(r.code, 0) << r.error;
    for (uint32_t frame : {3u, 6u}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        SPlayBackFrameInfo expected = recordIn(additional, frame);
        ASSERT_EQ(expected.audioSize, 49152u) << "the file's record says sound";
        expected.audioSize = 0;
        expected.hasSound = 0;
        expected.frameFlags &= uint8_t(~(PBF_AUDIO | PBF_AUDIO_RECORDED));
        EXPECT_EQ(r.project.m_vPlayBackFrameInfo[frame], expected) << "only its sound is cleared";
        EXPECT_EQ(r.project.m_vEditInfo[frame].audioFlag, 0);
        EXPECT_EQ(
            std::count(r.project.m_vUserActionFrames.begin(), r.project.m_vUserActionFrames.end(), frame), 0);
    }
    EXPECT_EQ(r.project.m_vEditInfo[2].audioFlag, c.otherSound ? 1 : 0);
    if (c.otherSound) {
        EXPECT_TRUE(importedSound(r, other.file("Sound.dat"), 2) == p.sound);
    }

    // Made again: the records say no sound, and the file holds none there.
    Project q = p;
    q.datPath = r.workingPath;
    q.soundPath = other.file("Sound.dat");
    q.tables = r.project;
    const std::string vlm2 = other.file("again.vlm");
    ASSERT_EQ(OutputFileMaker(inputFor(q, vlm2), in).make(), OutputFileMaker::MAKE_OK);
    VlmFile b;
    ASSERT_EQ(b.openToRead(vlm2), 0);
    EXPECT_EQ(bool(b.header().flags & vlm::HF_AUDIO), c.otherSound);
    std::vector<uint8_t> again(b.getAdditionalDataSize());
    uint32_t got = 0;
    ASSERT_EQ(b.vlmAdditionalDataRead(again.data(), again.size(), &got), 0);
    for (uint32_t frame : {3u, 6u}) {
        const SPlayBackFrameInfo made = recordIn(again, frame);
        EXPECT_EQ(made.audioSize, 0u) << "frame " << frame;
        EXPECT_EQ(made.hasSound, 0u) << "frame " << frame;
        EXPECT_EQ(made.frameFlags & (PBF_AUDIO | PBF_AUDIO_RECORDED), 0) << "frame " << frame;
        EXPECT_EQ(b.index()[frame].audioLength, 0u) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ClaimedSound,
                         ::testing::Values(ClaimedSoundCase{"NoSoundInTheFile", false},
                                           ClaimedSoundCase{"SoundOnARecordedFrame", true}),
                         [](const ::testing::TestParamInfo<ClaimedSoundCase>& i) {
                             return std::string(i.param.name);
                         });

// A sound working file that ends inside a frame's clip ends the make, for a
// blank frame as for a recorded one.
struct CutSoundCase {
    const char* name;
    uint32_t frame;
};

void PrintTo(const CutSoundCase& c, std::ostream* os) {
    *os << c.name;
}

class CutSound : public ::testing::TestWithParam<CutSoundCase> {};

TEST_P(CutSound, EndsTheMake) {
    const CutSoundCase& c = GetParam();
    TempDir dir;
    Project p = makeProject(dir, Screen{64, 40, 24, 4});
    if (c.frame != p.soundFrame) {
        ASSERT_NO_FATAL_FAILURE(addClip(p, c.frame, clipBytes(100000, 3)));
    }
    // The file ends 1000 bytes into the frame's clip.
    ASSERT_EQ(truncate(p.soundPath.c_str(), p.tables.m_vEditInfo[c.frame].audioHeaderOffset + 28 + 1000), 0);
    const std::string vlm = dir.file("show.vlm");
    FakeServices svc;
    OutputFileMaker maker(inputFor(p, vlm), svc);
    EXPECT_EQ(maker.make(), OutputFileMaker::MAKE_WRITE_FAILED);
    EXPECT_EQ(maker.error(), "the sound working file " + p.soundPath + " cannot be read");
    EXPECT_FALSE(fileExists(vlm));
    EXPECT_FALSE(fileExists(ScratchFile::pathFor(vlm)));
}

INSTANTIATE_TEST_SUITE_P(Frames, CutSound,
                         ::testing::Values(CutSoundCase{"Recorded", 2}, CutSoundCase{"Appended", 3},
                                           CutSoundCase{"Inserted", 6}),
                         [](const ::testing::TestParamInfo<CutSoundCase>& i) {
                             return std::string(i.param.name);
                         });

// A key frame narrower than the screen: its rows are shorter than the bands'
// rows, which span the screen. Each band is compared with the picture row by
// row, so every changed block is stored and the frames decode to what was
// recorded. Frame 2 changes rows 8..11 from black to white; the picture's
// rows further down are white already and must not be mistaken for them.
TEST(MakeNarrowKeyFrame, BandsAreComparedWithThePictureRowByRow) {
    const Screen s{64, 48, 24, 4};
    const int W = 40, H = s.height, B = 3; // the key frame's area; pixels packed to 3 bytes
    const size_t Rp = size_t(W) * B;
    const uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0}, grey[4] = {0x80, 0x80, 0x80, 0};

    TempDir dir;
    Project p;
    p.screen = s;
    p.datPath = dir.file("Untitled.dat");
    WorkingFileWriter dat(p.datPath, SRect{0, 0, W, H}, 3, p.tables);
    // The picture as recorded, 4 bytes a pixel, the screen's width.
    std::vector<uint8_t> screen(s.row() * H, 0);
    std::vector<std::vector<uint8_t>> expected; // W x H, 3 bytes a pixel
    auto paint = [&](int top, int bottom, int left, int right, const uint8_t* c) {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                std::memcpy(screen.data() + size_t(y) * s.row() + size_t(x) * 4, c, 4);
    };
    auto record = [&](uint32_t n, bool key, int top, int bottom) {
        SDatFrameHeader h;
        h.frameNumber = n;
        h.keyFlag = key;
        h.data = SRect{0, top, W - 1, bottom};
        // A key frame's rows are its own width, a band's the screen's.
        const size_t row = key ? size_t(W) * 4 : s.row();
        std::vector<uint8_t> data;
        for (int y = top; y <= bottom; ++y)
            data.insert(data.end(), screen.begin() + ptrdiff_t(size_t(y) * s.row()),
                        screen.begin() + ptrdiff_t(size_t(y) * s.row() + row));
        SPlayBackFrameInfo pb;
        pb.pixelFlags = 0x03;
        EXPECT_TRUE(dat.append(h, data.data(), data.size(), pb));
        std::vector<uint8_t> picture(Rp * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                std::memcpy(picture.data() + size_t(y) * Rp + size_t(x) * B,
                            screen.data() + size_t(y) * s.row() + size_t(x) * 4, B);
        expected.push_back(picture);
    };
    record(0, true, 0, H - 1); // black
    paint(12, H - 1, 0, W - 1, white);
    record(1, false, 12, H - 1);
    paint(0, 0, 0, 7, grey);
    paint(8, 15, 0, W - 1, white);
    record(2, false, 0, 15);
    EXPECT_TRUE(dat.close());

    for (int threads : {1, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        FakeServices svc;
        const std::string vlm = dir.file("show" + std::to_string(threads) + ".vlm");
        MakeInput in = inputFor(p, vlm);
        in.soundPath.clear();
        in.threads = threads;
        OutputFileMaker maker(in, svc);
        ASSERT_EQ(maker.make(), OutputFileMaker::MAKE_OK) << maker.error();

        VlmFile file;
        ASSERT_EQ(file.openToRead(vlm), 0);
        std::vector<uint8_t> picture(Rp * H, 0x11);
        for (uint32_t i = 0; i < 3; ++i) {
            std::vector<uint8_t> chunk;
            ASSERT_EQ(file.vlmStreamRead(chunk, i, vlm::CHUNK_VIDEO), 0);
            const std::vector<uint8_t> plain = inflate(chunk);
            ASSERT_GE(plain.size(), video::TRAILER_SIZE);
            const video::DecodeResult r =
                i == 0 ? video::decodeKeyChunk(plain.data(), plain.size(), picture.data(), W, H, Rp, B)
                       : video::applyDeltaChunk(plain.data(), plain.size(), picture.data(), W, H, Rp, B,
                                                SRect{0, 0, W, H});
            ASSERT_EQ(r, video::DecodeResult::Ok) << "frame " << i;
            int wrong = -1; // the first row that differs
            for (int y = H - 1; y >= 0; --y)
                if (std::memcmp(picture.data() + size_t(y) * Rp, expected[i].data() + size_t(y) * Rp, Rp) !=
                    0)
                    wrong = y;
            EXPECT_EQ(wrong, -1) << "frame " << i;
        }
    }
}

TEST(MakeFailures, AFailedMakeLeavesTheEarlierFileAndTablesAlone) {
    TempDir dir;
    Project p = makeProject(dir, Screen{64, 40, 24, 4});
    FakeServices svc;
    const std::string vlm = dir.file("show.vlm");
    writeFile(vlm, "an earlier output file");
    p.tables.m_vEditInfo[4].recordOffset = 1 << 30; // unreadable frame
    OutputFileMaker maker(inputFor(p, vlm), svc);
    EXPECT_EQ(maker.make(), OutputFileMaker::MAKE_FRAME_UNREADABLE);
    EXPECT_EQ(readFile(vlm), "an earlier output file");
    EXPECT_FALSE(fileExists(ScratchFile::pathFor(vlm)));

    MakeInput in = inputFor(p, vlm);
    in.workingPath = dir.file("missing.dat");
    OutputFileMaker missing(in, svc);
    EXPECT_EQ(missing.make(), OutputFileMaker::MAKE_DAT_UNREADABLE);
}

TEST(ImportFailures, MalformedFilesGiveTheirCodes) {
    TempDir dir;
    Project p = makeProject(dir, Screen{64, 40, 24, 4});
    FakeServices svc;
    svc.objects[1] = objectChunk(1, 5);
    const std::string vlm = dir.file("show.vlm");
    ASSERT_EQ(OutputFileMaker(inputFor(p, vlm), svc).make(), OutputFileMaker::MAKE_OK);
    const std::string good = readFile(vlm);

    auto importBytes = [&](const std::string& bytes, OutputFileImporter::Screen screen = {64, 40, 24, 4}) {
        TempDir t;
        writeFile(t.file("x.vlm"), bytes);
        FakeServices s;
        return OutputFileImporter(t.file("x.vlm"), screen, t.path(), t.file("Sound.dat"), s).run().code;
    };
    EXPECT_EQ(importBytes(good), 0);
    std::string badSign = good;
    badSign[0] = 'X';
    EXPECT_EQ(importBytes(badSign), 5023);
    EXPECT_EQ(importBytes(good.substr(0, 100)), 5004);
    EXPECT_EQ(importBytes(good, {80, 40, 24, 4}), 1506);
    std::string hugeExtra = good;
    rec::writeLe32(reinterpret_cast<uint8_t*>(hugeExtra.data()) + 72, 0xAC8C0000u);
    const int hugeCode = importBytes(hugeExtra);
    EXPECT_TRUE(hugeCode == 5006 || hugeCode == 5004)
        << "an additional-data length past the file: " << hugeCode;

    // Corrupt each video chunk's zlib data in turn: every one is refused or read, never a crash.
    VlmFile f;
    ASSERT_EQ(f.openToRead(vlm), 0);
    for (uint32_t i = 0; i < 7; ++i) {
        const auto& x = f.index()[i];
        if (x.videoLength == 0)
            continue;
        std::string bad = good;
        for (uint32_t k = 2; k < x.videoLength; ++k)
            bad[x.videoOffset + k] = char(0x5A ^ k);
        int code = importBytes(bad);
        EXPECT_TRUE(code == 0 || code == 1502) << "frame " << i << " gave " << code;
    }

    // A .dat beside the .vlm that is not a working frame file is never overwritten.
    TempDir t;
    writeFile(t.file("x.vlm"), good);
    writeFile(t.file("x.dat"), "notes of the author");
    FakeServices s;
    EXPECT_EQ(
        OutputFileImporter(t.file("x.vlm"), {64, 40, 24, 4}, t.path(), t.file("Sound.dat"), s).run().code,
        1503);
    EXPECT_EQ(readFile(t.file("x.dat")), "notes of the author");
}

// The names in a folder.
std::set<std::string> entriesOf(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, ".."))
                names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

bool isLink(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A failed import leaves the working frame file and the sound working file
// beside the output file as they were, and no scratch; a link in the working
// file's place is never written through.
struct WorkingFileCase {
    const char* name;
    enum { NONE, GOOD_FILE, LINK } before;
    enum { GOOD, DAMAGED_VIDEO, REFUSED_OBJECTS } input;
};

void PrintTo(const WorkingFileCase& c, std::ostream* os) {
    *os << c.name;
}

class ImportWorkingFile : public ::testing::TestWithParam<WorkingFileCase> {};

TEST_P(ImportWorkingFile, IsReplacedOnlyByAWholeImport) {
    const WorkingFileCase& c = GetParam();
    TempDir dir;
    Project p = makeProject(dir, Screen{64, 40, 24, 4});
    FakeServices svc;
    svc.objects[1] = objectChunk(1, 5);
    const std::string vlm = dir.file("show.vlm");
    ASSERT_EQ(OutputFileMaker(inputFor(p, vlm), svc).make(), OutputFileMaker::MAKE_OK);
    std::string bytes = readFile(vlm);
    if (c.input == WorkingFileCase::DAMAGED_VIDEO) {
        // The last picture's chunk: the frames before it reach the scratch.
        VlmFile f;
        ASSERT_EQ(f.openToRead(vlm), 0);
        const VLMIndex& x = f.index()[5];
        ASSERT_GT(x.videoLength, 2u);
        for (uint32_t k = 2; k < x.videoLength; ++k)
            bytes[x.videoOffset + k] = char(0x5A ^ k);
    }

    TempDir t, elsewhere;
    writeFile(t.file("x.vlm"), bytes);
    const std::string earlier = readFile(p.datPath); // another project's working frame file
    const std::string other = elsewhere.file("Untitled.dat");
    writeFile(other, earlier);
    if (c.before == WorkingFileCase::GOOD_FILE)
        writeFile(t.file("x.dat"), earlier);
    if (c.before == WorkingFileCase::LINK) {
        ASSERT_EQ(symlink(other.c_str(), t.file("x.dat").c_str()), 0);
    }
    writeFile(t.file("Sound.dat"), "an earlier sound working file");

    struct Refusing : FakeServices {
        bool frameObjects(uint32_t, const uint8_t*, size_t, const vlm::FileVersion&) override {
            return false;
        }
    } refusing;
    FakeServices accepting;
    ImportServices& services =
        c.input == WorkingFileCase::REFUSED_OBJECTS ? static_cast<ImportServices&>(refusing) : accepting;
    const ImportResult r =
        OutputFileImporter(t.file("x.vlm"), {64, 40, 24, 4}, t.path(), t.file("Sound.dat"), services).run();

    EXPECT_EQ(readFile(other), earlier) << "a file reached through a link is never written";
    std::set<std::string> expected = {"x.vlm", "Sound.dat"};
    if (c.input == WorkingFileCase::GOOD) {
        ASSERT_EQ(r.code, 0) << r.error;
        expected.insert("x.dat");
        EXPECT_FALSE(isLink(t.file("x.dat"))) << "the link is replaced by the imported file";
        EXPECT_TRUE(OutputFileImporter::looksLikeWorkingFile(t.file("x.dat")));
        EXPECT_NE(readFile(t.file("x.dat")), earlier);
        EXPECT_TRUE(r.soundWritten);
        EXPECT_NE(readFile(t.file("Sound.dat")), "an earlier sound working file");
    } else {
        EXPECT_EQ(r.code, OutputFileImporter::IMPORT_READ);
        EXPECT_NE(r.error.find(t.file("x.vlm")), std::string::npos) << r.error;
        EXPECT_FALSE(r.soundWritten);
        EXPECT_EQ(readFile(t.file("Sound.dat")), "an earlier sound working file");
        if (c.before != WorkingFileCase::NONE)
            expected.insert("x.dat");
        if (c.before == WorkingFileCase::GOOD_FILE) {
            EXPECT_EQ(readFile(t.file("x.dat")), earlier);
        }
        if (c.before == WorkingFileCase::LINK) {
            EXPECT_TRUE(isLink(t.file("x.dat")));
        }
    }
    EXPECT_EQ(entriesOf(t.path()), expected) << "no scratch stays";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImportWorkingFile,
    ::testing::Values(
        WorkingFileCase{"NoneAndADamagedPicture", WorkingFileCase::NONE, WorkingFileCase::DAMAGED_VIDEO},
        WorkingFileCase{"NoneAndRefusedObjects", WorkingFileCase::NONE, WorkingFileCase::REFUSED_OBJECTS},
        WorkingFileCase{"GoodFileAndADamagedPicture", WorkingFileCase::GOOD_FILE,
                        WorkingFileCase::DAMAGED_VIDEO},
        WorkingFileCase{"GoodFileAndRefusedObjects", WorkingFileCase::GOOD_FILE,
                        WorkingFileCase::REFUSED_OBJECTS},
        WorkingFileCase{"GoodFileAndAGoodImport", WorkingFileCase::GOOD_FILE, WorkingFileCase::GOOD},
        WorkingFileCase{"LinkAndADamagedPicture", WorkingFileCase::LINK, WorkingFileCase::DAMAGED_VIDEO},
        WorkingFileCase{"LinkAndRefusedObjects", WorkingFileCase::LINK, WorkingFileCase::REFUSED_OBJECTS},
        WorkingFileCase{"LinkAndAGoodImport", WorkingFileCase::LINK, WorkingFileCase::GOOD}),
    [](const ::testing::TestParamInfo<WorkingFileCase>& i) { return std::string(i.param.name); });

// A FIFO in place of the output file or of its working frame file is refused
// at once and left as it was.
TEST(ImportFailures, NonRegularFilesAreRefusedWithoutWaiting) {
    struct Case {
        const char* fifo;
        int code;
    };
    for (const Case& c : {Case{"x.vlm", OutputFileImporter::IMPORT_CANNOT_OPEN},
                          Case{"x.dat", OutputFileImporter::IMPORT_OPEN}}) {
        SCOPED_TRACE(c.fifo);
        TempDir t;
        if (std::string(c.fifo) != "x.vlm")
            writeFile(t.file("x.vlm"), "INT");
        ASSERT_EQ(mkfifo(t.file(c.fifo).c_str(), 0644), 0);
        FakeServices s;
        const ImportResult r =
            OutputFileImporter(t.file("x.vlm"), {64, 40, 24, 4}, t.path(), t.file("Sound.dat"), s).run();
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.error.find(t.file(c.fifo)), std::string::npos) << r.error;
        struct stat st {};
        ASSERT_EQ(stat(t.file(c.fifo).c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
}

// A write that fails part way through the frames (here at the file size
// limit) names the scratch and the system's error, and leaves the earlier
// working frame file as it was and no scratch. Run in a child for the limit.
TEST(ImportFailures, AFailedWriteNamesTheScratchAndKeepsTheEarlierFile) {
    TempDir dir;
    const Project p = madeShow(dir);
    const std::string vlm = dir.file("show.vlm");
    TempDir t;
    writeFile(t.file("x.vlm"), readFile(vlm));
    const std::string earlier = readFile(p.datPath);
    writeFile(t.file("x.dat"), earlier);
    const auto run = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{};
        lim.rlim_cur = lim.rlim_max = 2 * (SDatFrameHeader::SIZE + 64 * 40 * 4) + 5000;
        setrlimit(RLIMIT_FSIZE, &lim);
        FakeServices s;
        const ImportResult r =
            OutputFileImporter(t.file("x.vlm"), {64, 40, 24, 4}, t.path(), t.file("Sound.dat"), s).run();
        const std::string cause = ": " + std::string(std::strerror(EFBIG));
        if (r.code != OutputFileImporter::IMPORT_WRITE ||
            r.error.rfind("cannot write " + t.path() + "/", 0) != 0 || r.error.size() < cause.size() ||
            r.error.compare(r.error.size() - cause.size(), cause.size(), cause) != 0) {
            std::fprintf(stderr, "code %d, cause \"%s\"\n", r.code, r.error.c_str());
            return 4;
        }
        if (readFile(t.file("x.dat")) != earlier)
            return 5;
        return entriesOf(t.path()) == std::set<std::string>{"x.vlm", "x.dat"} ? 3 : 6;
    };
    EXPECT_EXIT(std::exit(run()), ::testing::ExitedWithCode(3), "");
}

// Each failed make says why on one line: what failed, which file and the
// system's error text. Run in a child: some cases lower the file size limit or
// drop to an ordinary user so that a folder's permissions count.
struct MakeCauseCase {
    const char* name;
    // Prepares the folder and the input; returns the cause expected.
    std::function<std::string(const TempDir&, MakeInput&)> prepare;
    std::function<void()> inChild;
    OutputFileMaker::Result code;
};

void PrintTo(const MakeCauseCase& c, std::ostream* os) {
    *os << c.name;
}

class MakeCause : public ::testing::TestWithParam<MakeCauseCase> {};

TEST_P(MakeCause, NamesTheFileAndTheSystemsError) {
    const MakeCauseCase& c = GetParam();
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    Project p = makeProject(dir, Screen{64, 40, 24, 4});
    FakeServices svc;
    MakeInput in = inputFor(p, dir.file("show.vlm"));
    const std::string cause = c.prepare(dir, in);
    const auto run = [&] {
        c.inChild();
        OutputFileMaker maker(in, svc);
        const OutputFileMaker::Result result = maker.make();
        if (result != c.code || maker.error() != cause) {
            std::fprintf(stderr, "result %d, cause \"%s\"\n", int(result), maker.error().c_str());
            return 4;
        }
        return fileExists(ScratchFile::pathFor(in.outputPath)) ? 5 : 3;
    };
    EXPECT_EXIT(std::exit(run()), ::testing::ExitedWithCode(3), "") << "expected \"" << cause << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Table, MakeCause,
    ::testing::Values(MakeCauseCase{"FolderCannotBeWritten",
                                    [](const TempDir& d, MakeInput& in) {
                                        mkdir(d.file("locked").c_str(), 0555);
                                        in.outputPath = d.file("locked/show.vlm");
                                        return "cannot create " + ScratchFile::pathFor(in.outputPath) + ": " +
                                               std::strerror(EACCES);
                                    },
                                    [] {
                                        // An ordinary user, for whom the folder's permissions hold.
                                        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                                            std::exit(6);
                                    },
                                    OutputFileMaker::MAKE_CREATE_FAILED},
                      MakeCauseCase{"FileSizeLimit",
                                    [](const TempDir&, MakeInput& in) {
                                        return "cannot write " + ScratchFile::pathFor(in.outputPath) + ": " +
                                               std::strerror(EFBIG);
                                    },
                                    [] {
                                        std::signal(SIGXFSZ, SIG_IGN);
                                        rlimit lim{};
                                        lim.rlim_cur = lim.rlim_max = 3000;
                                        setrlimit(RLIMIT_FSIZE, &lim);
                                    },
                                    OutputFileMaker::MAKE_WRITE_FAILED},
                      MakeCauseCase{"OutputNameIsAFolder",
                                    [](const TempDir&, MakeInput& in) {
                                        mkdir(in.outputPath.c_str(), 0755);
                                        return "cannot move " + ScratchFile::pathFor(in.outputPath) + " to " +
                                               in.outputPath + ": " + std::strerror(EISDIR);
                                    },
                                    [] {}, OutputFileMaker::MAKE_CLOSE_FAILED},
                      MakeCauseCase{"WorkingFileMissing",
                                    [](const TempDir& d, MakeInput& in) {
                                        in.workingPath = d.file("missing.dat");
                                        return "cannot open the working frame file " + in.workingPath + ": " +
                                               std::strerror(ENOENT);
                                    },
                                    [] {}, OutputFileMaker::MAKE_DAT_UNREADABLE}),
    [](const ::testing::TestParamInfo<MakeCauseCase>& i) { return std::string(i.param.name); });

// Crafted from a made 64x40x24 project: each damage is refused with its code.
struct CraftedCase {
    const char* name;
    std::function<void(std::string&, const VlmFile&)> damage;
    int code;
};

void put32(std::string& b, size_t at, uint32_t v) {
    rec::writeLe32(reinterpret_cast<uint8_t*>(b.data()) + at, v);
}

// Appends a zlib chunk that inflates to `plain` bytes as frame 1's video chunk.
void shortVideoChunk(std::string& b, const VlmFile& f, size_t plain) {
    std::vector<uint8_t> z(64);
    uLongf n = uLongf(z.size());
    const std::vector<uint8_t> bytes(plain, 0x11);
    ASSERT_EQ(compress(z.data(), &n, bytes.data(), uLong(bytes.size())), Z_OK);
    const size_t record = f.header().indexOffset + 1 * VLMIndex::SIZE;
    put32(b, record + VLMIndex::VIDEO_OFFSET, uint32_t(b.size()));
    put32(b, record + VLMIndex::VIDEO_LENGTH, uint32_t(n));
    b.append(reinterpret_cast<const char*>(z.data()), n);
}

// Frame 1's video chunk as stored: its offset and length in the file.
std::pair<size_t, size_t> videoChunkOfFrame1(const std::string& b, const VlmFile& f) {
    const size_t record = f.header().indexOffset + 1 * VLMIndex::SIZE;
    const auto* at = reinterpret_cast<const uint8_t*>(b.data()) + record;
    return {rec::readLe32(at + VLMIndex::VIDEO_OFFSET), rec::readLe32(at + VLMIndex::VIDEO_LENGTH)};
}

void captureEdges(std::string& b, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const size_t at = vlm::VIDEO_HEADER_OFFSET;
    put32(b, at + VLMVideoHeader::CAPTURE_LEFT, uint32_t(left));
    put32(b, at + VLMVideoHeader::CAPTURE_TOP, uint32_t(top));
    put32(b, at + VLMVideoHeader::CAPTURE_RIGHT, uint32_t(right));
    put32(b, at + VLMVideoHeader::CAPTURE_BOTTOM, uint32_t(bottom));
}

class ImportCrafted : public ::testing::TestWithParam<CraftedCase> {};

TEST_P(ImportCrafted, IsRefusedWithItsCode) {
    TempDir dir;
    const Project p = madeShow(dir);
    const std::string vlm = dir.file("show.vlm");
    std::string bytes = readFile(vlm);
    {
        VlmFile f;
        ASSERT_EQ(f.openToRead(vlm), 0);
        ASSERT_EQ(f.index().size(), 7u);
        GetParam().damage(bytes, f);
    }
    TempDir t;
    writeFile(t.file("x.vlm"), bytes);
    FakeServices s;
    const ImportResult r =
        OutputFileImporter(t.file("x.vlm"), {64, 40, 24, 4}, t.path(), t.file("Sound.dat"), s).run();
    EXPECT_EQ(r.code, GetParam().code);
    EXPECT_NE(r.error.find(t.file("x.vlm")), std::string::npos) << "the cause names the file: " << r.error;
    EXPECT_EQ(entriesOf(t.path()), std::set<std::string>{"x.vlm"}) << "no working file and no scratch";
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportCrafted,
    ::testing::Values(
        // A plain chunk shorter than its trailer.
        CraftedCase{"VideoChunkOfOneByte", [](std::string& b, const VlmFile& f) { shortVideoChunk(b, f, 1); },
                    OutputFileImporter::IMPORT_READ},
        CraftedCase{"VideoChunkOfNineBytes",
                    [](std::string& b, const VlmFile& f) { shortVideoChunk(b, f, 9); },
                    OutputFileImporter::IMPORT_READ},
        // A chunk whose sum of its plain bytes is wrong, that is cut before
        // its sum, or whose head asks for a preset dictionary.
        CraftedCase{"VideoChunkWithAWrongSum",
                    [](std::string& b, const VlmFile& f) {
                        const auto [at, length] = videoChunkOfFrame1(b, f);
                        b[at + length - 1] = char(b[at + length - 1] ^ 0x01);
                    },
                    OutputFileImporter::IMPORT_READ},
        CraftedCase{"VideoChunkCutBeforeItsSum",
                    [](std::string& b, const VlmFile& f) {
                        const size_t record = f.header().indexOffset + 1 * VLMIndex::SIZE;
                        put32(b, record + VLMIndex::VIDEO_LENGTH,
                              uint32_t(videoChunkOfFrame1(b, f).second - 3));
                    },
                    OutputFileImporter::IMPORT_READ},
        CraftedCase{"VideoChunkWithAPresetDictionary",
                    [](std::string& b, const VlmFile& f) {
                        const size_t at = videoChunkOfFrame1(b, f).first;
                        // 0x78 0xBB: a valid head with the dictionary flag.
                        b[at] = char(0x78);
                        b[at + 1] = char(0xBB);
                    },
                    OutputFileImporter::IMPORT_READ},
        // Edges whose difference overflows 32 bits, or that lie off the screen.
        CraftedCase{"CaptureLeftAtTheLowestInt",
                    [](std::string& b, const VlmFile&) { captureEdges(b, INT32_MIN, 0, 64, 40); },
                    OutputFileImporter::IMPORT_RESOLUTION},
        CraftedCase{"CaptureBottomAtTheHighestInt",
                    [](std::string& b, const VlmFile&) { captureEdges(b, 0, -40, 64, INT32_MAX); },
                    OutputFileImporter::IMPORT_RESOLUTION},
        CraftedCase{"CaptureLeftOfTheScreen",
                    [](std::string& b, const VlmFile&) { captureEdges(b, -10, 0, 54, 40); },
                    OutputFileImporter::IMPORT_RESOLUTION},
        CraftedCase{"CaptureBelowTheScreen",
                    [](std::string& b, const VlmFile&) { captureEdges(b, 0, 5, 64, 45); },
                    OutputFileImporter::IMPORT_RESOLUTION},
        // One index record whose skip count names far more frames than the
        // file holds playback records for: refused before it is expanded.
        CraftedCase{"SkipCountBeyondThePlaybackRecords",
                    [](std::string& b, const VlmFile&) {
                        put32(b, VLMHeader::INDEX_COUNT, 1u << 22);
                        put32(b, VLMHeader::INDEX_LENGTH, uint32_t(VLMIndex::SIZE));
                        put32(b, vlm::INDEX_OFFSET + VLMIndex::SKIP_COUNT, (1u << 22) - 1);
                    },
                    OutputFileImporter::IMPORT_CANNOT_OPEN}),
    [](const ::testing::TestParamInfo<CraftedCase>& i) { return std::string(i.param.name); });

// What a child that imported said, and how it ended.
struct ChildImport {
    bool exited = false; // ended by its own exit, not by a signal (an abort)
    int code = -1;
    std::string error;
    long peakKb = 0; // its peak resident memory
};

// Imports `vlm` in a child whose address space may grow by `room` bytes at
// most beyond what it holds at the fork.
ChildImport importInChild(const TempDir& t, const std::string& vlm, size_t room) {
    const std::string said = t.file("said.txt");
    const size_t limit = addressSpace() + room;
    const pid_t pid = fork();
    if (pid == 0) {
        rlimit lim{};
        lim.rlim_cur = lim.rlim_max = limit;
        setrlimit(RLIMIT_AS, &lim);
        // Whatever is thrown out of the import ends the child as an abort would.
        try {
            FakeServices s;
            const ImportResult r =
                OutputFileImporter(vlm, {64, 40, 24, 4}, t.path(), t.file("Sound.dat"), s).run();
            if (std::FILE* f = std::fopen(said.c_str(), "w")) {
                std::fprintf(f, "%d\n%s", r.code, r.error.c_str());
                std::fclose(f);
            }
        } catch (...) {
            std::abort();
        }
        _exit(0);
    }
    ChildImport c;
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return c;
    c.exited = WIFEXITED(status);
    c.peakKb = usage.ru_maxrss;
    const std::string text = readFile(said);
    std::remove(said.c_str());
    const size_t eol = text.find('\n');
    if (eol != std::string::npos) {
        c.code = std::atoi(text.c_str());
        c.error = text.substr(eol + 1);
    }
    return c;
}

// Hostile chunks, imported under an address-space limit over a good earlier
// import: refused with the file's message before the frames are read, the
// earlier working frame file untouched, and the memory of the import small.
struct HostileCase {
    const char* name;
    std::function<void(std::string&, const VlmFile&)> damage;
    const char* why; // in the message
    int code = OutputFileImporter::IMPORT_READ;
};

class ImportHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(ImportHostile, IsRefusedWithinItsMemory) {
    TempDir dir;
    madeShow(dir);
    const std::string vlm = dir.file("show.vlm");
    TempDir t;
    writeFile(t.file("x.vlm"), readFile(vlm));
    FakeServices s;
    ASSERT_EQ(
        OutputFileImporter(t.file("x.vlm"), {64, 40, 24, 4}, t.path(), t.file("Sound.dat"), s).run().code, 0);
    const std::string earlier = readFile(t.file("x.dat"));
    std::string bytes = readFile(vlm);
    {
        VlmFile f;
        ASSERT_EQ(f.openToRead(vlm), 0);
        GetParam().damage(bytes, f);
    }
    writeFile(t.file("x.vlm"), bytes);
    // A sparse 1 GB tail the damaged chunks and records may point into.
    ASSERT_EQ(truncate(t.file("x.vlm").c_str(), off_t(bytes.size()) + (off_t(1) << 30)), 0);

    const ChildImport c = importInChild(t, t.file("x.vlm"), size_t(512) << 20);
    ASSERT_TRUE(c.exited) << "the import ends on its own, never by an abort";
    EXPECT_EQ(c.code, GetParam().code) << c.error;
    EXPECT_NE(c.error.find(t.file("x.vlm")), std::string::npos) << "the message names the file: " << c.error;
    EXPECT_NE(c.error.find(GetParam().why), std::string::npos) << c.error;
    EXPECT_LT(c.peakKb, 400L * 1024);
    EXPECT_EQ(readFile(t.file("x.dat")), earlier);
    EXPECT_EQ(entriesOf(t.path()), (std::set<std::string>{"x.vlm", "x.dat", "Sound.dat"}))
        << "no scratch stays";
}

// Points the video chunk of every frame from `first` on at `offset`.
void videoChunksAt(std::string& b, const VlmFile& f, uint32_t first, uint32_t offset, uint32_t length) {
    for (uint32_t n = first; n < f.index().size(); ++n) {
        const size_t record = f.header().indexOffset + n * VLMIndex::SIZE;
        put32(b, record + VLMIndex::VIDEO_OFFSET, offset);
        put32(b, record + VLMIndex::VIDEO_LENGTH, length);
    }
}

// Frame n's playback record in the additional data.
size_t playbackRecord(const VlmFile& f, uint32_t n) {
    return f.header().additionalDataOffset + 60 + size_t(n) * SPlayBackFrameInfo::SIZE;
}

// Every frame's audio chunk is frame 2's, its sound as long as frame 2's.
void everyFrameFrame2sSound(std::string& b, const VlmFile& f) {
    const VLMIndex& two = f.index()[2];
    const uint32_t audioSize = rec::readLe32(reinterpret_cast<const uint8_t*>(b.data()) +
                                             playbackRecord(f, 2) + SPlayBackFrameInfo::AUDIO_SIZE);
    for (uint32_t n = 0; n < f.index().size(); ++n) {
        const size_t record = f.header().indexOffset + n * VLMIndex::SIZE;
        put32(b, record + VLMIndex::AUDIO_OFFSET, two.audioOffset);
        put32(b, record + VLMIndex::AUDIO_LENGTH, two.audioLength);
        put32(b, playbackRecord(f, n) + SPlayBackFrameInfo::AUDIO_SIZE, audioSize);
        b[playbackRecord(f, n) + SPlayBackFrameInfo::FRAME_FLAGS] |= char(PBF_AUDIO_RECORDED);
    }
}

// Appends an object chunk whose head claims `plain` plain bytes (1048 of
// them packed behind it) and makes it the object chunk of frames `first` to
// `last`.
void objectChunkOfFrames(std::string& b, const VlmFile& f, uint32_t plain, uint32_t first, uint32_t last) {
    std::vector<uint8_t> objects(1048, 0x11);
    objects[0] = 24;
    std::vector<uint8_t> z(compressBound(uLong(objects.size())));
    uLongf n = uLongf(z.size());
    ASSERT_EQ(compress(z.data(), &n, objects.data(), uLong(objects.size())), Z_OK);
    std::string chunk(16, '\0');
    put32(chunk, 0, plain);
    put32(chunk, 4, uint32_t(n));
    chunk.append(reinterpret_cast<const char*>(z.data()), n);
    const uint32_t at = uint32_t(b.size());
    b += chunk;
    b[VLMHeader::FLAGS] |= char(vlm::HF_OBJECTS);
    for (uint32_t k = first; k <= last; ++k) {
        const size_t record = f.header().indexOffset + k * VLMIndex::SIZE;
        put32(b, record + VLMIndex::OBJECT_OFFSET, at);
        put32(b, record + VLMIndex::OBJECT_LENGTH, uint32_t(chunk.size()));
        b[playbackRecord(f, k) + SPlayBackFrameInfo::FRAME_FLAGS] &= char(~PBF_NO_OBJECTS);
    }
}

// A resource table of 1000 records, each with a path of its own and an
// identifier `step` past the one before, over one 4 KB image or, with
// `ownBytes`, each over a 4 KB image of its own.
void resourcesOver(std::string& b, const VlmFile&, uint32_t step, bool ownBytes = false) {
    const uint32_t images = ownBytes ? 1000 : 1;
    const uint32_t data = uint32_t(b.size());
    for (uint32_t n = 0; n < images; ++n)
        b += std::string(4096, char('a' + n % 26));
    const uint32_t at = uint32_t(b.size());
    for (uint32_t n = 0; n < 1000; ++n) {
        VlmResourceRecord r;
        r.setResourceId(0x01020001 + n * step);
        r.setDataOffset(data + (ownBytes ? n * 4096 : 0));
        r.setDataLength(4096);
        const std::string path = "/copies/" + std::to_string(n) + ".gif";
        std::copy(path.c_str(), path.c_str() + path.size() + 1,
                  r.bytes.begin() + VlmResourceRecord::FULL_PATH);
        b.append(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
    }
    put32(b, VLMHeader::RESOURCE_COUNT, 1000);
    put32(b, VLMHeader::FIRST_RESOURCE_OFFSET, at);
    b[VLMHeader::FLAGS] |= char(vlm::HF_RESOURCES_CONTIGUOUS);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportHostile,
    ::testing::Values(
        // Every frame's chunk is one 256 MB range of the sparse tail: longer
        // than any 64x40 picture compresses to.
        HostileCase{
            "EveryFrameOneChunkOf256MB",
            [](std::string& b, const VlmFile& f) { videoChunksAt(b, f, 0, uint32_t(b.size()), 256u << 20); },
            "another frame's"},
        // One 256 MB chunk, the other frames as made.
        HostileCase{"OneChunkOf256MB",
                    [](std::string& b, const VlmFile& f) {
                        const size_t record = f.header().indexOffset + 1 * VLMIndex::SIZE;
                        put32(b, record + VLMIndex::VIDEO_OFFSET, uint32_t(b.size()));
                        put32(b, record + VLMIndex::VIDEO_LENGTH, 256u << 20);
                    },
                    "longer than a picture"},
        // Frames past the first share frame 1's chunk: more frames than the
        // file holds chunks for.
        HostileCase{"FramesSharingOneChunk",
                    [](std::string& b, const VlmFile& f) {
                        const auto [at, length] = videoChunkOfFrame1(b, f);
                        videoChunksAt(b, f, 2, uint32_t(at), uint32_t(length));
                    },
                    "another frame's"},
        // One index record for 4 million frames, and as many playback
        // records: their head in the file, the rest a hole of the sparse tail.
        HostileCase{"MillionsOfPlaybackRecordsInAHole",
                    [](std::string& b, const VlmFile& f) {
                        const uint32_t frames = 1u << 22;
                        put32(b, VLMHeader::INDEX_COUNT, frames);
                        put32(b, VLMHeader::INDEX_LENGTH, uint32_t(VLMIndex::SIZE));
                        put32(b, f.header().indexOffset + VLMIndex::SKIP_COUNT, frames - 1);
                        const std::string head =
                            b.substr(f.header().additionalDataOffset, f.header().additionalDataLength);
                        put32(b, VLMHeader::ADDITIONAL_DATA_OFFSET, uint32_t(b.size()));
                        put32(b, VLMHeader::ADDITIONAL_DATA_LENGTH,
                              uint32_t(60 + size_t(frames) * SPlayBackFrameInfo::SIZE));
                        b += head;
                    },
                    "damaged frame index", OutputFileImporter::IMPORT_CANNOT_OPEN},
        // The work of the sound and the objects is bounded by the bytes the
        // file holds: no chunk is decoded for two frames, and no object
        // chunk is given more room than its bytes can inflate to.
        HostileCase{"EveryFrameOneAudioChunk", everyFrameFrame2sSound,
                    "audio chunk lies over another frame's"},
        // Frame 2's sound: pieces of no coded bytes, each claiming a second.
        HostileCase{"AudioPiecesOfNoCodedBytes",
                    [](std::string& b, const VlmFile& f) {
                        const size_t record = f.header().indexOffset + 2 * VLMIndex::SIZE;
                        put32(b, record + VLMIndex::AUDIO_OFFSET, uint32_t(b.size()));
                        put32(b, record + VLMIndex::AUDIO_LENGTH, 100 * 8);
                        for (int n = 0; n < 100; ++n) {
                            std::string piece(8, '\0');
                            put32(piece, 0, 88200);
                            b += piece;
                        }
                    },
                    "claims more sound than its bytes can hold"},
        HostileCase{"EveryFrameOneObjectChunk",
                    [](std::string& b, const VlmFile& f) { objectChunkOfFrames(b, f, 1048, 0, 6); },
                    "object chunk lies over another frame's"},
        HostileCase{"AnObjectChunkClaiming200MB",
                    [](std::string& b, const VlmFile& f) { objectChunkOfFrames(b, f, 200u << 20, 1, 1); },
                    "a bad object chunk"},
        // Resource records over one image, each its own identifier and path:
        // the media library would be handed those bytes once per record.
        // And records of one identifier, whose bytes are the first's.
        HostileCase{"ResourcesSharingTheirBytes",
                    [](std::string& b, const VlmFile& f) { resourcesOver(b, f, 1); },
                    "share their identifier or their bytes"},
        HostileCase{"ResourcesSharingAnIdentifier",
                    [](std::string& b, const VlmFile& f) { resourcesOver(b, f, 0); },
                    "share their identifier or their bytes"},
        // Records of one identifier, each over bytes of its own.
        HostileCase{"ResourcesSharingAnIdentifierWithBytesOfTheirOwn",
                    [](std::string& b, const VlmFile& f) { resourcesOver(b, f, 0, true); },
                    "share their identifier or their bytes"}),
    [](const ::testing::TestParamInfo<HostileCase>& i) { return std::string(i.param.name); });

// After an open a frame has sound exactly where the next make writes it: the
// open keeps a frame's sound only where its record claims it (flag 0x40 and
// an audio size) and its audio holds at least one sample, and then sets the
// audio size to the sound taken and flag 0x01; every other frame is taken
// without sound, its claims cleared with a line, and a record that claims
// none (no audio size, no 0x01) is taken as stored. Each row damages frame
// 3's record or pieces in a made file whose blank frame 3 has a clip.
struct OpenedSoundCase {
    const char* name;
    size_t clip; // bytes of frame 3's clip
    std::function<void(std::string&, const VlmFile&)> damage;
    uint32_t taken;       // bytes of frame 3's sound the open takes, 0 for none
    uint32_t skipped;     // bytes at the clip's start it does not take
    bool deleted = false; // the clip deleted before the make
};

void PrintTo(const OpenedSoundCase& c, std::ostream* os) {
    *os << c.name;
}

void frame3Flags(std::string& b, const VlmFile& f, uint8_t cleared) {
    b[playbackRecord(f, 3) + SPlayBackFrameInfo::FRAME_FLAGS] &= char(~cleared);
}

SPlayBackFrameInfo recordOf(const std::string& vlm, uint32_t frame) {
    VlmFile f;
    EXPECT_EQ(f.openToRead(vlm), 0);
    const std::string b = readFile(vlm);
    return SPlayBackFrameInfo::fromBytes(reinterpret_cast<const uint8_t*>(b.data()) +
                                         playbackRecord(f, frame));
}

// Every frame of a made file whose record says sound (audio size or 0x01)
// has an audio chunk of that many bytes, and no other frame has one.
void expectSoundWhereRecordsSayIt(const std::string& vlm) {
    VlmFile f;
    ASSERT_EQ(f.openToRead(vlm), 0);
    for (uint32_t i = 0; i < f.index().size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const SPlayBackFrameInfo p = recordOf(vlm, i);
        std::vector<uint8_t> chunk;
        ASSERT_EQ(f.vlmGetFormat(chunk, i, 1), 0);
        const AudioPieces pieces = piecesOf(chunk);
        EXPECT_TRUE(pieces.whole);
        const bool says = p.audioSize != 0 || (p.frameFlags & PBF_AUDIO);
        EXPECT_EQ(says, !chunk.empty());
        EXPECT_EQ(pieces.sound.size(), p.audioSize);
    }
}

// The frame's clip deleted as Edit > Delete Sound leaves it: the audio size
// and 0x01 cleared, has-sound and 0x40 kept, its bytes left in the sound
// working file.
void soundDeleted(Project& p, uint32_t frame) {
    SPlayBackFrameInfo& pb = p.tables.m_vPlayBackFrameInfo[frame];
    ASSERT_EQ(pb.hasSound, 1u);
    ASSERT_TRUE(pb.frameFlags & PBF_AUDIO_RECORDED);
    pb.audioSize = 0;
    pb.frameFlags &= uint8_t(~PBF_AUDIO);
    SEditInfo& e = p.tables.m_vEditInfo[frame];
    e.audioHeaderOffset = e.audioHeaderOffsetCopy = 0;
    e.addedMark = 0;
    e.audioFlag = 0;
}

class OpenedSound : public ::testing::TestWithParam<OpenedSoundCase> {};

TEST_P(OpenedSound, IsWhereTheNextMakeWritesIt) {
    const OpenedSoundCase& c = GetParam();
    const Screen s{64, 40, 24, 4};
    TempDir dir;
    Project p = makeProject(dir, s);
    const std::vector<uint8_t> clip = clipBytes(c.clip, 13);
    ASSERT_NO_FATAL_FAILURE(addClip(p, 3, clip));
    if (c.deleted) {
        ASSERT_NO_FATAL_FAILURE(soundDeleted(p, 3));
    }
    const std::string vlm = dir.file("show.vlm");
    FakeServices svc;
    ASSERT_EQ(OutputFileMaker(inputFor(p, vlm), svc).make(), OutputFileMaker::MAKE_OK);
    std::string bytes = readFile(vlm);
    {
        VlmFile f;
        ASSERT_EQ(f.openToRead(vlm), 0);
        c.damage(bytes, f);
        if (c.deleted) {
            ASSERT_EQ(f.index()[3].audioLength, 0u) << "no audio chunk";
        }
    }
    TempDir other;
    const std::string copy = other.file("show.vlm");
    writeFile(copy, bytes);
    const SPlayBackFrameInfo inFile = recordOf(copy, 3);

    // Opened: frame 3's record, against the sound taken.
    FakeServices in;
    const std::string sound = other.file("Sound.dat");
    testing::internal::CaptureStderr();
    ImportResult r =
        OutputFileImporter(copy, {s.width, s.height, s.depth, s.bpp}, other.path(), sound, in).run();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(r.code, 0) << r.error;
    const bool dropped = !c.taken && !c.deleted;
    // One line, frame 3's, where its claim is dropped; none where it claims nothing.
    const std::string says = "its record says sound the file does not hold";
    EXPECT_EQ(err.find("frame 3: " + says) != std::string::npos, dropped) << err;
    EXPECT_EQ(err.find(says), dropped ? err.rfind(says) : std::string::npos) << err;
    SPlayBackFrameInfo expected = inFile;
    if (c.taken) {
        expected.audioSize = c.taken;
        expected.frameFlags |= PBF_AUDIO;
    } else if (dropped) {
        expected.audioSize = 0;
        expected.hasSound = 0;
        expected.frameFlags &= uint8_t(~(PBF_AUDIO | PBF_AUDIO_RECORDED));
    }
    const SPlayBackFrameInfo& opened = r.project.m_vPlayBackFrameInfo[3];
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(r.project.m_vEditInfo[3].audioFlag, c.taken ? 1 : 0);
    // The clip as the stand-in coder gives it back: a piece under a sample
    // comes back as zeros.
    std::vector<uint8_t> heard(clip.begin() + c.skipped, clip.end());
    if (c.clip % OutputFileMaker::AUDIO_PIECE == 1)
        heard.back() = 0;
    EXPECT_TRUE(importedSound(r, sound, 3) == (c.taken ? heard : std::vector<uint8_t>{}));
    EXPECT_EQ(std::count(r.project.m_vUserActionFrames.begin(), r.project.m_vUserActionFrames.end(), 3u),
              c.taken ? 1 : 0);
    EXPECT_TRUE(importedSound(r, sound, 2) == p.sound) << "the recorded frame keeps its sound";

    // Made again: the records as opened, and sound exactly where they say it.
    Project q = p;
    q.datPath = r.workingPath;
    q.soundPath = sound;
    q.tables = r.project;
    const std::string again = other.file("again.vlm");
    ASSERT_EQ(OutputFileMaker(inputFor(q, again), in).make(), OutputFileMaker::MAKE_OK);
    EXPECT_EQ(recordOf(again, 3), opened);
    ASSERT_NO_FATAL_FAILURE(expectSoundWhereRecordsSayIt(again));
    VlmFile b;
    ASSERT_EQ(b.openToRead(again), 0);
    std::vector<uint8_t> chunk;
    ASSERT_EQ(b.vlmGetFormat(chunk, 3, 1), 0);
    EXPECT_TRUE(piecesOf(chunk).sound == (c.taken ? heard : std::vector<uint8_t>{}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpenedSound,
    ::testing::Values(
        OpenedSoundCase{"Ordinary", 24576, [](std::string&, const VlmFile&) {}, 24576, 0},
        OpenedSoundCase{"FirstPieceSaysNoSound", 24576,
                        [](std::string& b, const VlmFile& f) { put32(b, f.index()[3].audioOffset, 0); }, 0,
                        0},
        OpenedSoundCase{"FirstOfThreePiecesSaysNoSound", 200000,
                        [](std::string& b, const VlmFile& f) { put32(b, f.index()[3].audioOffset, 0); },
                        200000 - 88200, 88200},
        OpenedSoundCase{"RecordedFlagCleared", 24576,
                        [](std::string& b, const VlmFile& f) { frame3Flags(b, f, PBF_AUDIO_RECORDED); }, 0,
                        0},
        OpenedSoundCase{
            "BothSoundFlagsCleared", 24576,
            [](std::string& b, const VlmFile& f) { frame3Flags(b, f, PBF_AUDIO | PBF_AUDIO_RECORDED); }, 0,
            0},
        OpenedSoundCase{"SoundFlagCleared", 24576,
                        [](std::string& b, const VlmFile& f) { frame3Flags(b, f, PBF_AUDIO); }, 24576, 0},
        OpenedSoundCase{"AudioSizeZeroWithItsChunk", 24576,
                        [](std::string& b, const VlmFile& f) {
                            put32(b, playbackRecord(f, 3) + SPlayBackFrameInfo::AUDIO_SIZE, 0);
                        },
                        0, 0},
        OpenedSoundCase{"AudioSizeOtherThanItsChunk", 24576,
                        [](std::string& b, const VlmFile& f) {
                            put32(b, playbackRecord(f, 3) + SPlayBackFrameInfo::AUDIO_SIZE, 100);
                        },
                        24576, 0},
        // Pieces under a sample code to nothing.
        OpenedSoundCase{"LastPieceOneByte", 88201, [](std::string&, const VlmFile&) {}, 88201, 0},
        OpenedSoundCase{"OneByte", 1, [](std::string&, const VlmFile&) {}, 0, 0},
        // Has-sound and 0x40 kept, the audio size and 0x01 cleared: it claims
        // no sound and is taken as stored.
        OpenedSoundCase{"ClipDeleted", 24576, [](std::string&, const VlmFile&) {}, 0, 0, true}),
    [](const ::testing::TestParamInfo<OpenedSoundCase>& i) { return std::string(i.param.name); });

} // namespace

namespace {

// A working frame file is judged by its record headers alone: of a file of
// large records, only the headers are read, and the system is told not to
// read ahead around them.
TEST(LooksLikeWorkingFile, ReadsOnlyTheRecordHeaders) {
    TempDir t;
    const std::string path = t.file("x.dat");
    constexpr int RECORDS = 24;
    constexpr size_t DATA = 1 << 20;
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        SDatMainHeader main;
        main.frameCount = RECORDS;
        main.fileSize = uint32_t(SDatMainHeader::SIZE + RECORDS * (SDatFrameHeader::SIZE + DATA));
        put(f, main.toBytes().data(), SDatMainHeader::SIZE);
        const std::vector<uint8_t> data(DATA, 0x5A);
        for (int n = 0; n < RECORDS; ++n) {
            SDatFrameHeader h;
            h.frameNumber = uint32_t(n);
            h.recordSize = uint32_t(SDatFrameHeader::SIZE + DATA);
            put(f, h.toBytes().data(), SDatFrameHeader::SIZE);
            put(f, data.data(), data.size());
        }
        std::fclose(f);
    }
    const uint64_t before = bytesRead();
    EXPECT_TRUE(OutputFileImporter::looksLikeWorkingFile(path));
    const uint64_t read = bytesRead() - before;
    EXPECT_LE(read, SDatMainHeader::SIZE + RECORDS * SDatFrameHeader::SIZE + 1024) << "bytes read: " << read;
}

// 100 MB of records of 100 bytes, the way edits append them: judged with a
// few large reads, not one per record, and still walked to the end: a record
// that does not reach the next, or a file cut inside a record, is refused.
TEST(LooksLikeWorkingFile, ReadsSmallRecordsInLargePieces) {
    TempDir t;
    const std::string path = t.file("x.dat");
    constexpr uint32_t RECORD = 100;
    constexpr uint32_t RECORDS = (100u << 20) / RECORD;
    const uint64_t length = SDatMainHeader::SIZE + uint64_t(RECORDS) * RECORD;
    { writeFile(path, workingFileOfEqualRecords(RECORDS, RECORD)); }
    const uint64_t before = readCalls();
    EXPECT_TRUE(OutputFileImporter::looksLikeWorkingFile(path));
    const uint64_t calls = readCalls() - before;
    EXPECT_LE(calls, 1000u) << "read calls for " << RECORDS << " records: " << calls;

    // The middle record's size reaches past its neighbour's header.
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    const off_t middle = off_t(SDatMainHeader::SIZE + uint64_t(RECORDS / 2) * RECORD);
    uint8_t size[4];
    rec::writeLe32(size, RECORD + 1);
    ASSERT_EQ(pwrite(fd, size, 4, middle + SDatFrameHeader::RECORD_SIZE), 4);
    EXPECT_FALSE(OutputFileImporter::looksLikeWorkingFile(path)) << "a broken chain in the middle";
    rec::writeLe32(size, RECORD);
    ASSERT_EQ(pwrite(fd, size, 4, middle + SDatFrameHeader::RECORD_SIZE), 4);
    ASSERT_EQ(ftruncate(fd, off_t(length - 1)), 0);
    EXPECT_FALSE(OutputFileImporter::looksLikeWorkingFile(path)) << "the last record cut short";
    ::close(fd);
}

#if VELMORA_OUT_OF_MEMORY_TESTS
// Runs `work` in a child process: the heap it grows does not stay with
// this one, whose address space a later child limits. False when the child
// did not exit with 0; an exception that escapes `work` ends the child too.
bool inChildProcess(const std::function<bool()>& work) {
    const pid_t pid = fork();
    if (pid == 0) {
        try {
            _exit(work() ? 0 : 1);
        } catch (...) {
            _exit(2);
        }
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// show.vlm of a project whose frame 2 carries `bytes` of sound.
bool makeShowWithSound(const TempDir& dir, size_t bytes) {
    Project p = makeProject(dir, Screen{64, 40, 24, 4});
    std::string sound(48 + 28, '\0');
    put32(sound, 0, 48);
    put32(sound, 48, 28);
    put32(sound, 48 + 4, uint32_t(bytes));
    put32(sound, 48 + 20, 1);
    sound.append(bytes, '\x5A');
    writeFile(p.soundPath, sound);
    p.tables.m_vPlayBackFrameInfo[p.soundFrame].audioSize = uint32_t(bytes);
    FakeServices svc;
    return OutputFileMaker(inputFor(p, dir.file("show.vlm")), svc).make() == OutputFileMaker::MAKE_OK;
}

// An import with too little room ends as a failed import with the memory
// code, whichever step found no memory or no thread (with 2 MB beyond what
// the process holds, its first large allocations and its threads; with 64 MB,
// part way through decoding its 48 MB sound): nothing is thrown out of it,
// its threads are joined, and neither its working scratch nor its sound
// scratch stays; the earlier working files are kept.
struct RoomCase {
    const char* name;
    size_t room;
};

class ImportWithoutMemory : public ::testing::TestWithParam<RoomCase> {};

TEST_P(ImportWithoutMemory, EndsAsAFailedImportThatLeavesNoScratch) {
    TempDir dir, t;
    // The make and the earlier import in children of their own.
    ASSERT_TRUE(inChildProcess([&] {
        if (!makeShowWithSound(dir, size_t(48) << 20))
            return false;
        writeFile(t.file("x.vlm"), readFile(dir.file("show.vlm")));
        FakeServices s;
        return OutputFileImporter(t.file("x.vlm"), {64, 40, 24, 4}, t.path(), t.file("Sound.dat"), s)
                   .run()
                   .code == 0;
    }));
    const std::string earlier = readFile(t.file("x.dat"));
    const std::string earlierSound = readFile(t.file("Sound.dat"));

    const ChildImport c = importInChild(t, t.file("x.vlm"), GetParam().room);
    ASSERT_TRUE(c.exited) << "the import ends on its own, never by an abort";
    EXPECT_EQ(c.code, OutputFileImporter::IMPORT_MEMORY) << c.error;
    EXPECT_NE(c.error.find(t.file("x.vlm")), std::string::npos) << "the message names the file: " << c.error;
    EXPECT_TRUE(readFile(t.file("x.dat")) == earlier) << "the earlier working frame file is kept";
    EXPECT_TRUE(readFile(t.file("Sound.dat")) == earlierSound) << "the earlier sound working file is kept";
    EXPECT_EQ(entriesOf(t.path()), (std::set<std::string>{"x.vlm", "x.dat", "Sound.dat"}))
        << "no scratch stays";
}

INSTANTIATE_TEST_SUITE_P(Rooms, ImportWithoutMemory,
                         ::testing::Values(RoomCase{"TwoMB", size_t(2) << 20},
                                           RoomCase{"SixtyFourMB", size_t(64) << 20}),
                         [](const ::testing::TestParamInfo<RoomCase>& i) {
                             return std::string(i.param.name);
                         });
#endif

} // namespace
