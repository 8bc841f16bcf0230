// Generated working frame files for tests and benches: a writer that appends
// frame records and notes each in the project's tables, and the bytes of a
// file of bare, equal records.
#pragma once

#include "store/DatRecords.h"
#include "store/ProjectTables.h"
#include "store/RecordIO.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

// Writes the main header for the capture rectangle and frame count, then one
// record per append. ok() is false once the open or any write fell short.
class WorkingFileWriter {
  public:
    WorkingFileWriter(const std::string& path, SRect capture, uint32_t frames, ProjectTables& tables)
        : m_file(std::fopen(path.c_str(), "wb")), m_tables(tables) {
        SDatMainHeader mh;
        mh.capture = capture;
        mh.frameCount = frames;
        const auto mb = mh.toBytes();
        put(mb.data(), mb.size());
    }
    ~WorkingFileWriter() { close(); }
    WorkingFileWriter(const WorkingFileWriter&) = delete;
    WorkingFileWriter& operator=(const WorkingFileWriter&) = delete;

    bool ok() const { return m_ok; }

    // Writes `h` with its record size set for `n` bytes of data, then the
    // data; notes the record's offset and key flag in the edit table and `pb`
    // (marked a key frame with the header) in the playback table. False when a
    // write fell short.
    bool append(SDatFrameHeader h, const void* data, size_t n, SPlayBackFrameInfo pb) {
        h.recordSize = uint32_t(SDatFrameHeader::SIZE + n);
        const auto hb = h.toBytes();
        const bool whole = put(hb.data(), hb.size()) && (n == 0 || put(data, n));
        SEditInfo e;
        e.keyFlag = int32_t(h.keyFlag);
        e.recordOffset = int32_t(m_offset);
        m_offset += h.recordSize;
        m_tables.m_vEditInfo.push_back(e);
        if (h.keyFlag)
            pb.frameFlags |= PBF_KEY;
        m_tables.m_vPlayBackFrameInfo.push_back(pb);
        return whole;
    }

    // Closes the file; false when it was never whole.
    bool close() {
        if (m_file) {
            m_ok = std::fclose(m_file) == 0 && m_ok;
            m_file = nullptr;
        }
        return m_ok;
    }

  private:
    bool put(const void* p, size_t n) {
        m_ok = m_ok && m_file && std::fwrite(p, 1, n, m_file) == n;
        return m_ok;
    }

    std::FILE* m_file;
    ProjectTables& m_tables;
    uint32_t m_offset = SDatMainHeader::SIZE;
    bool m_ok = true;
};

// The bytes of a working frame file of `records` records of `recordSize`
// bytes each: bare headers, the rest zeros.
inline std::string workingFileOfEqualRecords(uint32_t records, uint32_t recordSize) {
    std::string bytes(SDatMainHeader::SIZE + size_t(records) * recordSize, '\0');
    SDatMainHeader main;
    main.frameCount = records;
    main.fileSize = uint32_t(bytes.size());
    const auto mh = main.toBytes();
    std::memcpy(bytes.data(), mh.data(), mh.size());
    for (uint32_t n = 0; n < records; ++n) {
        SDatFrameHeader h;
        h.frameNumber = n;
        h.recordSize = recordSize;
        const auto fh = h.toBytes();
        std::memcpy(bytes.data() + SDatMainHeader::SIZE + size_t(n) * recordSize, fh.data(), fh.size());
    }
    return bytes;
}

// Appends a clip to an open sound working file as the sound engine stores
// one, its 28-byte header and bytes, and notes it in the frame's two records.
// False when a write falls short.
inline bool appendClip(std::FILE* sound, const std::vector<uint8_t>& pcm, SEditInfo& edit,
                       SPlayBackFrameInfo& playBack) {
    if (std::fseek(sound, 0, SEEK_END) != 0)
        return false;
    const long at = std::ftell(sound);
    uint8_t head[28] = {};
    rec::writeLe32(head, 28);
    rec::writeLe32(head + 4, uint32_t(pcm.size()));
    rec::writeLe32(head + 20, 1);
    if (at < 0 || std::fwrite(head, 1, sizeof head, sound) != sizeof head ||
        std::fwrite(pcm.data(), 1, pcm.size(), sound) != pcm.size())
        return false;
    edit.audioFlag = 1;
    edit.audioHeaderOffset = edit.audioHeaderOffsetCopy = int32_t(at);
    playBack.audioSize = uint32_t(pcm.size());
    playBack.frameFlags |= PBF_AUDIO | PBF_AUDIO_RECORDED;
    playBack.hasSound = 1;
    return true;
}

} // namespace testsupport
