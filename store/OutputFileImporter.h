// Imports an output file back into a new working frame file, frame tables,
// sound working file, object records and media-library resources. Every
// length, count and index the file gives is checked before it is used.
//
// Memory of an import, bounded by the screen, not by the file: the picture
// (FramePicture.h), the chunks in flight (FrameInflater.h), the additional
// data (92 bytes a frame, at most the file's length) and the tables; the
// frames are no more than the video chunks the file holds. Beside them, one
// frame's sound (at most 512 times its coded bytes) or object chunk (at most
// 1032 times its packed bytes), and the 1 MiB window through which a working
// frame file beside the output file is judged. A step that finds no memory
// or no thread fails the import (IMPORT_MEMORY); nothing is thrown.
#pragma once

#include "store/DatRecords.h"
#include "store/ProjectTables.h"
#include "store/VlmRecords.h"
#include "store/WorkingFileLock.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class VlmFile;
class FramePicture;
class FrameRecordWriter;
struct InflatedFrame;

class ImportServices {
  public:
    virtual ~ImportServices() = default;
    // A resource of the file for the media library (kept unless it is there).
    virtual void addResource(const VlmResourceRecord& record, const std::vector<uint8_t>& data) = 0;
    // Around the file's run of addResource calls; each begin is ended.
    virtual void beginResources() {}
    virtual void endResources() {}
    // Decodes one coded sound piece into `uncodedBytes` bytes of 16-bit samples.
    virtual std::vector<uint8_t> decodeAudio(const uint8_t* coded, size_t length, size_t uncodedBytes) = 0;
    // The plain object chunk of a frame (24-byte head, records and tails) of
    // a file of that version; false when it does not read as one.
    virtual bool frameObjects(uint32_t frame, const uint8_t* plain, size_t length,
                              const vlm::FileVersion& version) = 0;
    // Whether the frame's frame object carries an audio resource.
    virtual bool frameHasAudioResource(uint32_t /*frame*/) { return false; }
    virtual void progress(uint32_t /*frame*/) {}
};

struct ImportResult {
    int code = 0;
    // Why the import failed, on one line: what failed, which file and the
    // system's error text where there is one. Empty on success.
    std::string error;
    std::string workingPath;
    // The new working frame file, locked for the project that uses it.
    WorkingFileLock workingLock;
    // The imported frame tables and counters (the frame name counter and the
    // current frame are left at 0).
    ProjectTables project;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    SRect captureRect{0, 0, 0, 0};
    int rowBytes = 0;
    SBackgroundSoundBytes backgroundSound{};
    uint32_t backgroundSoundId = 0;
    std::string backgroundSoundFile; // at most 199 characters
    bool soundWritten = false;
    // The file's screen, for the resolution-conflict message.
    int fileWidth = 0, fileHeight = 0, fileBitsPerPixel = 0;
};

class OutputFileImporter {
  public:
    enum Code {
        IMPORT_OK = 0,
        IMPORT_WRITE = 1501,
        IMPORT_READ = 1502,
        IMPORT_OPEN = 1503,
        IMPORT_SEEK = 1504,
        IMPORT_MEMORY = 1505,
        IMPORT_RESOLUTION = 1506,
        IMPORT_CANNOT_OPEN = 5004,
        IMPORT_NO_ADDITIONAL_DATA = 5006,
        IMPORT_NO_VIDEO = 5012,
        IMPORT_BAD_SIGNATURE = 5023,
    };

    struct Screen {
        int width = 0, height = 0, depth = 24;
        int bytesPerPixel = 4; // as grabbed
    };

    // `dataDirectory` holds the scratch file of the decoded sound;
    // `soundPath` is the sound working file to fill. The working frame file
    // and the sound working file are written as scratch files and replace
    // the old ones only when the whole import succeeded; a failed import
    // leaves both as they were and no scratch behind.
    OutputFileImporter(std::string vlmPath, Screen screen, std::string dataDirectory, std::string soundPath,
                       ImportServices& services);

    ImportResult run();

    // Whether an existing file reads as a working frame file (so it may be
    // replaced). Only a regular file does; a FIFO is not waited on.
    static bool looksLikeWorkingFile(const std::string& path);

    // Bounds a container's later reads as the import does: no more frames
    // than the file holds playback records for.
    static void limitFramesToPlaybackRecords(VlmFile& file);

    // The later of two frames whose chunks of a type (vlm::ChunkType: video,
    // audio or objects) lie over one another, or 0 when every chunk of that
    // type has bytes of its own.
    static uint32_t frameSharingAChunk(const VlmFile& file, uint32_t type);
    // True when no two resource records share an identifier or bytes, as in
    // a made file (which stores each resource once).
    static bool resourcesApart(const VlmFile& file);

  private:
    // Prints `message`; error() becomes `cause`, or the output file's name
    // and the message.
    int fail(int code, const std::string& message, const std::string& cause = {});
    // The import, which run() ends as a failed one when it throws.
    void importAll();
    // Its steps; each false once the import has failed.
    bool openFile(VlmFile& file);
    void importResources(VlmFile& file);
    bool fitsTheScreen(VlmFile& file);
    bool readAdditional(VlmFile& file, std::vector<uint8_t>& additional);
    bool importIntoScratches(VlmFile& file, const std::vector<uint8_t>& additional);
    void noteUserActionFrames();
    // Fails an import a step of which found no memory or no thread, with
    // `cause`; allocates nothing.
    void failUnwound(int code, const char* message, std::string cause);
    // Fails with "cannot write <path>" and the text of errno.
    int failWrite(const std::string& what, const std::string& path);
    std::string frameCause(uint32_t frame, const std::string& what) const;
    // The frames, in order: their chunks read and inflated ahead
    // (FrameInflater), each laid into the picture (FramePicture) and written
    // as its record (FrameRecordWriter); the progress calls are made on this
    // thread, frame by frame.
    int importFrames(VlmFile& file, std::FILE* dat, const std::vector<uint8_t>& additional);
    struct FrameRun;
    void beginFrames(const std::vector<uint8_t>& additional);
    // Writes the main header at the start of the scratch; false when it
    // failed, with the message of the step.
    bool writeMainHeader(std::FILE* dat, const SDatMainHeader& main, const char* seekMessage,
                         const char* writeMessage);
    int runFrames(FrameRun& run);
    void frameLoopOnThread(FrameRun& run);
    int frameLoop(FrameRun& run);
    void submitAhead(FrameRun& run, uint32_t i);
    int writeFrame(FrameRun& run, uint32_t i);
    // Frame n's playback record.
    SPlayBackFrameInfo playback(uint32_t n) const;
    // Reads the palette in force at the frame (at 8 bits), in frame order.
    bool readPalette(VlmFile& file, InflatedFrame& f);
    // Lays the inflated frame i and writes its record and table entries.
    int importFrame(uint32_t i, const InflatedFrame& f, FramePicture& picture, FrameRecordWriter& writer);
    int importSound(VlmFile& file);
    // Takes frame i without sound: a record that claims sound (an audio size
    // or 0x01) has its audio size, has-sound word and flags 0x01 and 0x40
    // cleared; one that claims none is left as stored.
    void dropSoundNotHeld(uint32_t i);
    // The sound's scratch, or null when the import failed.
    std::FILE* createSoundScratch();
    // Removes the sound's scratch, if there is one; its name.
    std::string removeSoundScratch();
    int failSound(std::FILE*& out, int code, const std::string& message, const std::string& cause = {});
    int writeFrameSound(VlmFile& file, std::FILE*& out, uint32_t i, uint32_t entries,
                        std::vector<uint8_t>& chunk, bool& kept);
    int decodePieces(std::FILE*& out, uint32_t i, const std::vector<uint8_t>& chunk,
                     std::vector<uint8_t>& pcm);
    int importObjects(VlmFile& file);

    std::string m_vlmPath;
    Screen m_screen;
    std::string m_dataDirectory;
    std::string m_soundPath;
    ImportServices& m_services;
    ImportResult m_r;
    std::string m_workingScratch; // the frames' scratch beside the working frame file
    std::string m_soundScratch;   // the decoded sound, moved into place at the end
    // The frames' import: the additional data, the palettes read so far.
    const std::vector<uint8_t>* m_additional = nullptr;
    std::vector<stdColormapArray> m_colormaps;
    std::vector<uint8_t> m_format, m_lastFormat;
};
