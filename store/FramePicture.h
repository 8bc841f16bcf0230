// Laying a frame for the import: the picture every frame's plain chunk is
// laid into in turn (a key frame's whole, another's band over the last),
// from which the frame's record takes its rows.
//
// Memory: one picture of stride * height bytes for the whole import, zeroed
// once on huge pages where the system has them (1920x1080 at 4 bytes a
// pixel: 8.3 MB); nothing per frame.
#pragma once

#include "store/DatRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The sizes of the import's frames on a screen.
struct FrameGeometry {
    FrameGeometry(int width, int height, int depth, int bytesPerPixel);

    int width, height;
    int storedBytes;  // a pixel in the file: depth / 8
    int screenBytes;  // a pixel as grabbed
    int pictureBytes; // a pixel in the picture
    size_t storedRow; // a row in the file's plain chunks
    size_t recordRow; // a row of a working-file record
    size_t stride;    // a row of the picture
    // The longest plain chunk a frame has: a whole picture, or every block
    // of 8x8 stored with its two-byte length, and the trailer.
    size_t maxPlain;
};

class FramePicture {
  public:
    // The rows a frame's plain chunk laid (inclusive); none without an image.
    struct Band {
        bool image = false;
        int top = 0, bottom = 0;
    };

    // `capture` and `rowBytes` as the file gives them, until a key frame
    // lays its own.
    FramePicture(const FrameGeometry& g, SRect capture, int rowBytes);
    // The zeroed picture; throws std::bad_alloc.
    void allocate();

    // Lays a frame's plain chunk (none when `length` is at most a trailer's)
    // into the picture; 5-5-5 pixels are widened to 5-6-5 and `p`'s pixel
    // flags say so. False, with message() and what(), for a chunk that does
    // not fit the screen or does not decode.
    bool lay(const uint8_t* plain, size_t length, bool key, SPlayBackFrameInfo& p, Band& band);
    const char* message() const { return m_message; }
    const char* what() const { return m_what; }

    // The capture and row length of the last key frame.
    SRect capture() const { return m_capture; }
    int rowBytes() const { return m_rowBytes; }
    const FrameGeometry& geometry() const { return m_g; }
    uint8_t* row(int y) { return m_image.data() + size_t(y) * m_g.stride; }

  private:
    bool refuse(const char* message, const char* what);

    FrameGeometry m_g;
    std::vector<uint8_t> m_image;
    SRect m_capture;
    int m_rowBytes;
    const char* m_message = "";
    const char* m_what = "";
};
