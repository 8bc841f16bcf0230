// One frame of the make: where its rows lie, its plain and compressed
// chunks, and how it went.
#pragma once

#include "store/Deflater.h"
#include "store/OutputFileMaker.h"
#include "store/VideoBlocks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One frame on its way from the reading to the file.
struct MakeJob {
    using Result = OutputFileMaker::Result;

    // Packed picture rows that later frames compare against: a key frame's
    // chunk (its rows bottom-up) or a band's rows. Shared by the reference and
    // by the frames in flight that compare against them; their buffer goes
    // back to the pool when the last of them lets go.
    struct Rows {
        ByteBuffer bytes;
        size_t size = 0;    // the bytes asked for
        bool ready = false; // read and packed; under the pipeline's lock
    };

    // What the worker makes of the frame's data.
    enum class Kind { Done, Key, Delta, BandKey };
    uint32_t frame = 0;
    // A failure found while reading, or no memory on a worker
    // (MAKE_NO_MEMORY, its message made when it is reported); reported when
    // the frame's turn to be written comes.
    Result failure = OutputFileMaker::MAKE_OK;
    std::string message, cause;
    bool blank = false;
    int32_t palette = 0;
    // The plain chunk of a band (a key frame's is its rows and trailer), and
    // the compressed chunk in pieces of their bytes' size.
    ByteBuffer plain;
    size_t plainLength = 0;
    std::vector<ByteBuffer> packed;
    std::vector<size_t> packedLengths;
    // Set by the worker, under the pipeline's lock.
    bool done = false, ok = true;
    bool read = true;   // its rows were read
    bool built = false; // a key frame ready for its compression; under the pipeline's lock

    // The data to read: `rows` rows of `rawRow` bytes from `offset` in the
    // working frame file, packed into `own` at `packedRow` bytes a row.
    Kind kind = Kind::Done;
    int64_t offset = 0;
    size_t rows = 0, rawRow = 0, packedRow = 0;
    std::shared_ptr<Rows> own;
    // A key frame's rows once read: the reference holds them, not the job,
    // and its compression reads them again from the file when they are gone.
    std::weak_ptr<Rows> keyRows;
    // The reference rows the band compares against, and what holds them.
    std::vector<const uint8_t*> reference;
    std::vector<std::shared_ptr<Rows>> holders;
    video::BlockGeometry g;
    SRect band{0, 0, 0, 0};

    void reset(uint32_t i) {
        frame = i;
        failure = OutputFileMaker::MAKE_OK;
        message.clear();
        cause.clear();
        blank = false;
        palette = 0;
        plainLength = 0;
        packedLengths.clear();
        done = false;
        ok = true;
        kind = Kind::Done;
        read = true;
        built = false;
        own.reset();
        keyRows.reset();
        reference.clear();
        holders.clear();
    }
    void setFailure(Result r, const std::string& m, const std::string& c) {
        failure = r;
        message = m;
        cause = c;
        done = true;
    }
};
