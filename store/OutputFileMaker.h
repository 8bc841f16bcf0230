// Makes the output file from the working frame file: every frame rebuilt and
// coded against the picture before it, its sound in coded pieces, its objects
// and the resources they use. The object records, the resources and the audio
// coder come from the rest of the program through MakeServices.
#pragma once

#include "store/DatRecords.h"
#include "store/ProjectTables.h"
#include "store/ScratchFile.h"
#include "store/VlmRecords.h"
#include "store/WorkingFileLock.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Deflater;
class DeflateInput;
class DeflateOutput;
class MakePipeline;
class VlmFile;
struct MakeJob;

class MakeServices {
  public:
    virtual ~MakeServices() = default;
    // Number of stored object records of the frame.
    virtual size_t objectCount(uint32_t frame) = 0;
    // The frame's plain object chunk: 24-byte head, then each record and its tail.
    virtual std::vector<uint8_t> objectChunk(uint32_t frame) = 0;
    // Resource identifiers the frame's objects use, in writing order.
    virtual std::vector<uint32_t> resourceIds(uint32_t frame) = 0;
    // The record of a resource and, when `data` is given, the bytes to store.
    // False when the media library does not know it or cannot read it.
    virtual bool resource(uint32_t id, VlmResourceRecord& record, std::vector<uint8_t>* data) = 0;
    // Codes one piece of 16-bit sound.
    virtual std::vector<uint8_t> encodeAudio(const uint8_t* pcm, size_t bytes) = 0;
    // Called before frame `frame` is written. Every call comes from the
    // thread that runs make().
    virtual void progress(uint32_t /*frame*/) {}
};

struct MakeInput {
    std::string workingPath; // the working frame file
    std::string outputPath;  // the output file to make
    std::string soundPath;   // the sound working file; empty or missing: no sound
    // The frame tables, not owned; the make notes each frame's palette index
    // in its playback record.
    ProjectTables* project = nullptr;
    int depth = 24;
    int screenWidth = 0;
    int screenHeight = 0;
    int bytesPerPixel = 4; // as grabbed
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    SBackgroundSoundBytes backgroundSound{};
    // Threads that compress the frames; 0: as many as the machine has cores.
    int threads = 0;
    // Whether the made file takes the output file's name only while it is
    // free or holds `answered` (the file the author agreed to replace, or the
    // one the project was opened from). Another file found there ends the
    // make as MAKE_NAME_TAKEN. False: whatever file is there is replaced.
    bool neverReplaceUnasked = false;
    std::optional<FileIdentity> answered;
    // The project's hold on the working frame file: where it holds the file
    // taken for workingPath, the make reads that very file, whatever is at
    // the path now.
    WorkingFileLock held;
};

// Counts of what a make did, which do not depend on the machine's load: for
// the benchmarks.
struct MakeFigures {
    size_t writerWaits = 0;   // the writing waited for a frame still being made
    size_t budgetWrites = 0;  // frames written to free buffers within the budget
    size_t budgetWaits = 0;   // the reading waited for buffers to come back
    size_t keysAtOnce = 0;    // key frames compressed at once, at most
    size_t keyRowsReread = 0; // slices of key frames' rows read again from the working frame file
    size_t buffersMade = 0;   // buffers the pool made (fresh memory)
};

class OutputFileMaker {
  public:
    enum Result {
        MAKE_OK = 0,
        MAKE_DAT_UNREADABLE = -1,  // the working frame file cannot be read
        MAKE_CREATE_FAILED = 2,    // the output file cannot be created
        MAKE_FRAME_UNREADABLE = 3, // a frame of the working frame file cannot be read
        MAKE_OBJECT_WRITE = 4,     // an object chunk cannot be written
        MAKE_WRITE_FAILED = 5,     // a video, audio or format block cannot be written, or coding failed
        MAKE_CLOSE_FAILED = 6,     // the file could not be completed
        MAKE_NO_MEMORY = 7,        // no memory for the make, or a thread of it could not be started
        MAKE_NAME_TAKEN = 8,       // a file not answered for is at the output name; the made file is kept
    };

    OutputFileMaker(MakeInput input, MakeServices& services);
    virtual ~OutputFileMaker() = default;

    // Writes to a scratch file beside the output file and moves it into place
    // only when everything was written; on failure nothing of the output file
    // (or of an older one at that path) changes. Frames are read, rebuilt and
    // written in order on the calling thread, which makes every call to the
    // services; only their compression runs on worker threads, and the file
    // is the same byte for byte for any number of them. No memory
    // (std::bad_alloc) or a thread that cannot be started (std::system_error),
    // on any of its threads, ends it as MAKE_NO_MEMORY with the cause in
    // error(), its threads joined and its scratch removed; neither escapes.
    Result make();
    // The made file a MAKE_NAME_TAKEN make kept, under the commit's own
    // name: its takenBy() names the file found, and its commitOnly places it.
    std::unique_ptr<ScratchFile> takeMade() { return std::move(m_made); }
    // After a make that placed its file: where it kept the file answered
    // for, which another file come to the name kept it from replacing (the
    // scratch's own words); else empty. After MAKE_NAME_TAKEN the made
    // file's error() says so.
    const std::string& keptAnswered() const { return m_keptAnswered; }

    // Resources the media library could not give; reported, not fatal.
    const std::vector<uint32_t>& missingResources() const { return m_missing; }
    // Why the make failed, on one line: what failed, which file and the
    // system's error text where there is one.
    const std::string& error() const { return m_error; }
    // What the last make did.
    const MakeFigures& figures() const { return m_figures; }

    // The format record of a frame: a bitmap information header and, at 8
    // bits, the palette. Empty when the palette index is not one of the list.
    static std::vector<uint8_t> formatRecord(int depth, int width, int height, int32_t paletteIndex,
                                             const std::vector<stdColormapArray>& colormaps);
    // The additional-data block: signature, masks and every playback record.
    static std::vector<uint8_t> additionalData(const std::vector<SPlayBackFrameInfo>& playBack,
                                               uint32_t frameCount, uint32_t red, uint32_t green,
                                               uint32_t blue);
    // Compresses with the stream (as zlib's compress() would) behind `offset`
    // bytes of zeros; `out` ends with the compressed bytes.
    static bool compress(Deflater& deflater, const std::vector<uint8_t>& plain, std::vector<uint8_t>& out,
                         size_t offset = 0);

    static constexpr uint32_t AUDIO_PIECE = 88200;

    // Frames read ahead of the one being written, at most; their buffers
    // are bounded by the budget of `MakeBuffers`.
    static int framesInFlight(int threads) { return threads <= 1 ? 1 : 16 * threads; }

  protected:
    // Compresses one frame's video chunk, its plain bytes read from `in` a
    // piece at a time; runs on a worker thread.
    virtual bool compressFrame(uint32_t frame, Deflater& deflater, DeflateInput& in, DeflateOutput& out,
                               size_t& written);

  private:
    friend class MakePipeline;
    // Reads the job's frame header, points the reference at the frame's rows
    // and hands the job to a worker, which reads its rows, finds its blocks
    // and compresses them; MAKE_OK or the failure of an older frame written
    // to free buffers (its own failure is kept in the job).
    Result prepareFrame(MakePipeline& pipe, MakeJob& job);
    // The job's frame header and where its rows start; false when it cannot
    // be read (the failure is kept in the job).
    bool readFrameHeader(MakePipeline& pipe, MakeJob& job, SDatFrameHeader& header, int64_t& offset);
    // The three kinds of frame prepareFrame hands on: a key frame's whole
    // picture, an unchanged frame's trailer and a band against the
    // reference. A failure of the frame itself is kept in the job.
    Result prepareKeyFrame(MakePipeline& pipe, MakeJob& job, const SDatFrameHeader& header, int64_t offset,
                           size_t length);
    Result prepareUnchangedFrame(MakePipeline& pipe, MakeJob& job, const SDatFrameHeader& header);
    Result prepareBand(MakePipeline& pipe, MakeJob& job, const SDatFrameHeader& header, int64_t offset,
                       size_t length);
    // Writes the oldest job's blocks; MAKE_OK or the failure.
    Result writeFrame(VlmFile& file, MakePipeline& pipe, MakeJob& job);
    Result writeBlankFrame(VlmFile& file, MakePipeline& pipe, uint32_t frame, int32_t palette);
    // The frame's sound, blank or not, when it has some to write.
    Result writeSound(VlmFile& file, MakePipeline& pipe, uint32_t frame);

    // Prints `message`; the first failure's `cause` (or the message) is error().
    Result fail(Result r, const std::string& message, const std::string& cause = {});
    std::string workingCause(const std::string& detail) const;
    // The make into an open file, in its steps: the capture rectangle from
    // the working frame file's main header, the working frame file opened
    // for the pipeline, the video header, the resource records and the
    // additional data, then every frame.
    Result run(VlmFile& file);
    Result readCaptureArea(SDatMainHeader& main);
    // The largest plain chunk a frame can have at B bytes a pixel.
    size_t largestChunk(int B) const;
    Result openFrames(MakePipeline& pipe, bool packed, int B);
    void beginVideoHeader(VlmFile& file, const SDatMainHeader& main) const;
    // The sound working file, or null when there is none.
    std::FILE* openSound() const;
    Result writeLeadingRecords(VlmFile& file, MakePipeline& pipe);
    Result makeFrames(MakePipeline& pipe, int threads);
    // make() without its guard against scarce memory.
    Result makeScratch();
    // The failed make of a std::bad_alloc or std::system_error; allocates
    // nothing when there is no memory even for its message.
    Result noMemory(const char* what);
    void writeResources(VlmFile& file, uint32_t frame, bool data);
    void writeResource(VlmFile& file, uint32_t id, bool data);
    uint32_t cursorImageOf(uint32_t frame) const;
    bool writeAudio(VlmFile& file, uint32_t frame, std::FILE* sound);
    bool writeObjects(VlmFile& file, Deflater& deflater, uint32_t frame);

    MakeInput m_in;
    MakeServices& m_services;
    std::vector<uint32_t> m_missing;
    std::string m_error;
    std::string m_keptAnswered;
    MakeFigures m_figures;
    std::unique_ptr<ScratchFile> m_made;
};
