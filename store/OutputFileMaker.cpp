#include "store/OutputFileMaker.h"
#include "store/Diagnostics.h"

#include "store/Deflater.h"
#include "store/FrameStore.h"
#include "store/MakeBuffers.h"
#include "store/MakeJob.h"
#include "store/MakePipeline.h"
#include "store/RecordIO.h"
#include "store/RegularFile.h"
#include "store/ScratchFile.h"
#include "store/VideoBlocks.h"
#include "store/VlmFile.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

constexpr size_t AUDIO_HEADER_SIZE = 28;

struct FileCloser {
    std::FILE* f = nullptr;
    ~FileCloser() {
        if (f)
            std::fclose(f);
    }
};

} // namespace

OutputFileMaker::OutputFileMaker(MakeInput input, MakeServices& services)
    : m_in(std::move(input)), m_services(services) {}

OutputFileMaker::Result OutputFileMaker::fail(Result r, const std::string& message,
                                              const std::string& cause) {
    if (m_error.empty())
        m_error = cause.empty() ? message : cause;
    if (cause.empty() || message.find(cause) != std::string::npos)
        diag::print("%s\n", message.c_str());
    else
        diag::print("%s: %s\n", message.c_str(), cause.c_str());
    return r;
}

std::string OutputFileMaker::workingCause(const std::string& detail) const {
    return "the working frame file " + m_in.workingPath + ": " + detail;
}

bool OutputFileMaker::compress(Deflater& deflater, const std::vector<uint8_t>& plain,
                               std::vector<uint8_t>& out, size_t offset) {
    out.assign(offset + Deflater::bound(plain.size()), 0);
    size_t written = 0;
    if (!deflater.compress(plain.data(), plain.size(), out.data() + offset, out.size() - offset, written)) {
        diag::print("compression failed\n");
        return false;
    }
    out.resize(offset + written);
    return true;
}

std::vector<uint8_t> OutputFileMaker::formatRecord(int depth, int width, int height, int32_t paletteIndex,
                                                   const std::vector<stdColormapArray>& colormaps) {
    const bool indexed = depth <= 15;
    if (indexed && (paletteIndex < 0 || size_t(paletteIndex) >= colormaps.size()))
        return {};
    const uint32_t colours = indexed ? 256 : 0;
    std::vector<uint8_t> out(40 + 4 * colours, 0);
    rec::RecordWriter w(out.data(), out.size());
    w.u32(0, 40);
    w.i32(4, width);
    w.i32(8, height);
    w.u16(12, 1);
    w.u16(14, uint16_t(depth));
    w.u32(16, 0);
    w.u32(20, uint32_t((int64_t(width) * depth) / 8 * height));
    w.u32(32, colours);
    if (depth == 8) {
        const auto& palette = colormaps[size_t(paletteIndex)];
        for (size_t i = 0; i < 256; ++i) {
            w.u8(40 + 4 * i, uint8_t(palette.colors[i].blue));
            w.u8(41 + 4 * i, uint8_t(palette.colors[i].green));
            w.u8(42 + 4 * i, uint8_t(palette.colors[i].red));
        }
    }
    return out;
}

std::vector<uint8_t> OutputFileMaker::additionalData(const std::vector<SPlayBackFrameInfo>& playBack,
                                                     uint32_t frameCount, uint32_t red, uint32_t green,
                                                     uint32_t blue) {
    std::vector<uint8_t> out(60 + SPlayBackFrameInfo::SIZE * (size_t(frameCount) + 1), 0);
    rec::RecordWriter w(out.data(), out.size());
    w.text(0, 10, "SCAP@intX");
    w.u32(12, frameCount - 1);
    w.u32(36, red);
    w.u32(40, green);
    w.u32(44, blue);
    for (size_t i = 0; i < playBack.size() && i < frameCount; ++i)
        playBack[i].writeTo(out.data() + 60 + i * SPlayBackFrameInfo::SIZE);
    return out;
}

uint32_t OutputFileMaker::cursorImageOf(uint32_t frame) const {
    if (frame >= m_in.project->m_vPlayBackFrameInfo.size())
        return 0;
    const auto& p = m_in.project->m_vPlayBackFrameInfo[frame];
    if (p.vType != VALIDATION_MOUSE || (p.mouseMessage != 513 && p.mouseMessage != 516))
        return 0;
    return p.cursorImage;
}

void OutputFileMaker::writeResource(VlmFile& file, uint32_t id, bool data) {
    if (id == 0)
        return;
    VlmResourceRecord record;
    std::vector<uint8_t> bytes;
    if (!m_services.resource(id, record, data ? &bytes : nullptr)) {
        diag::print("resource %u is not in the media library: not written\n", id);
        for (uint32_t m : m_missing)
            if (m == id)
                return;
        m_missing.push_back(id);
        return;
    }
    uint32_t written = 0;
    if (!data) {
        diag::print("\n\t---------RESOURCE EDITOR WRITING TO VLM--------\n\trcnode              = %u"
                    "\n\trResourceName  = %s\n\t-------------------------------------------\n",
                    id, record.fullPath().c_str());
        file.ScapResourceWrite(record.bytes.data(), uint32_t(record.bytes.size()), &written, record);
    } else if (file.ScapResourceDataWrite(bytes.data(), uint32_t(bytes.size()), &written, record) != 0) {
        diag::print("Resource Node Write Error\n");
    }
}

void OutputFileMaker::writeResources(VlmFile& file, uint32_t frame, bool data) {
    if (m_in.project->m_vEditInfo.empty() || m_services.objectCount(frame) == 0)
        return;
    // The cursor image of a frame's recorded press goes with the resources
    // of the frame before it; frame 0's own goes first.
    if (frame == 0)
        writeResource(file, cursorImageOf(0), data);
    if (frame + 1 < m_in.project->m_dwFrameCount)
        writeResource(file, cursorImageOf(frame + 1), data);
    for (uint32_t id : m_services.resourceIds(frame))
        writeResource(file, id, data);
}

bool OutputFileMaker::writeAudio(VlmFile& file, uint32_t frame, std::FILE* sound) {
    const SEditInfo& e = m_in.project->m_vEditInfo[frame];
    uint8_t head[AUDIO_HEADER_SIZE];
    if (std::fseek(sound, e.audioHeaderOffset, SEEK_SET) != 0 ||
        std::fread(head, 1, sizeof head, sound) != sizeof head) {
        diag::print("sound of frame %u cannot be read\n", frame);
        return false;
    }
    uint32_t total = rec::readLe32(head + 4);
    diag::print("\n\t\t<--------AUDIO WRITING--------->\n\t\tframe %u size %u\n", frame, total);
    std::vector<uint8_t> piece, block;
    uint32_t sum = 0;
    while (total > 0) {
        const uint32_t n = std::min(total, AUDIO_PIECE);
        piece.resize(n);
        if (std::fread(piece.data(), 1, n, sound) != n) {
            diag::print("sound of frame %u is cut short\n", frame);
            return false;
        }
        std::vector<uint8_t> coded = m_services.encodeAudio(piece.data(), n);
        block.assign(8 + coded.size(), 0);
        rec::writeLe32(block.data(), n);
        rec::writeLe32(block.data() + 4, uint32_t(coded.size()));
        // A piece under one sample codes to no bytes.
        if (!coded.empty())
            std::memcpy(block.data() + 8, coded.data(), coded.size());
        uint32_t count = 0;
        if (!file.ScapAudioStreamWrite(block.data(), uint32_t(block.size()), frame, vlm::CHUNK_AUDIO, &count))
            return false;
        sum += count;
        total -= n;
    }
    uint32_t out = 0;
    if (!file.vlmStreamWrite(nullptr, 0, frame, vlm::CHUNK_VIDEO, &out))
        return false;
    file.ScapAudioStreamClose(frame, sum);
    diag::print("\n\t\t<--------End of audio writing-------->\n");
    return true;
}

bool OutputFileMaker::writeObjects(VlmFile& file, Deflater& deflater, uint32_t frame) {
    if (m_services.objectCount(frame) == 0)
        return true;
    std::vector<uint8_t> plain = m_services.objectChunk(frame);
    if (plain.empty())
        return true;
    // The calling thread's stream, not a new one per frame.
    std::vector<uint8_t> chunk;
    if (!compress(deflater, plain, chunk, 16))
        return false;
    rec::writeLe32(chunk.data(), uint32_t(plain.size()));
    rec::writeLe32(chunk.data() + 4, uint32_t(chunk.size() - 16));
    uint32_t out = 0;
    return file.vlmStreamWrite(chunk.data(), uint32_t(chunk.size()), frame, vlm::CHUNK_OBJECT, &out);
}

OutputFileMaker::Result OutputFileMaker::make() {
    m_error.clear();
    m_keptAnswered.clear();
    m_missing.clear();
    m_figures = MakeFigures();
    m_made.reset();
    // The pipeline, the file and the scratch are gone (threads joined,
    // scratch removed) by the time a handler runs.
    try {
        return makeScratch();
    } catch (const std::bad_alloc&) {
        return noMemory(nullptr);
    } catch (const std::system_error& e) {
        return noMemory(e.what());
    }
}

OutputFileMaker::Result OutputFileMaker::noMemory(const char* what) {
    try {
        if (what)
            return fail(MAKE_NO_MEMORY, "make: a thread cannot be started",
                        std::string("cannot start a thread for the make: ") + what);
        return fail(MAKE_NO_MEMORY, "make: no memory", "not enough memory to make " + m_in.outputPath);
    } catch (const std::bad_alloc&) {
        diag::print("make: no memory\n");
        return MAKE_NO_MEMORY;
    }
}

OutputFileMaker::Result OutputFileMaker::makeScratch() {
    if (!m_in.project || m_in.project->m_vEditInfo.size() < m_in.project->m_dwFrameCount ||
        m_in.project->m_vPlayBackFrameInfo.size() < m_in.project->m_dwFrameCount)
        return fail(MAKE_DAT_UNREADABLE, "make: the frame tables do not match the frame count");

    // The scratch beside the output file, moved over it only when whole.
    auto scratch = std::make_unique<ScratchFile>(m_in.outputPath);
    VlmFile file;
    std::FILE* stream = scratch->create();
    if (!stream)
        return fail(MAKE_CREATE_FAILED, "make: " + scratch->error(), scratch->error());
    if (file.createToWrite(stream, scratch->path(), m_in.project->m_dwFrameCount) != 0)
        return fail(MAKE_CREATE_FAILED, "make: " + file.lastError(), file.lastError());
    Result r = run(file);
    const bool closed = file.vlmFileClose() == 0;
    if (r == MAKE_OK && !closed)
        r = fail(MAKE_CLOSE_FAILED, "make: the output file could not be completed", file.lastError());
    if (r != MAKE_OK)
        return r;
    if (!m_in.neverReplaceUnasked) {
        if (!scratch->commit())
            r = fail(MAKE_CLOSE_FAILED, "make: " + scratch->error(), scratch->error());
        return r;
    }
    // Where the commit kept the file answered for, as another file came to
    // the name before the made file (a failure's cause says it too).
    const auto tellKept = [&scratch] {
        if (!scratch->error().empty())
            diag::print("make: %s\n", scratch->error().c_str());
    };
    switch (scratch->commitOnly(m_in.answered)) {
    case ScratchFile::Placed::Moved:
        tellKept();
        m_keptAnswered = scratch->error();
        return MAKE_OK;
    case ScratchFile::Placed::NameTaken:
        diag::print("make: another file is at %s now; the made file waits at %s\n", m_in.outputPath.c_str(),
                    scratch->path().c_str());
        tellKept();
        m_made = std::move(scratch);
        return MAKE_NAME_TAKEN;
    case ScratchFile::Placed::Failed:
        break;
    }
    return fail(MAKE_CLOSE_FAILED, "make: " + scratch->error(), scratch->error());
}

bool OutputFileMaker::compressFrame(uint32_t, Deflater& deflater, DeflateInput& in, DeflateOutput& out,
                                    size_t& written) {
    if (deflater.compress(in, out, written))
        return true;
    diag::print("compression failed\n");
    return false;
}

bool OutputFileMaker::readFrameHeader(MakePipeline& pp, MakeJob& job, SDatFrameHeader& header,
                                      int64_t& offset) {
    if (pp.frames.getFrameHeader(m_in.project->m_vEditInfo, job.frame, header, pp.packed, offset) ==
        FrameStore::GETFRAME_OK)
        return true;
    job.setFailure(MAKE_FRAME_UNREADABLE, "getFrame () failed: " + pp.frames.lastError(),
                   workingCause(pp.frames.lastError()));
    return false;
}

OutputFileMaker::Result OutputFileMaker::prepareFrame(MakePipeline& pp, MakeJob& job) {
    SDatFrameHeader header;
    int64_t offset = 0;
    if (!readFrameHeader(pp, job, header, offset))
        return MAKE_OK;
    const size_t length = header.dataLength(); // packed to 3 bytes a pixel where asked
    const SPlayBackFrameInfo& pb = m_in.project->m_vPlayBackFrameInfo[job.frame];
    const bool keyFrame = pb.frameFlags & PBF_KEY;
    job.palette = int32_t(header.paletteIndex);

    if (keyFrame && length > 0) {
        pp.refRect = SRect{header.data.left, header.data.top, header.data.right + 1, header.data.bottom + 1};
        pp.W = pp.refRect.right - pp.refRect.left;
        pp.H = pp.refRect.bottom - pp.refRect.top;
    }
    const size_t Rp = size_t(pp.W) * pp.B;
    if (length == 0 && (pb.frameFlags & (PBF_INSERTED | PBF_APPENDED))) {
        job.blank = true;
        job.done = true;
        return MAKE_OK;
    }
    if (pp.W <= 0 || pp.H <= 0) {
        job.setFailure(MAKE_FRAME_UNREADABLE, "make: no picture area", workingCause("no picture area"));
        return MAKE_OK;
    }
    // A first picture that is not a key frame is laid over black.
    if (const Result r = pp.shapeReference(Rp, pp.H); r != MAKE_OK)
        return r;

    Result r = MAKE_OK;
    if (keyFrame && length > 0)
        r = prepareKeyFrame(pp, job, header, offset, length);
    else if (length == 0)
        r = prepareUnchangedFrame(pp, job, header);
    else
        r = prepareBand(pp, job, header, offset, length);
    if (r != MAKE_OK || job.failure != MAKE_OK)
        return r;
    pp.submit(&job);
    return pp.gatherReference();
}

OutputFileMaker::Result OutputFileMaker::prepareKeyFrame(MakePipeline& pp, MakeJob& job,
                                                         const SDatFrameHeader& header, int64_t offset,
                                                         size_t length) {
    const size_t Rp = size_t(pp.W) * pp.B;
    const size_t H = size_t(pp.H);
    if (length < Rp * H) {
        job.setFailure(MAKE_FRAME_UNREADABLE, "make: a key frame is cut short",
                       workingCause("a key frame is cut short"));
        return MAKE_OK;
    }
    // Packed once, straight into the chunk, which is the reference too.
    job.kind = MakeJob::Kind::Key;
    job.offset = offset;
    job.rows = H;
    job.packedRow = Rp;
    job.rawRow = Rp / size_t(pp.B) * size_t(pp.rawB);
    job.band = header.data;
    if (const Result r = pp.newRows(H * Rp, job.own); r != MAKE_OK)
        return r;
    pp.point(0, H, job.own, job.own->bytes.data() + (H - 1) * Rp, -ptrdiff_t(Rp));
    return MAKE_OK;
}

OutputFileMaker::Result OutputFileMaker::prepareUnchangedFrame(MakePipeline& pp, MakeJob& job,
                                                               const SDatFrameHeader& header) {
    // No blocks, but the frame keeps its place and its sound.
    const Result r = pp.buffersFor(job, video::TRAILER_SIZE);
    if (r != MAKE_OK)
        return r;
    video::writeTrailer(job.plain.data(),
                        video::Trailer{int16_t(header.data.left), int16_t(header.data.right),
                                       int16_t(header.data.top), int16_t(header.data.bottom), 0});
    job.plainLength = video::TRAILER_SIZE;
    return MAKE_OK;
}

OutputFileMaker::Result OutputFileMaker::prepareBand(MakePipeline& pp, MakeJob& job,
                                                     const SDatFrameHeader& header, int64_t offset,
                                                     size_t length) {
    const int B = pp.B;
    const size_t R = pp.R;
    const size_t Rp = size_t(pp.W) * B;
    const SRect band = header.data;
    const int bandRows = band.bottom - band.top + 1;
    if (band.top < pp.refRect.top || band.bottom >= pp.refRect.bottom || bandRows <= 0 ||
        band.right - band.left + 1 > pp.W) {
        job.setFailure(MAKE_FRAME_UNREADABLE, "make: a band lies outside the picture",
                       workingCause("a band lies outside the picture"));
        return MAKE_OK;
    }
    const size_t first = header.keyFlag ? size_t(band.top - pp.refRect.top) * Rp : 0;
    if (first + size_t(bandRows) * R > length) {
        job.setFailure(MAKE_FRAME_UNREADABLE, "make: a band is cut short",
                       workingCause("a band is cut short"));
        return MAKE_OK;
    }
    job.offset = offset + int64_t(first / size_t(B) * size_t(pp.rawB));
    job.rows = size_t(bandRows);
    job.packedRow = R;
    job.rawRow = R / size_t(B) * size_t(pp.rawB);
    job.band = band;
    video::BlockGeometry& g = job.g;
    g.band = band;
    g.rowBytes = R;
    g.bytesPerPixel = B;
    g.trim = video::blockTrim(pp.refRect, 8, B);
    if (const Result r = pp.newRows(size_t(bandRows) * R, job.own); r != MAKE_OK)
        return r;
    const size_t from = size_t(band.top - pp.refRect.top);
    if (video::blocksFitIndices(g)) {
        job.kind = MakeJob::Kind::Delta;
        pp.snapshot(job, from, size_t(bandRows));
    } else {
        // Too many blocks for 16-bit indices: the band's rows, as a key chunk of the band.
        job.kind = MakeJob::Kind::BandKey;
        const Result r = pp.buffersFor(job, video::keyChunkSize(g.width(), bandRows, B));
        if (r != MAKE_OK)
            return r;
    }
    pp.point(from, size_t(bandRows), job.own, job.own->bytes.data(), ptrdiff_t(R));
    return MAKE_OK;
}

// The frame's sound, when the sound working file is open and the frame's
// records say it recorded some: its audio pieces and an empty video chunk.
OutputFileMaker::Result OutputFileMaker::writeSound(VlmFile& file, MakePipeline& pp, uint32_t i) {
    const SPlayBackFrameInfo& pb = m_in.project->m_vPlayBackFrameInfo[i];
    if (!pp.sound || pb.audioSize == 0 || !(pb.frameFlags & PBF_AUDIO_RECORDED) ||
        m_in.project->m_vEditInfo[i].audioFlag != 1)
        return MAKE_OK;
    if (writeAudio(file, i, pp.sound))
        return MAKE_OK;
    return fail(MAKE_WRITE_FAILED, "make: the sound cannot be written",
                file.lastError().empty() ? "the sound working file " + m_in.soundPath + " cannot be read"
                                         : file.lastError());
}

// An inserted or appended frame with no picture, after its sound: its
// objects, the first frame's format record and an empty video chunk.
OutputFileMaker::Result OutputFileMaker::writeBlankFrame(VlmFile& file, MakePipeline& pp, uint32_t i,
                                                         int32_t palette) {
    SPlayBackFrameInfo& pb = m_in.project->m_vPlayBackFrameInfo[i];
    if (!writeObjects(file, pp.deflater, i))
        return fail(MAKE_OBJECT_WRITE, "make: an object chunk cannot be written", file.lastError());
    if (i == 0 && palette != pp.lastPalette) {
        auto fmt = formatRecord(m_in.depth, m_in.screenWidth, m_in.screenHeight, palette,
                                m_in.project->m_vColormaps);
        if (!fmt.empty() && file.vlmSetFormat(fmt.data(), uint32_t(fmt.size()), 0) == 0)
            pp.lastPalette = palette;
        pb.paletteIndex = int16_t(pp.lastPalette);
    }
    uint32_t out = 0;
    if (!file.vlmStreamWrite(nullptr, 0, i, vlm::CHUNK_VIDEO, &out))
        return fail(MAKE_WRITE_FAILED, "vlmStreamWrite falied before audio", file.lastError());
    return MAKE_OK;
}

OutputFileMaker::Result OutputFileMaker::writeFrame(VlmFile& file, MakePipeline& pp, MakeJob& job) {
    const uint32_t i = job.frame;
    m_services.progress(i);
    if (i == 0 && pp.background != 0 && !m_in.project->m_vEditInfo.empty())
        writeResource(file, pp.background, true);
    writeResources(file, i, true);
    if (job.failure == MAKE_NO_MEMORY)
        return noMemory(nullptr);
    if (job.failure != MAKE_OK)
        return fail(job.failure, job.message, job.cause);

    // A blank frame's sound goes where a recorded frame's does: before the rest of its chunks.
    if (const Result r = writeSound(file, pp, i); r != MAKE_OK)
        return r;
    const int32_t palette = job.palette;
    if (job.blank)
        return writeBlankFrame(file, pp, i, palette);

    if (palette != pp.lastPalette) {
        auto fmt = formatRecord(m_in.depth, m_in.screenWidth, m_in.screenHeight, palette,
                                m_in.project->m_vColormaps);
        if (fmt.empty()) {
            diag::print("SetBitmapInfo  SetFormat Failed ...\n");
        } else if (file.vlmSetFormat(fmt.data(), uint32_t(fmt.size()), 0) != 0) {
            return fail(MAKE_WRITE_FAILED, "make: a format record cannot be written", file.lastError());
        } else {
            pp.lastPalette = palette;
        }
    }
    if (!job.ok)
        return fail(MAKE_WRITE_FAILED, "make: a frame cannot be compressed");
    uint32_t out = 0;
    std::vector<VlmFile::Piece> pieces;
    for (size_t k = 0; k < job.packed.size(); ++k)
        pieces.push_back({job.packed[k].data(), uint32_t(job.packedLengths[k])});
    if (!file.vlmStreamWritePieces(pieces.data(), pieces.size(), i, vlm::CHUNK_VIDEO, &out))
        return fail(MAKE_WRITE_FAILED, "vlmStreamWrite failed before objects", file.lastError());
    if (!writeObjects(file, pp.deflater, i))
        return fail(MAKE_OBJECT_WRITE, "make: an object chunk cannot be written", file.lastError());
    return MAKE_OK;
}

OutputFileMaker::Result OutputFileMaker::readCaptureArea(SDatMainHeader& main) {
    errno = 0;
    const int fd = m_in.held.open(m_in.workingPath, O_RDONLY);
    uint8_t raw[SDatMainHeader::SIZE];
    if (fd < 0)
        return fail(MAKE_DAT_UNREADABLE, "***error reading dat file ***",
                    "cannot open the working frame file " + m_in.workingPath + ": " +
                        (errno == EINVAL ? "not a regular file" : std::strerror(errno)));
    // At its offset: the descriptor may share its position with other readers.
    const bool read = regularfile::readAt(fd, raw, sizeof raw, 0);
    const int err = errno;
    ::close(fd);
    if (!read)
        return fail(MAKE_DAT_UNREADABLE, "***error reading dat file ***",
                    workingCause(err != 0 ? std::strerror(err) : "the main header is cut short"));
    main = SDatMainHeader::fromBytes(raw);
    return MAKE_OK;
}

size_t OutputFileMaker::largestChunk(int B) const {
    // The screen as a key chunk, or a band's blocks.
    const size_t screenRow = size_t(std::max(m_in.screenWidth, 0)) * B;
    const size_t screenRows = size_t(std::max(m_in.screenHeight, 0));
    const size_t cells =
        std::min<size_t>((screenRows / 8 + 1) * (size_t(std::max(m_in.screenWidth, 0)) / 8 + 1), 32768);
    return std::max(screenRow * screenRows, cells * (2 + 64 * size_t(B))) + video::TRAILER_SIZE;
}

OutputFileMaker::Result OutputFileMaker::openFrames(MakePipeline& pp, bool packed, int B) {
    pp.packed = packed;
    pp.B = B;
    pp.rawB = packed ? 4 : B;
    pp.R = size_t(m_in.screenWidth) * B;
    FrameGeometry geometry{uint32_t(m_in.screenWidth), uint32_t(m_in.screenHeight),
                           uint32_t(m_in.bytesPerPixel), 0};
    if (!pp.frames.open(m_in.workingPath, geometry, m_in.held))
        return fail(MAKE_DAT_UNREADABLE, "***error reading dat file ***", pp.frames.lastError());
    errno = 0;
    pp.fd = m_in.held.open(m_in.workingPath, O_RDONLY);
    if (pp.fd < 0)
        return fail(MAKE_DAT_UNREADABLE, "***error reading dat file ***",
                    "cannot open the working frame file " + m_in.workingPath + ": " + std::strerror(errno));
    return MAKE_OK;
}

void OutputFileMaker::beginVideoHeader(VlmFile& file, const SDatMainHeader& main) const {
    VLMVideoHeader& vh = file.videoHeader();
    vh.headerWord = 10;
    vh.largestChunk = VLMVideoHeader::FIRST_LARGEST_CHUNK;
    vh.capture = main.capture;
    vh.frameCount = m_in.project->m_dwFrameCount;
    vh.bitsPerPixel = uint8_t(m_in.depth);
}

std::FILE* OutputFileMaker::openSound() const {
    if (m_in.soundPath.empty())
        return nullptr;
    const int fd = regularfile::open(m_in.soundPath, O_RDONLY);
    std::FILE* f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!f && fd >= 0)
        ::close(fd);
    return f;
}

OutputFileMaker::Result OutputFileMaker::writeLeadingRecords(VlmFile& file, MakePipeline& pp) {
    // Resource records first: the close rewrites them as one table.
    pp.background = rec::readLe32(m_in.backgroundSound.data());
    if (!m_in.project->m_vEditInfo.empty()) {
        writeResource(file, pp.background, false);
        for (uint32_t f = 0; f < m_in.project->m_dwFrameCount; ++f)
            writeResources(file, f, false);
    }
    auto block = additionalData(m_in.project->m_vPlayBackFrameInfo, m_in.project->m_dwFrameCount,
                                m_in.redMask, m_in.greenMask, m_in.blueMask);
    uint32_t out = 0;
    if (!file.vlmStreamWrite(block.data(), uint32_t(block.size()), 0, vlm::CHUNK_ADDITIONAL_DATA, &out))
        return fail(MAKE_WRITE_FAILED, "make: the additional data cannot be written", file.lastError());
    return MAKE_OK;
}

OutputFileMaker::Result OutputFileMaker::makeFrames(MakePipeline& pp, int threads) {
    // Frames are read in order and written in order; their compression runs
    // in between on the workers, a bounded number of frames and bytes ahead.
    pp.startWorkers();
    const size_t ahead = size_t(framesInFlight(threads));
    for (uint32_t i = 0; i < m_in.project->m_dwFrameCount; ++i) {
        while (pp.inFlight.size() >= ahead) {
            const Result r = pp.writeOldest();
            if (r != MAKE_OK)
                return r;
        }
        if (const Result r = pp.keepWithinBudget(); r != MAKE_OK)
            return r;
        MakeJob* job = pp.newJob(i);
        const Result r = prepareFrame(pp, *job);
        if (r != MAKE_OK)
            return r;
        pp.inFlight.push_back(job);
        if (job->failure != MAKE_OK)
            break;
    }
    while (!pp.inFlight.empty()) {
        const Result r = pp.writeOldest();
        if (r != MAKE_OK)
            return r;
    }
    m_figures = pp.figures();
    return MAKE_OK;
}

OutputFileMaker::Result OutputFileMaker::run(VlmFile& file) {
    const bool packed = m_in.depth == 24 && m_in.bytesPerPixel == 4;
    const int B = packed ? 3 : m_in.bytesPerPixel;
    // The working frame file's main header gives the capture rectangle.
    SDatMainHeader main;
    if (const Result r = readCaptureArea(main); r != MAKE_OK)
        return r;
    const int threads =
        std::max(m_in.threads > 0 ? m_in.threads : int(std::thread::hardware_concurrency()), 1);
    const size_t largest = largestChunk(B);
    MakePipeline pp(*this, file, threads, MakeBuffers::budgetOf(threads, largest),
                    MakeBuffers::keyRoomOf(threads, largest));
    if (const Result r = openFrames(pp, packed, B); r != MAKE_OK)
        return r;
    beginVideoHeader(file, main);
    FileCloser sound{openSound()};
    pp.sound = sound.f;
    file.audioHeader().backgroundSound = m_in.backgroundSound;
    if (const Result r = writeLeadingRecords(file, pp); r != MAKE_OK)
        return r;
    // The reference: the area of the last key frame and the picture the player shows.
    pp.refRect = SRect{0, 0, m_in.screenWidth, m_in.screenHeight};
    pp.W = main.capture.right - main.capture.left;
    pp.H = main.capture.bottom - main.capture.top;
    return makeFrames(pp, threads);
}
