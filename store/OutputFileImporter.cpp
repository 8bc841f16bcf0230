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
// zlib's most: 258 bytes of a run from every two bits it stores.
constexpr uint64_t DEFLATE_RATIO = 1032;
// Bytes of 16-bit samples a coded byte of sound stands for, at most: the
// program's coder packs a sample into 3 bits (5.3 bytes a byte), silence
// frames of the sparest speech coders a 20 ms frame into one byte.
constexpr uint64_t AUDIO_RATIO = 512;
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

// Carries the frames reached from the thread that works on them to the
// calling thread, which makes the progress calls, in order: a progress step
// that repaints the window no longer holds up the frames. Direct, the work's
// own thread makes them.
class ProgressRelay {
  public:
    explicit ProgressRelay(ImportServices& services) : m_services(services) {}

    void makeCallsDirectly() { m_direct = true; }
    // On the working thread: it reached frame `frame`.
    void reached(uint32_t frame);
    // On the working thread, last: the work ended with `code`, or threw.
    void end(int code, std::exception_ptr thrown);
    // On the calling thread: makes the calls as the work reaches the frames,
    // until it ends; its code, or what it threw.
    int relay();

  private:
    ImportServices& m_services;
    bool m_direct = false;
    std::mutex m_lock;
    std::condition_variable m_changed;
    uint32_t m_reached = 0; // frames the work has reached
    std::chrono::steady_clock::time_point m_woken;
    bool m_ended = false;
    int m_code = 0;
    std::exception_ptr m_thrown;
};

void ProgressRelay::reached(uint32_t frame) {
    if (m_direct) {
        m_services.progress(frame);
        return;
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_reached = frame + 1;
    }
    // A wake costs the work more than a frame: the calling thread is woken
    // for the first frame, then at most every WAKE, and makes the calls for
    // every frame reached by then.
    const auto now = std::chrono::steady_clock::now();
    if (frame == 0 || now - m_woken >= WAKE) {
        m_woken = now;
        m_changed.notify_one();
    }
}

void ProgressRelay::end(int code, std::exception_ptr thrown) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_ended = true;
        m_code = code;
        m_thrown = std::move(thrown);
    }
    m_changed.notify_one();
}

int ProgressRelay::relay() {
    for (uint32_t shown = 0;;) {
        std::unique_lock<std::mutex> g(m_lock);
        m_changed.wait(g, [&] { return m_reached > shown || m_ended; });
        const uint32_t upTo = m_reached;
        const bool ended = m_ended;
        g.unlock();
        for (; shown < upTo; ++shown)
            m_services.progress(shown);
        if (ended)
            break;
    }
    if (m_thrown)
        std::rethrow_exception(m_thrown); // for the calling thread, as if the work ran on it
    return m_code;
}

// Joins a thread however the scope is left.
struct Joined {
    std::thread& t;
    ~Joined() {
        if (t.joinable())
            t.join();
    }
};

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

namespace {

// Reads a file's record headers one after the other. Records of a few KiB
// are read through a window of WINDOW bytes, many headers a read; behind a
// larger record only the next header is read, its bytes skipped. Either way
// a read costs about what the bytes it skips would.
class RecordHeaderWalk {
  public:
    static constexpr size_t WINDOW = 1 << 20;
    // A record no longer than this is read through rather than skipped.
    static constexpr uint64_t DENSE = 16 << 10;

    RecordHeaderWalk(int fd, uint64_t length) : m_fd(fd), m_length(length) {}

    // The header at `at`, of a record behind one of `lastSize` bytes.
    bool header(uint64_t at, uint64_t lastSize, SDatFrameHeader& out) {
        if (at < m_from || at + SDatFrameHeader::SIZE > m_from + m_held) {
            const size_t n =
                lastSize <= DENSE ? size_t(std::min<uint64_t>(WINDOW, m_length - at)) : SDatFrameHeader::SIZE;
            if (!m_window)
                m_window.reset(new uint8_t[WINDOW]);
            if (!regularfile::readAt(m_fd, m_window.get(), n, off_t(at)))
                return false;
            m_from = at;
            m_held = n;
        }
        out = SDatFrameHeader::fromBytes(m_window.get() + (at - m_from));
        return true;
    }

  private:
    int m_fd;
    uint64_t m_length;
    std::unique_ptr<uint8_t[]> m_window;
    uint64_t m_from = 0;
    size_t m_held = 0;
};

} // namespace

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
    // headers are needed, one step from each to the next, and the system is
    // told not to read ahead around them (it would read the whole file).
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    RecordHeaderWalk walk(fd, length);
    uint64_t at = SDatMainHeader::SIZE;
    uint64_t lastSize = UINT64_MAX; // the first header is read alone
    uint32_t records = 0;
    while (at < length) {
        SDatFrameHeader frame;
        if (length - at < SDatFrameHeader::SIZE || !walk.header(at, lastSize, frame))
            return false;
        if (frame.headerSize != SDatFrameHeader::SIZE || frame.recordSize < SDatFrameHeader::SIZE ||
            frame.recordSize > length - at)
            return false;
        at += frame.recordSize;
        lastSize = frame.recordSize;
        ++records;
    }
    return h.frameCount <= std::max<uint32_t>(records, 10);
}

uint32_t OutputFileImporter::frameSharingAChunk(const VlmFile& file, uint32_t type) {
    struct Range {
        uint64_t from, to;
        uint32_t frame;
    };
    std::vector<Range> ranges;
    const std::vector<VLMIndex>& index = file.index();
    for (uint32_t n = 0; n < index.size(); ++n) {
        const VLMIndex& x = index[n];
        const uint32_t offset = type == vlm::CHUNK_VIDEO   ? x.videoOffset
                                : type == vlm::CHUNK_AUDIO ? x.audioOffset
                                                           : x.objectOffset;
        const uint32_t length = type == vlm::CHUNK_VIDEO   ? x.videoLength
                                : type == vlm::CHUNK_AUDIO ? x.audioLength
                                                           : x.objectLength;
        if (length != 0)
            ranges.push_back({offset, uint64_t(offset) + length, n});
    }
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) {
        return a.from < b.from || (a.from == b.from && a.frame < b.frame);
    });
    for (size_t k = 1; k < ranges.size(); ++k)
        if (ranges[k].from < ranges[k - 1].to)
            return std::max(ranges[k].frame, ranges[k - 1].frame);
    return 0;
}

bool OutputFileImporter::resourcesApart(const VlmFile& file) {
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    std::vector<uint32_t> ids;
    for (uint32_t n = 0; n < file.ScapResourceCount(); ++n) {
        VlmResourceRecord r;
        if (file.ScapResourceRead(r, n) != 0)
            continue;
        ids.push_back(r.resourceId());
        if (r.dataLength() != 0)
            ranges.emplace_back(r.dataOffset(), uint64_t(r.dataOffset()) + r.dataLength());
    }
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end())
        return false;
    std::sort(ranges.begin(), ranges.end());
    for (size_t k = 1; k < ranges.size(); ++k)
        if (ranges[k].first < ranges[k - 1].second)
            return false;
    return true;
}

void OutputFileImporter::limitFramesToPlaybackRecords(VlmFile& file) {
    file.limitReadFramesToAdditionalRecords(ADDITIONAL_HEAD, SPlayBackFrameInfo::SIZE);
}

ImportResult OutputFileImporter::run() {
    m_r = ImportResult{};
    m_workingScratch.clear();
    m_soundScratch.clear();
    // The cause of a failure for memory, made while there is memory: the
    // failure may leave none to make it.
    std::string noMemory = m_vlmPath + ": there is no memory for the import";
    // Whatever step finds no memory or no thread ends the import as a failed
    // one: its threads are joined and its working scratch removed as the
    // stack unwinds, the sound's here.
    try {
        importAll();
    } catch (const std::bad_alloc&) {
        failUnwound(IMPORT_MEMORY, "malloc lpBuffer falied", std::move(noMemory));
    } catch (const std::system_error& e) {
        std::string cause;
        try {
            cause = m_vlmPath + ": a thread cannot start: " + e.what();
        } catch (const std::bad_alloc&) {
            cause = std::move(noMemory);
        }
        failUnwound(IMPORT_MEMORY, "malloc lpBuffer falied", std::move(cause));
    }
    // Handed over, not copied: a copy could find no memory after a failure.
    return std::move(m_r);
}

void OutputFileImporter::failUnwound(int code, const char* message, std::string cause) {
    removeSoundScratch();
    m_r.project = ProjectTables{};
    diag::print("%s\n", message);
    m_r.code = code;
    m_r.error = std::move(cause);
}

void OutputFileImporter::importAll() {
    m_r.workingPath = datfile::workingPathFor(m_vlmPath);
    ScratchFile::removeStaleBeside(m_r.workingPath);
    // Another running copy's working file is neither replaced nor taken
    // over, nor one that cannot be told from it (its lock fails); ours is
    // held until the new one takes its place.
    WorkingFileLock old;
    const WorkingFileLock::Take took = old.take(m_r.workingPath);
    if (took == WorkingFileLock::Take::HELD || took == WorkingFileLock::Take::FAILED) {
        fail(IMPORT_OPEN, "import: " + old.error(), old.error());
        return;
    }
    struct stat st {};
    if (stat(m_r.workingPath.c_str(), &st) == 0 && !looksLikeWorkingFile(m_r.workingPath)) {
        fail(IMPORT_OPEN, "import: " + m_r.workingPath + " exists and is not a working frame file",
             m_r.workingPath + " exists and is not a working frame file");
        return;
    }
    VlmFile file;
    limitFramesToPlaybackRecords(file);
    if (!openFile(file))
        return;
    // The media library gets a file's resources only once the file is
    // known to fit this screen and hold its playback data.
    std::vector<uint8_t> additional;
    if (!fitsTheScreen(file) || !readAdditional(file, additional))
        return;
    importResources(file);
    if (file.vlmGlobalObjectSize() == 0)
        diag::print("no global objects\n");
    if (importIntoScratches(file, additional))
        noteUserActionFrames();
}

bool OutputFileImporter::openFile(VlmFile& file) {
    const int opened = file.openToRead(m_vlmPath);
    if (opened == vlm::VLM_WRONG_SIGN || opened == vlm::EXM_WRONG_SIGN) {
        fail(IMPORT_BAD_SIGNATURE, "scap error", file.lastError());
        return false;
    }
    if (opened != 0) {
        const std::string cause = file.lastError();
        file.vlmFileClose();
        fail(IMPORT_CANNOT_OPEN, "scap error", cause);
        return false;
    }
    diag::print("scap sucess\n");
    // A made file stores each frame's chunks once: frames are no more than
    // the chunks the file holds, and none is read, inflated or decoded
    // twice. (Its palettes are shared: one holds until the next.)
    struct Kind {
        uint32_t type;
        const char* message;
        const char* what;
    };
    static const Kind kinds[] = {
        {vlm::CHUNK_VIDEO, "error reading frames: two frames share a video chunk",
         "its video chunk lies over another frame's"},
        {vlm::CHUNK_AUDIO, "import: two frames share an audio chunk",
         "its audio chunk lies over another frame's"},
        {vlm::CHUNK_OBJECT, "import: two frames share an object chunk",
         "its object chunk lies over another frame's"},
    };
    for (const Kind& k : kinds) {
        const uint32_t shared = frameSharingAChunk(file, k.type);
        if (shared != 0) {
            fail(IMPORT_READ, k.message, frameCause(shared, k.what));
            return false;
        }
    }
    // Nor a resource's bytes or identifier twice: each record would hand
    // the media library the same bytes again.
    if (!resourcesApart(file)) {
        fail(IMPORT_READ, "import: two resources share their bytes",
             m_vlmPath + ": two of its resources share their identifier or their bytes");
        return false;
    }
    return true;
}

// Resources for the media library, and the background sound's.
void OutputFileImporter::importResources(VlmFile& file) {
    m_services.beginResources();
    struct End {
        ImportServices& services;
        ~End() { services.endResources(); }
    } end{m_services};
    // Default icons stay with the program.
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
}

// The file's screen is this one.
bool OutputFileImporter::fitsTheScreen(VlmFile& file) {
    if (!file.hasStream(vlm::CHUNK_VIDEO)) {
        fail(IMPORT_NO_VIDEO, " vlmGetStream failed");
        return false;
    }
    uint8_t vhRaw[VLMVideoHeader::SIZE];
    if (file.vlmStreamInfo(vhRaw, sizeof vhRaw, 0) != 1) {
        fail(IMPORT_NO_VIDEO, "get vlmStreamInfo failed");
        return false;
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
        return false;
    }
    return true;
}

bool OutputFileImporter::readAdditional(VlmFile& file, std::vector<uint8_t>& additional) {
    const uint32_t additionalSize = file.getAdditionalDataSize();
    diag::print("vlmFile.getAdditionalDataSize %u\n", additionalSize);
    struct stat vs {};
    if (stat(m_vlmPath.c_str(), &vs) != 0 || uint64_t(additionalSize) > uint64_t(vs.st_size)) {
        fail(IMPORT_NO_ADDITIONAL_DATA, "additional data read failed: longer than the file");
        return false;
    }
    additional.resize(additionalSize);
    uint32_t got = 0;
    if (additionalSize < 60 || file.vlmAdditionalDataRead(additional.data(), additional.size(), &got) != 0 ||
        std::memcmp(additional.data(), "SCAP@intX", 9) != 0) {
        fail(IMPORT_NO_ADDITIONAL_DATA,
             additionalSize == 0 ? "vlmAdditionalDataSize is zero" : "additional data read failed");
        return false;
    }
    return true;
}

// The frames, the sound and the objects, written to scratches that replace
// the working files once all is read.
bool OutputFileImporter::importIntoScratches(VlmFile& file, const std::vector<uint8_t>& additional) {
    // The frames go to a scratch beside the working frame file; it and the
    // sound replace the old files only once everything was read.
    ScratchFile working(m_r.workingPath);
    FileCloser dat{working.create()};
    if (!dat.f) {
        fail(IMPORT_OPEN, "import: " + working.error(), working.error());
        return false;
    }
    m_workingScratch = working.path();
    if (importFrames(file, dat.f, additional) != IMPORT_OK)
        return false;
    errno = 0;
    const int closed = std::fclose(dat.f);
    dat.f = nullptr;
    if (closed != 0) {
        failWrite("import: the working frame file cannot be completed", m_workingScratch);
        return false;
    }
    if (importSound(file) != IMPORT_OK || importObjects(file) != IMPORT_OK) {
        removeSoundScratch();
        return false;
    }
    if (!m_soundScratch.empty()) {
        if (std::rename(m_soundScratch.c_str(), m_soundPath.c_str()) != 0) {
            const int err = errno;
            const std::string scratch = removeSoundScratch();
            fail(IMPORT_WRITE,
                 "import: the sound working file cannot be written: " + std::string(std::strerror(err)),
                 "cannot move " + scratch + " to " + m_soundPath + ": " + std::strerror(err));
            return false;
        }
        m_soundScratch.clear();
        m_r.soundWritten = true;
    }
    int held = -1;
    if (!working.commit(ScratchFile::Replace::Transient, &held)) {
        fail(IMPORT_WRITE, "import: " + working.error(), working.error());
        return false;
    }
    m_r.workingLock.adopt(held, m_r.workingPath);
    return true;
}

void OutputFileImporter::noteUserActionFrames() {
    for (uint32_t i = 0; i < m_r.project.m_dwFrameCount; ++i) {
        const auto& p = m_r.project.m_vPlayBackFrameInfo[i];
        if (p.vType == VALIDATION_MOUSE || p.vType == VALIDATION_KEY || (p.frameFlags & PBF_AUDIO) ||
            m_services.frameHasAudioResource(i))
            m_r.project.m_vUserActionFrames.push_back(i);
    }
    m_r.project.m_dwUserActionFrame = uint32_t(m_r.project.m_vUserActionFrames.size());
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

// The parts of the frames' import, shared by the thread that works on the
// frames and the one that makes the progress calls.
struct OutputFileImporter::FrameRun {
    VlmFile& file;
    FrameInflater& inflater;
    FramePicture& picture;
    FrameRecordWriter& writer;
    uint32_t frames;
    ProgressRelay progress;
    uint32_t next = 0; // the next frame to hand to the inflater
    bool readFailed = false;
};

int OutputFileImporter::importFrames(VlmFile& file, std::FILE* dat, const std::vector<uint8_t>& additional) {
    beginFrames(additional);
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
        return fail(IMPORT_MEMORY, "malloc lpBuffer falied",
                    m_vlmPath + ": there is no memory for the frames");
    } catch (const std::system_error& e) {
        return fail(IMPORT_MEMORY, "malloc lpBuffer falied",
                    m_vlmPath + ": no thread to inflate the frames: " + e.what());
    }

    SDatMainHeader main;
    main.fileSize = 0;
    main.capture = m_r.captureRect;
    if (!writeMainHeader(dat, main, "fseek", "file header write failed"))
        return m_r.code;
    // The records go straight to the descriptor, behind the main header.
    FrameRecordWriter writer(fileno(dat), SDatMainHeader::SIZE);
    m_r.project.m_nextRecordOffset = SDatMainHeader::SIZE;
    m_r.rowBytes = int(g.recordRow);

    FrameRun run{file, inflater, picture, writer, F, ProgressRelay(m_services)};
    const int framesCode = runFrames(run);
    if (framesCode != IMPORT_OK)
        return framesCode;
    m_r.project.m_vColormaps.insert(m_r.project.m_vColormaps.end(), m_colormaps.begin(), m_colormaps.end());

    main.fileSize = m_r.project.m_nextRecordOffset;
    main.frameCount = F;
    main.capture = picture.capture();
    main.redMask = m_r.redMask;
    main.greenMask = m_r.greenMask;
    main.blueMask = m_r.blueMask;
    if (!writeMainHeader(dat, main, "fseek dat file", "fwrite FileHeader"))
        return m_r.code;
    writer.trim();
    m_r.captureRect = picture.capture();
    m_r.project.m_dwFrameCount = F;
    diag::print("Reading frames complete--\n");
    return IMPORT_OK;
}

void OutputFileImporter::beginFrames(const std::vector<uint8_t>& additional) {
    rec::RecordReader extra(additional);
    m_r.redMask = extra.u32(36);
    m_r.greenMask = extra.u32(40);
    m_r.blueMask = extra.u32(44);
    m_additional = &additional;
    m_colormaps.clear();
    m_format.clear();
    m_lastFormat.clear();
}

bool OutputFileImporter::writeMainHeader(std::FILE* dat, const SDatMainHeader& main, const char* seekMessage,
                                         const char* writeMessage) {
    errno = 0;
    if (std::fseek(dat, 0, SEEK_SET) != 0) {
        fail(IMPORT_SEEK, seekMessage, "cannot seek in " + m_workingScratch + ": " + std::strerror(errno));
        return false;
    }
    const auto bytes = main.toBytes();
    if (!writeAll(dat, bytes.data(), bytes.size()) || std::fflush(dat) != 0) {
        failWrite(writeMessage, m_workingScratch);
        return false;
    }
    return true;
}

// The frames on a thread of their own while this one makes the progress
// calls; inline on a machine of one core or where no thread can be started.
int OutputFileImporter::runFrames(FrameRun& run) {
    if (std::thread::hardware_concurrency() <= 1) {
        run.progress.makeCallsDirectly();
        return frameLoop(run);
    }
    std::thread worker;
    try {
        worker = std::thread(&OutputFileImporter::frameLoopOnThread, this, std::ref(run));
    } catch (const std::system_error&) {
        run.progress.makeCallsDirectly();
        return frameLoop(run);
    }
    // Joined however this thread leaves, a progress step that throws included.
    Joined joined{worker};
    return run.progress.relay();
}

void OutputFileImporter::frameLoopOnThread(FrameRun& run) {
    int code = 0;
    std::exception_ptr thrown;
    try {
        code = frameLoop(run);
    } catch (...) {
        thrown = std::current_exception();
    }
    run.progress.end(code, std::move(thrown));
}

int OutputFileImporter::frameLoop(FrameRun& run) {
    for (uint32_t i = 0; i < run.frames; ++i) {
        submitAhead(run, i);
        run.progress.reached(i);
        const int code = writeFrame(run, i);
        if (code != IMPORT_OK)
            return code;
    }
    return IMPORT_OK;
}

// The next frames' palettes are read, in order, and the frames handed to the
// inflating threads, up to AHEAD beyond frame i.
void OutputFileImporter::submitAhead(FrameRun& run, uint32_t i) {
    for (; run.next < run.frames && run.next < i + FrameInflater::AHEAD && !run.readFailed; ++run.next) {
        InflatedFrame& f = run.inflater.slot(run.next);
        f.reset(run.next);
        run.readFailed = !readPalette(run.file, f);
        f.whole = playback(run.next).frameFlags & PBF_KEY;
        run.inflater.submit(f);
    }
}

// Frame i once inflated: laid, its record written, its buffers handed back.
int OutputFileImporter::writeFrame(FrameRun& run, uint32_t i) {
    InflatedFrame& f = run.inflater.slot(i);
    if (!run.inflater.waitFor(f, i))
        return fail(IMPORT_READ, "error reading frames", frameCause(i, "the frame was not read"));
    if (f.code != IMPORT_OK)
        return fail(f.code, f.message, frameCause(i, f.what));
    const int code = importFrame(i, f, run.picture, run.writer);
    if (code != IMPORT_OK)
        return code;
    run.inflater.written(f);
    return IMPORT_OK;
}

int OutputFileImporter::importSound(VlmFile& file) {
    uint8_t ah[VLMAudioHeader::SIZE];
    const bool present = file.hasStream(vlm::CHUNK_AUDIO) && file.vlmStreamLength(vlm::CHUNK_AUDIO) != 0 &&
                         file.vlmStreamInfo(ah, sizeof ah, 1) == 1;
    if (!present) {
        for (uint32_t i = 0; i < m_r.project.m_dwFrameCount; ++i)
            dropSoundNotHeld(i);
        return IMPORT_OK;
    }
    const uint32_t entries = file.vlmStreamLength(vlm::CHUNK_AUDIO);
    diag::print("-------Audio Writing begins----->\n");

    FileCloser out{createSoundScratch()};
    if (!out.f)
        return m_r.code;
    uint8_t head[AUDIO_FILE_HEADER] = {};
    rec::writeLe32(head, AUDIO_FILE_HEADER);
    rec::writeLe32(head + 4, entries);
    errno = 0;
    if (!writeAll(out.f, head, sizeof head))
        return failSound(out.f, IMPORT_WRITE, "\n\t Error On Header Read");
    std::vector<uint8_t> chunk;
    for (uint32_t i = 0; i < m_r.project.m_dwFrameCount; ++i) {
        const SPlayBackFrameInfo& p = m_r.project.m_vPlayBackFrameInfo[i];
        bool kept = false;
        if (i < entries && p.audioSize != 0 && (p.frameFlags & PBF_AUDIO_RECORDED)) {
            const int code = writeFrameSound(file, out.f, i, entries, chunk, kept);
            if (code != IMPORT_OK)
                return code;
        }
        if (!kept)
            dropSoundNotHeld(i);
    }
    errno = 0;
    if (std::fflush(out.f) != 0)
        return failSound(out.f, IMPORT_WRITE, "import: the sound cannot be written");
    const int closed = std::fclose(out.f);
    out.f = nullptr;
    if (closed != 0)
        return failWrite("import: the sound cannot be written", removeSoundScratch());
    diag::print("End of Audio writing-----\n");
    return IMPORT_OK;
}

// A frame whose sound is not taken keeps no claim to one, so that no later
// make writes a record that says sound without the sound. A deleted clip
// leaves has-sound and 0x40 in a record that claims none: kept as stored.
void OutputFileImporter::dropSoundNotHeld(uint32_t i) {
    SPlayBackFrameInfo& p = m_r.project.m_vPlayBackFrameInfo[i];
    if (p.audioSize == 0 && !(p.frameFlags & PBF_AUDIO))
        return;
    diag::print("frame %u: its record says sound the file does not hold: taken without\n", i);
    p.audioSize = 0;
    p.hasSound = 0;
    p.frameFlags &= uint8_t(~(PBF_AUDIO | PBF_AUDIO_RECORDED));
}

std::FILE* OutputFileImporter::createSoundScratch() {
    std::string scratch = m_dataDirectory + "/import-sound-XXXXXX";
    const int fd = mkstemp(scratch.data());
    if (fd < 0) {
        const std::string cause = "cannot create " + scratch + ": " + std::strerror(errno);
        fail(IMPORT_OPEN, "import: " + cause, cause);
        return nullptr;
    }
    m_soundScratch = scratch; // moved into place when the whole import succeeded
    std::FILE* out = fdopen(fd, "w+b");
    if (!out) {
        const std::string cause = "cannot open " + scratch + ": " + std::strerror(errno);
        ::close(fd);
        removeSoundScratch();
        fail(IMPORT_OPEN, "import: " + cause, cause);
    }
    return out;
}

std::string OutputFileImporter::removeSoundScratch() {
    std::string scratch;
    scratch.swap(m_soundScratch);
    if (!scratch.empty())
        std::remove(scratch.c_str());
    return scratch;
}

// Closes and removes the sound's scratch. A write failure names the scratch
// and the system's text; a read one the frame.
int OutputFileImporter::failSound(std::FILE*& out, int code, const std::string& message,
                                  const std::string& cause) {
    const int err = errno ? errno : EIO;
    std::fclose(out);
    out = nullptr;
    const std::string scratch = removeSoundScratch();
    if (code == IMPORT_WRITE && cause.empty())
        return fail(code, message, "cannot write " + scratch + ": " + std::strerror(err));
    return fail(code, message, cause);
}

// Frame i's sound: its header and its pieces decoded, in the sound's
// scratch, and its records set as the make needs them to write it again.
// Not `kept` when its audio holds no whole sample.
int OutputFileImporter::writeFrameSound(VlmFile& file, std::FILE*& out, uint32_t i, uint32_t entries,
                                        std::vector<uint8_t>& chunk, bool& kept) {
    SPlayBackFrameInfo& p = m_r.project.m_vPlayBackFrameInfo[i];
    if (file.vlmGetFormat(chunk, i, 1) != 0)
        return failSound(out, IMPORT_READ, "import: an audio chunk cannot be read",
                         frameCause(i, "the audio chunk cannot be read"));
    std::vector<uint8_t> pcm;
    const int code = decodePieces(out, i, chunk, pcm);
    if (code != IMPORT_OK)
        return code;
    if (pcm.size() < 2)
        return IMPORT_OK;
    diag::print("Writing Audio Frame Header----\n");
    const long offset = std::ftell(out);
    uint8_t fh[AUDIO_FRAME_HEADER] = {};
    rec::writeLe32(fh, AUDIO_FRAME_HEADER);
    rec::writeLe32(fh + 4, uint32_t(pcm.size()));
    rec::writeLe32(fh + 12, i == 0 ? entries : p.marker);
    rec::writeLe32(fh + 20, p.hasSound);
    errno = 0;
    if (!writeAll(out, fh, sizeof fh) || !writeAll(out, pcm.data(), pcm.size()))
        return failSound(out, IMPORT_WRITE, "import: the sound cannot be written");
    p.audioSize = uint32_t(pcm.size());
    p.frameFlags |= PBF_AUDIO;
    SEditInfo& e = m_r.project.m_vEditInfo[i];
    e.audioFlag = 1;
    e.audioHeaderOffset = e.audioHeaderOffsetCopy = int32_t(offset);
    kept = true;
    return IMPORT_OK;
}

// The coded pieces of frame i's audio chunk, each with its plain and coded
// lengths in front, decoded one after the other.
int OutputFileImporter::decodePieces(std::FILE*& out, uint32_t i, const std::vector<uint8_t>& chunk,
                                     std::vector<uint8_t>& pcm) {
    size_t at = 0;
    while (at < chunk.size()) {
        if (chunk.size() - at < 8)
            return failSound(out, IMPORT_READ, "import: an audio piece is cut short",
                             frameCause(i, "an audio piece is cut short"));
        const uint32_t uncoded = rec::readLe32(chunk.data() + at);
        const uint32_t coded = rec::readLe32(chunk.data() + at + 4);
        if (uncoded > 88200 || coded > chunk.size() - at - 8)
            return failSound(out, IMPORT_READ, "import: an audio piece is longer than its chunk",
                             frameCause(i, "an audio piece is longer than its chunk"));
        // No speech coder packs a sound into fewer bytes: the decoded sound
        // stays bounded by the bytes the file holds.
        if (uncoded > uint64_t(coded) * AUDIO_RATIO + 1)
            return failSound(out, IMPORT_READ, "import: an audio piece claims more sound than it holds",
                             frameCause(i, "an audio piece claims more sound than its bytes can hold"));
        std::vector<uint8_t> samples = m_services.decodeAudio(chunk.data() + at + 8, coded, uncoded);
        samples.resize(uncoded, 0); // exactly the piece's own length
        pcm.insert(pcm.end(), samples.begin(), samples.end());
        at += 8 + coded;
    }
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
        // No deflate stream inflates to more than DEFLATE_RATIO times its bytes.
        if (plainLength < 24 || plainLength > MAX_OBJECT_CHUNK || packed > chunk.size() - 16 ||
            plainLength > uint64_t(packed) * DEFLATE_RATIO + 64)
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
