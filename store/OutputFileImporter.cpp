#include "store/OutputFileImporter.h"
#include "store/Diagnostics.h"

#include "store/BlockReserve.h"

#include "store/Deflater.h"
#include "store/FrameInflater.h"
#include "store/FramePicture.h"
#include "store/FrameRecordWriter.h"

#include "store/RecordIO.h"
#include "store/RegularFile.h"
#include "store/ScratchFile.h"
#include "store/VideoBlocks.h"
#include "store/VlmFile.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <sys/uio.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

constexpr size_t AUDIO_FILE_HEADER = 48;
constexpr size_t AUDIO_FRAME_HEADER = 28;
constexpr uint32_t MAX_OBJECT_CHUNK = 256u << 20;
// The additional data's head in front of the playback records.
constexpr size_t ADDITIONAL_HEAD = 60;

struct FileCloser {
    std::FILE* f = nullptr;
    ~FileCloser() {
        if (f)
            std::fclose(f);
    }
};

bool writeAll(std::FILE* f, const void* p, size_t n) {
    return n == 0 || std::fwrite(p, 1, n, f) == n;
}

// The least time between two wakes of the thread that makes the progress calls.
constexpr std::chrono::milliseconds WAKE(4);

// Runs `work` on a thread of its own while this thread makes the per-frame
// progress calls, in order, as the work reaches each frame: a progress step
// that repaints the window no longer holds up the frames. Inline on a machine
// of one core or where no thread can be started. Returns the work's code.
int withProgressOnThisThread(const std::function<int(const std::function<void(uint32_t)>&)>& work,
                             const std::function<void(uint32_t)>& progress) {
    if (std::thread::hardware_concurrency() <= 1)
        return work(progress);
    std::mutex lock;
    std::condition_variable changed;
    uint32_t reached = 0; // frames the work has reached
    std::chrono::steady_clock::time_point woken;
    bool ended = false;
    int code = 0;
    std::exception_ptr thrown;
    std::thread worker;
    try {
        worker = std::thread([&] {
            int c = 0;
            try {
                c = work([&](uint32_t frame) {
                    {
                        std::lock_guard<std::mutex> g(lock);
                        reached = frame + 1;
                    }
                    // A wake costs the work more than a frame: this thread is
                    // woken for the first frame, then at most every WAKE, and
                    // makes the calls for every frame reached by then.
                    const auto now = std::chrono::steady_clock::now();
                    if (frame == 0 || now - woken >= WAKE) {
                        woken = now;
                        changed.notify_one();
                    }
                });
            } catch (...) {
                thrown = std::current_exception(); // for the calling thread, as if inline
            }
            {
                std::lock_guard<std::mutex> g(lock);
                ended = true;
                code = c;
            }
            changed.notify_one();
        });
    } catch (const std::system_error&) {
        return work(progress);
    }
    // Joined however this thread leaves, a progress step that throws included.
    struct Joined {
        std::thread& t;
        ~Joined() {
            if (t.joinable())
                t.join();
        }
    } joined{worker};
    for (uint32_t shown = 0;;) {
        std::unique_lock<std::mutex> g(lock);
        changed.wait(g, [&] { return reached > shown || ended; });
        const uint32_t upTo = reached;
        const bool end = ended;
        g.unlock();
        for (; shown < upTo; ++shown)
            progress(shown);
        if (end)
            break;
    }
    worker.join();
    if (thrown)
        std::rethrow_exception(thrown);
    return code;
}

} // namespace

OutputFileImporter::OutputFileImporter(std::string vlmPath, Screen screen, std::string dataDirectory,
                                       std::string soundPath, ImportServices& services)
    : m_vlmPath(std::move(vlmPath)), m_screen(screen), m_dataDirectory(std::move(dataDirectory)),
      m_soundPath(std::move(soundPath)), m_services(services) {}

int OutputFileImporter::fail(int code, const std::string& message, const std::string& cause) {
    diag::print("%s\n", message.c_str());
    m_r.code = code;
    if (m_r.error.empty())
        m_r.error = cause.empty() ? m_vlmPath + ": " + message : cause;
    return code;
}

std::string OutputFileImporter::frameCause(uint32_t frame, const std::string& what) const {
    return m_vlmPath + ": frame " + std::to_string(frame) + ": " + what;
}

int OutputFileImporter::failWrite(const std::string& what, const std::string& path) {
    const int err = errno ? errno : EIO;
    return fail(IMPORT_WRITE, what, "cannot write " + path + ": " + std::strerror(err));
}

bool OutputFileImporter::looksLikeWorkingFile(const std::string& path) {
    const int fd = regularfile::open(path, O_RDONLY);
    if (fd < 0)
        return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    uint8_t raw[SDatMainHeader::SIZE];
    if (::fstat(fd, &st) != 0 || !regularfile::readAt(fd, raw, sizeof raw, 0))
        return false;
    const SDatMainHeader h = SDatMainHeader::fromBytes(raw);
    const uint64_t length = uint64_t(st.st_size);
    if (h.headerSize != SDatMainHeader::SIZE || h.version != 1)
        return false;
    // The size field holds the length at the import (edits append records
    // behind it) or the frame writer's limit.
    if (uint64_t(h.fileSize) > length && h.fileSize != DAT_FILE_SIZE_LIMIT)
        return false;
    // Its records follow one another to the end of the file: only their
    // headers are read, one step from each to the next, and the system is
    // told not to read ahead around them (it would read the whole file).
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    uint64_t at = SDatMainHeader::SIZE;
    uint32_t records = 0;
    while (at < length) {
        uint8_t fh[SDatFrameHeader::SIZE];
        if (length - at < sizeof fh || !regularfile::readAt(fd, fh, sizeof fh, off_t(at)))
            return false;
        const SDatFrameHeader frame = SDatFrameHeader::fromBytes(fh);
        if (frame.headerSize != SDatFrameHeader::SIZE || frame.recordSize < SDatFrameHeader::SIZE ||
            frame.recordSize > length - at)
            return false;
        at += frame.recordSize;
        ++records;
    }
    return h.frameCount <= std::max<uint32_t>(records, 10);
}

uint32_t OutputFileImporter::frameSharingAVideoChunk(const VlmFile& file) {
    struct Range {
        uint64_t from, to;
        uint32_t frame;
    };
    std::vector<Range> ranges;
    const std::vector<VLMIndex>& index = file.index();
    for (uint32_t n = 0; n < index.size(); ++n)
        if (index[n].videoLength != 0)
            ranges.push_back(
                {index[n].videoOffset, uint64_t(index[n].videoOffset) + index[n].videoLength, n});
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) {
        return a.from < b.from || (a.from == b.from && a.frame < b.frame);
    });
    for (size_t k = 1; k < ranges.size(); ++k)
        if (ranges[k].from < ranges[k - 1].to)
            return std::max(ranges[k].frame, ranges[k - 1].frame);
    return 0;
}

void OutputFileImporter::limitFramesToPlaybackRecords(VlmFile& file) {
    file.limitReadFramesToAdditionalRecords(ADDITIONAL_HEAD, SPlayBackFrameInfo::SIZE);
}

ImportResult OutputFileImporter::run() {
    m_r = ImportResult{};
    m_workingScratch.clear();
    m_soundScratch.clear();
    m_r.workingPath = datfile::workingPathFor(m_vlmPath);
    ScratchFile::removeStaleBeside(m_r.workingPath);
    struct stat st {};
    if (stat(m_r.workingPath.c_str(), &st) == 0 && !looksLikeWorkingFile(m_r.workingPath)) {
        fail(IMPORT_OPEN, "import: " + m_r.workingPath + " exists and is not a working frame file",
             m_r.workingPath + " exists and is not a working frame file");
        return m_r;
    }

    VlmFile file;
    limitFramesToPlaybackRecords(file);
    const int opened = file.openToRead(m_vlmPath);
    if (opened == vlm::VLM_WRONG_SIGN || opened == vlm::EXM_WRONG_SIGN) {
        fail(IMPORT_BAD_SIGNATURE, "scap error", file.lastError());
        return m_r;
    }
    if (opened != 0) {
        const std::string cause = file.lastError();
        file.vlmFileClose();
        fail(IMPORT_CANNOT_OPEN, "scap error", cause);
        return m_r;
    }
    diag::print("scap sucess\n");
    // A made file stores each frame's video chunk once: frames are no more
    // than the chunks the file holds, and none is read twice.
    const uint32_t shared = frameSharingAVideoChunk(file);
    if (shared != 0) {
        fail(IMPORT_READ, "error reading frames: two frames share a video chunk",
             frameCause(shared, "its video chunk lies over another frame's"));
        return m_r;
    }

    // Resources for the media library; default icons stay with the program.
    for (uint32_t n = 0; n < file.ScapResourceCount(); ++n) {
        VlmResourceRecord record;
        if (file.ScapResourceRead(record, n) != 0)
            continue;
        if (record.bytes[320] & 0x04)
            continue;
        uint32_t length = 0;
        file.ScapResourceRead(record.resourceId(), &length, nullptr, 0);
        std::vector<uint8_t> data(length);
        if (length > 0 && file.ScapResourceRead(record.resourceId(), &length, data.data(), data.size()) != 0)
            continue;
        m_services.addResource(record, data);
    }
    if (file.hasBackgroundSound()) {
        m_r.backgroundSound = file.audioHeader().backgroundSound;
        char name[200];
        const uint32_t id = rec::readLe32(m_r.backgroundSound.data());
        if (file.ScapResourceReadFileName(name, sizeof name, id) == 0) {
            m_r.backgroundSoundFile = std::string(name, strnlen(name, sizeof name));
            m_r.backgroundSoundId = id;
        }
    }

    if (!file.hasStream(vlm::CHUNK_VIDEO)) {
        fail(IMPORT_NO_VIDEO, " vlmGetStream failed");
        return m_r;
    }
    uint8_t vhRaw[VLMVideoHeader::SIZE];
    if (file.vlmStreamInfo(vhRaw, sizeof vhRaw, 0) != 1) {
        fail(IMPORT_NO_VIDEO, "get vlmStreamInfo failed");
        return m_r;
    }
    const VLMVideoHeader vh = VLMVideoHeader::fromBytes(vhRaw);
    m_r.captureRect = vh.capture;
    const int B = m_screen.depth / 8;
    // In 64 bits: forged edges must not overflow; every edge lies on the screen.
    const int64_t width = int64_t(vh.capture.right) - vh.capture.left;
    const int64_t height = int64_t(vh.capture.bottom) - vh.capture.top;
    const bool onScreen = vh.capture.left >= 0 && vh.capture.top >= 0 && vh.capture.right <= m_screen.width &&
                          vh.capture.bottom <= m_screen.height;
    m_r.fileWidth = int(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
    m_r.fileHeight = int(std::clamp<int64_t>(height, INT32_MIN, INT32_MAX));
    m_r.fileBitsPerPixel = vh.bitsPerPixel;
    if (!onScreen || width != m_screen.width || height != m_screen.height || vh.bitsPerPixel != 8 * B) {
        fail(IMPORT_RESOLUTION, "resolution conflict");
        return m_r;
    }

    const uint32_t additionalSize = file.getAdditionalDataSize();
    diag::print("vlmFile.getAdditionalDataSize %u\n", additionalSize);
    struct stat vs {};
    if (stat(m_vlmPath.c_str(), &vs) != 0 || uint64_t(additionalSize) > uint64_t(vs.st_size)) {
        fail(IMPORT_NO_ADDITIONAL_DATA, "additional data read failed: longer than the file");
        return m_r;
    }
    std::vector<uint8_t> additional(additionalSize);
    uint32_t got = 0;
    if (additionalSize < 60 || file.vlmAdditionalDataRead(additional.data(), additional.size(), &got) != 0 ||
        std::memcmp(additional.data(), "SCAP@intX", 9) != 0) {
        fail(IMPORT_NO_ADDITIONAL_DATA,
             additionalSize == 0 ? "vlmAdditionalDataSize is zero" : "additional data read failed");
        return m_r;
    }
    if (file.vlmGlobalObjectSize() == 0)
        diag::print("no global objects\n");

    // The frames go to a scratch beside the working frame file; it and the
    // sound replace the old files only once everything was read.
    ScratchFile working(m_r.workingPath);
    m_workingScratch = working.path();
    FileCloser dat{working.create()};
    if (!dat.f) {
        fail(IMPORT_OPEN, "import: " + working.error(), working.error());
        return m_r;
    }
    if (importFrames(file, dat.f, additional) != IMPORT_OK)
        return m_r;
    errno = 0;
    const int closed = std::fclose(dat.f);
    dat.f = nullptr;
    if (closed != 0) {
        failWrite("import: the working frame file cannot be completed", m_workingScratch);
        return m_r;
    }
    if (importSound(file) != IMPORT_OK || importObjects(file) != IMPORT_OK) {
        if (!m_soundScratch.empty())
            std::remove(m_soundScratch.c_str());
        return m_r;
    }
    if (!m_soundScratch.empty()) {
        if (std::rename(m_soundScratch.c_str(), m_soundPath.c_str()) != 0) {
            const int err = errno;
            std::remove(m_soundScratch.c_str());
            fail(IMPORT_WRITE,
                 "import: the sound working file cannot be written: " + std::string(std::strerror(err)),
                 "cannot move " + m_soundScratch + " to " + m_soundPath + ": " + std::strerror(err));
            return m_r;
        }
        m_r.soundWritten = true;
    }
    if (!working.commit(ScratchFile::Replace::Transient)) {
        fail(IMPORT_WRITE, "import: " + working.error(), working.error());
        return m_r;
    }

    for (uint32_t i = 0; i < m_r.project.m_dwFrameCount; ++i) {
        const auto& p = m_r.project.m_vPlayBackFrameInfo[i];
        if (p.vType == VALIDATION_MOUSE || p.vType == VALIDATION_KEY || (p.frameFlags & PBF_AUDIO) ||
            m_services.frameHasAudioResource(i))
            m_r.project.m_vUserActionFrames.push_back(i);
    }
    m_r.project.m_dwUserActionFrame = uint32_t(m_r.project.m_vUserActionFrames.size());
    m_r.code = IMPORT_OK;
    return m_r;
}

SPlayBackFrameInfo OutputFileImporter::playback(uint32_t n) const {
    return SPlayBackFrameInfo::fromBytes(m_additional->data() + ADDITIONAL_HEAD +
                                         size_t(n) * SPlayBackFrameInfo::SIZE);
}

bool OutputFileImporter::readPalette(VlmFile& file, InflatedFrame& f) {
    if (m_screen.depth > 15)
        return true;
    if (file.vlmGetFormat(m_format, f.frame, 0) != 0 || m_format.size() < 40 + 4 * 256) {
        f.fail(IMPORT_READ, "palette read error", "the palette cannot be read");
        return false;
    }
    if (m_format != m_lastFormat) {
        stdColormapArray pal;
        for (size_t c = 0; c < 256; ++c) {
            const uint8_t* q = m_format.data() + 40 + 4 * c;
            pal.colors[c] = {uint32_t(c), uint16_t(q[2] * 257), uint16_t(q[1] * 257), uint16_t(q[0] * 257),
                             uint8_t(7)};
        }
        m_colormaps.push_back(pal);
        m_lastFormat = m_format;
    }
    f.palette = int32_t(m_colormaps.size()) - 1;
    return true;
}

int OutputFileImporter::importFrame(uint32_t i, const InflatedFrame& f, FramePicture& picture,
                                    FrameRecordWriter& writer) {
    SPlayBackFrameInfo p = playback(i);
    FramePicture::Band band;
    if (!picture.lay(f.plain, f.plainLength, p.frameFlags & PBF_KEY, p, band))
        return fail(IMPORT_READ, picture.message(), frameCause(i, picture.what()));
    m_r.rowBytes = picture.rowBytes();
    const SDatFrameHeader h = FrameRecordWriter::header(
        i, p, band, picture.capture(), f.palette, picture.geometry().recordRow, uint32_t(time(nullptr)));
    if (p.frameFlags & PBF_DELETED)
        ++m_r.project.m_deletedCount;
    SEditInfo e;
    e.keyFlag = int32_t(h.keyFlag);
    e.deletedFlag = (p.frameFlags & PBF_DELETED) ? 1 : 0;
    e.recordOffset = int32_t(writer.next());
    bool headerWritten = false;
    if (!writer.write(h, picture, headerWritten))
        return failWrite(headerWritten ? "Frame data write" : "File header write", m_workingScratch);
    m_r.project.m_nextRecordOffset = uint32_t(writer.next());
    m_r.project.m_vEditInfo.push_back(e);

    if (m_screen.depth <= 15)
        p.paletteIndex = int16_t(f.palette);
    if (!(p.pixelFlags & 0x02)) {
        if (m_r.redMask == 0xF800)
            p.pixelFlags |= 0x01;
        p.pixelFlags |= 0x02;
    }
    if (p.frameFlags & PBF_INSERTED)
        ++m_r.project.m_insertedCount;
    else if (p.frameFlags & PBF_APPENDED)
        ++m_r.project.m_appendedCount;
    else if (p.frameFlags & PBF_COPIED)
        ++m_r.project.m_insertedCount;
    m_r.project.m_vPlayBackFrameInfo.push_back(p);
    return IMPORT_OK;
}

int OutputFileImporter::importFrames(VlmFile& file, std::FILE* dat, const std::vector<uint8_t>& additional) {
    rec::RecordReader extra(additional);
    m_r.redMask = extra.u32(36);
    m_r.greenMask = extra.u32(40);
    m_r.blueMask = extra.u32(44);
    m_additional = &additional;
    m_colormaps.clear();
    m_format.clear();
    m_lastFormat.clear();

    const FrameGeometry g(m_screen.width, m_screen.height, m_screen.depth, m_screen.bytesPerPixel);
    const uint32_t F = file.vlmStreamLength(vlm::CHUNK_VIDEO);
    if (additional.size() < 60 + size_t(F) * SPlayBackFrameInfo::SIZE)
        return fail(IMPORT_NO_ADDITIONAL_DATA, "additional data read failed: too few playback records");

    FramePicture picture(g, m_r.captureRect, int(g.recordRow));
    FrameInflater inflater(file, g.maxPlain);
    try {
        picture.allocate();
        inflater.start();
    } catch (const std::bad_alloc&) {
        return fail(IMPORT_MEMORY, "malloc lpBuffer falied");
    } catch (const std::system_error&) {
        return fail(IMPORT_MEMORY, "malloc lpBuffer falied", "no thread to inflate the frames");
    }

    SDatMainHeader main;
    main.fileSize = 0;
    main.capture = m_r.captureRect;
    errno = 0;
    if (std::fseek(dat, 0, SEEK_SET) != 0)
        return fail(IMPORT_SEEK, "fseek", "cannot seek in " + m_workingScratch + ": " + std::strerror(errno));
    auto mh = main.toBytes();
    if (!writeAll(dat, mh.data(), mh.size()) || std::fflush(dat) != 0)
        return failWrite("file header write failed", m_workingScratch);
    // The records go straight to the descriptor, behind the main header.
    FrameRecordWriter writer(fileno(dat), SDatMainHeader::SIZE);
    m_r.project.m_nextRecordOffset = SDatMainHeader::SIZE;
    m_r.rowBytes = int(g.recordRow);

    auto frames = [&](const std::function<void(uint32_t)>& reached) -> int {
        uint32_t next = 0; // the next frame to hand to the inflater
        bool readFailed = false;
        for (uint32_t i = 0; i < F; ++i) {
            // The next frames' palettes are read, in order, and the frames
            // handed to the inflating threads.
            for (; next < F && next < i + FrameInflater::AHEAD && !readFailed; ++next) {
                InflatedFrame& f = inflater.slot(next);
                f.reset(next);
                readFailed = !readPalette(file, f);
                f.whole = playback(next).frameFlags & PBF_KEY;
                inflater.submit(f);
            }
            reached(i);
            InflatedFrame& f = inflater.slot(i);
            if (!inflater.waitFor(f, i))
                return fail(IMPORT_READ, "error reading frames", frameCause(i, "the frame was not read"));
            if (f.code != IMPORT_OK)
                return fail(f.code, f.message, frameCause(i, f.what));
            const int code = importFrame(i, f, picture, writer);
            if (code != IMPORT_OK)
                return code;
            inflater.written(f);
        }
        return int(IMPORT_OK);
    };
    const int framesCode = withProgressOnThisThread(frames, [this](uint32_t i) { m_services.progress(i); });
    if (framesCode != IMPORT_OK)
        return framesCode;
    m_r.project.m_vColormaps.insert(m_r.project.m_vColormaps.end(), m_colormaps.begin(), m_colormaps.end());

    main.fileSize = m_r.project.m_nextRecordOffset;
    main.frameCount = F;
    main.capture = picture.capture();
    main.redMask = m_r.redMask;
    main.greenMask = m_r.greenMask;
    main.blueMask = m_r.blueMask;
    errno = 0;
    if (std::fseek(dat, 0, SEEK_SET) != 0)
        return fail(IMPORT_SEEK, "fseek dat file",
                    "cannot seek in " + m_workingScratch + ": " + std::strerror(errno));
    mh = main.toBytes();
    if (!writeAll(dat, mh.data(), mh.size()) || std::fflush(dat) != 0)
        return failWrite("fwrite FileHeader", m_workingScratch);
    writer.trim();
    m_r.captureRect = picture.capture();
    m_r.project.m_dwFrameCount = F;
    diag::print("Reading frames complete--\n");
    return IMPORT_OK;
}

int OutputFileImporter::importSound(VlmFile& file) {
    if (!file.hasStream(vlm::CHUNK_AUDIO) || file.vlmStreamLength(vlm::CHUNK_AUDIO) == 0)
        return IMPORT_OK;
    uint8_t ah[VLMAudioHeader::SIZE];
    if (file.vlmStreamInfo(ah, sizeof ah, 1) != 1)
        return IMPORT_OK;
    const uint32_t entries = file.vlmStreamLength(vlm::CHUNK_AUDIO);
    diag::print("-------Audio Writing begins----->\n");

    std::string scratch = m_dataDirectory + "/import-sound-XXXXXX";
    const int fd = mkstemp(scratch.data());
    if (fd < 0) {
        const std::string cause = "cannot create " + scratch + ": " + std::strerror(errno);
        return fail(IMPORT_OPEN, "import: " + cause, cause);
    }
    FileCloser out{fdopen(fd, "w+b")};
    if (!out.f) {
        const std::string cause = "cannot open " + scratch + ": " + std::strerror(errno);
        ::close(fd);
        std::remove(scratch.c_str());
        return fail(IMPORT_OPEN, "import: " + cause, cause);
    }
    // A write failure names the scratch and the system's text; a read one the frame.
    auto failSound = [&](int code, const std::string& message, const std::string& cause = {}) {
        const int err = errno ? errno : EIO;
        std::fclose(out.f);
        out.f = nullptr;
        std::remove(scratch.c_str());
        if (code == IMPORT_WRITE && cause.empty())
            return fail(code, message, "cannot write " + scratch + ": " + std::strerror(err));
        return fail(code, message, cause);
    };
    uint8_t head[AUDIO_FILE_HEADER] = {};
    rec::writeLe32(head, AUDIO_FILE_HEADER);
    rec::writeLe32(head + 4, entries);
    errno = 0;
    if (!writeAll(out.f, head, sizeof head))
        return failSound(IMPORT_WRITE, "\n\t Error On Header Read");

    std::vector<uint8_t> chunk;
    for (uint32_t i = 0; i < entries && i < m_r.project.m_dwFrameCount; ++i) {
        SPlayBackFrameInfo& p = m_r.project.m_vPlayBackFrameInfo[i];
        if (p.audioSize == 0)
            continue;
        diag::print("Writing Audio Frame Header----\n");
        const long offset = std::ftell(out.f);
        std::vector<uint8_t> pcm;
        if (p.frameFlags & PBF_AUDIO_RECORDED) {
            if (file.vlmGetFormat(chunk, i, 1) != 0)
                return failSound(IMPORT_READ, "import: an audio chunk cannot be read",
                                 frameCause(i, "the audio chunk cannot be read"));
            size_t at = 0;
            while (at < chunk.size()) {
                if (chunk.size() - at < 8)
                    return failSound(IMPORT_READ, "import: an audio piece is cut short",
                                     frameCause(i, "an audio piece is cut short"));
                const uint32_t uncoded = rec::readLe32(chunk.data() + at);
                const uint32_t coded = rec::readLe32(chunk.data() + at + 4);
                if (uncoded > 88200 || coded > chunk.size() - at - 8)
                    return failSound(IMPORT_READ, "import: an audio piece is longer than its chunk",
                                     frameCause(i, "an audio piece is longer than its chunk"));
                std::vector<uint8_t> samples = m_services.decodeAudio(chunk.data() + at + 8, coded, uncoded);
                samples.resize(uncoded, 0); // exactly the piece's own length
                pcm.insert(pcm.end(), samples.begin(), samples.end());
                at += 8 + coded;
            }
        }
        uint8_t fh[AUDIO_FRAME_HEADER] = {};
        rec::writeLe32(fh, AUDIO_FRAME_HEADER);
        rec::writeLe32(fh + 4, uint32_t(pcm.size()));
        rec::writeLe32(fh + 12, i == 0 ? entries : p.marker);
        rec::writeLe32(fh + 20, p.hasSound);
        errno = 0;
        if (!writeAll(out.f, fh, sizeof fh) || !writeAll(out.f, pcm.data(), pcm.size()))
            return failSound(IMPORT_WRITE, "import: the sound cannot be written");
        SEditInfo& e = m_r.project.m_vEditInfo[i];
        e.audioFlag = 1;
        e.audioHeaderOffset = e.audioHeaderOffsetCopy = int32_t(offset);
    }
    errno = 0;
    if (std::fflush(out.f) != 0)
        return failSound(IMPORT_WRITE, "import: the sound cannot be written");
    const int closed = std::fclose(out.f);
    out.f = nullptr;
    if (closed != 0) {
        std::remove(scratch.c_str());
        return failWrite("import: the sound cannot be written", scratch);
    }
    m_soundScratch = scratch; // moved into place when the whole import succeeded
    diag::print("End of Audio writing-----\n");
    return IMPORT_OK;
}

int OutputFileImporter::importObjects(VlmFile& file) {
    if (!file.hasStream(vlm::CHUNK_OBJECT))
        return IMPORT_OK;
    const uint32_t entries = file.vlmStreamLength(vlm::CHUNK_OBJECT);
    std::vector<uint8_t> chunk, plain;
    const vlm::FileVersion version{file.header().majorVersion, file.header().minorVersion};
    for (uint32_t i = 0; i < entries && i < m_r.project.m_dwFrameCount; ++i) {
        if (m_r.project.m_vPlayBackFrameInfo[i].frameFlags & PBF_NO_OBJECTS)
            continue;
        uint32_t size = 0;
        if (file.vlmStreamSize(i, vlm::CHUNK_OBJECT, &size) != 0)
            return fail(IMPORT_READ, "SCP File Read Error", frameCause(i, "the object chunk cannot be read"));
        if (size == 0)
            continue;
        if (file.vlmStreamRead(chunk, i, vlm::CHUNK_OBJECT) != 0 || chunk.size() < 16)
            return fail(IMPORT_READ, "SCP File Read Error", frameCause(i, "the object chunk cannot be read"));
        const uint32_t plainLength = rec::readLe32(chunk.data());
        const uint32_t packed = rec::readLe32(chunk.data() + 4);
        if (plainLength < 24 || plainLength > MAX_OBJECT_CHUNK || packed > chunk.size() - 16)
            return fail(IMPORT_READ, "import: a bad object chunk", frameCause(i, "a bad object chunk"));
        plain.resize(plainLength);
        uLongf got = plainLength;
        const int z = uncompress(plain.data(), &got, chunk.data() + 16, packed);
        if (z != Z_OK || got != plainLength)
            return fail(IMPORT_READ, "Obj decompression failed",
                        frameCause(i, "the object chunk does not decompress"));
        if (!m_services.frameObjects(i, plain.data(), plain.size(), version))
            return fail(IMPORT_READ, "import: the objects of a frame cannot be read",
                        frameCause(i, "the objects cannot be read"));
    }
    return IMPORT_OK;
}
