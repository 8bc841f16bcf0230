// A project of generated frames for the make's tests: key frames at a set
// interval, half-screen bands of changed pixels between them.
#pragma once

#include "store/DatRecords.h"
#include "store/OutputFileMaker.h"
#include "support/NoObjectsToMake.h"
#include "support/TempDir.h"
#include "support/WorkingFileWriter.h"

#include <string>
#include <vector>

namespace maketest {

struct Project {
    int width, height;
    uint32_t frames, keyEvery;
    std::string dat;
    ProjectTables tables;

    Project(const testsupport::TempDir& dir, int w, int h, uint32_t frameCount, uint32_t keys)
        : width(w), height(h), frames(frameCount), keyEvery(keys), dat(dir.file("Untitled.dat")) {
        const size_t row = size_t(w) * 4;
        testsupport::WorkingFileWriter file(dat, SRect{0, 0, w, h}, frames, tables);
        std::vector<uint8_t> screen(row * size_t(h));
        for (size_t i = 0; i < screen.size(); ++i)
            screen[i] = uint8_t(i % 4 == 3 ? 0 : (i * 7) / 13);
        for (uint32_t n = 0; n < frames; ++n) {
            const bool key = n % keyEvery == 0;
            const int top = key ? 0 : int(n * 23) % (h / 2), bottom = key ? h - 1 : top + h / 2;
            for (int y = top; y <= bottom; ++y)
                screen[size_t(y) * row + (n * 16) % row] ^= 0x5A;
            SDatFrameHeader fh;
            fh.frameNumber = n;
            fh.keyFlag = key;
            fh.data = SRect{0, top, w - 1, bottom};
            SPlayBackFrameInfo p;
            p.pixelFlags = 0x03;
            file.append(fh, screen.data() + size_t(top) * row, row * size_t(bottom - top + 1), p);
        }
        file.close();
        tables.m_dwFrameCount = frames;
    }
    MakeInput input(const std::string& out, int threads) {
        MakeInput in;
        in.workingPath = dat;
        in.outputPath = out;
        in.project = &tables;
        in.screenWidth = width;
        in.screenHeight = height;
        in.bytesPerPixel = 4;
        in.threads = threads;
        return in;
    }
};

using NoServices = testsupport::NoObjectsToMake;

} // namespace maketest
