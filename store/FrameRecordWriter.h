// Writing records for the import: each frame's record (its header, then the
// rows of its band from the picture) goes to the working frame file's scratch
// in one write, into blocks reserved ahead (BlockReserve).
//
// Memory: the pieces of one write (a header and at most a picture's rows);
// the rows are written from the picture where they lie, never copied.
#pragma once

#include "store/BlockReserve.h"
#include "store/DatRecords.h"
#include "store/FramePicture.h"

#include <cstdint>
#include <sys/uio.h>
#include <vector>

class FrameRecordWriter {
  public:
    // Writes to `fd` from `firstOffset` on (behind the main header).
    FrameRecordWriter(int fd, uint64_t firstOffset);

    // The header of frame `frame`'s record: an inserted or appended frame is
    // a blank key record; a frame with an image holds its band's rows, a key
    // frame's whole picture.
    static SDatFrameHeader header(uint32_t frame, const SPlayBackFrameInfo& p, const FramePicture::Band& band,
                                  SRect capture, int32_t palette, size_t recordRow, uint32_t timeStamp);

    // Writes the record of header `h`: its rows from the picture's row
    // h.data.top on. False with errno set; `headerWritten` says whether the
    // header went out whole.
    bool write(const SDatFrameHeader& h, FramePicture& picture, bool& headerWritten);
    // Where the next record goes.
    uint64_t next() const { return m_next; }
    // The file ends behind the last record: reserved blocks beyond are given back.
    void trim() { m_reserve.trim(off_t(m_next)); }

  private:
    int m_fd;
    BlockReserve m_reserve;
    std::vector<iovec> m_pieces;
    uint64_t m_next;
};
