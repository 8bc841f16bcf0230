// A project of generated frames for the make's tests: key frames at a set
// interval, half-screen bands of changed pixels between them.
#pragma once

#include "store/DatRecords.h"
#include "store/OutputFileMaker.h"
#include "support/TempDir.h"

#include <cstdio>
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
        std::FILE* f = std::fopen(dat.c_str(), "wb");
        SDatMainHeader mh;
        mh.capture = SRect{0, 0, w, h};
        mh.frameCount = frames;
        const auto mb = mh.toBytes();
        std::fwrite(mb.data(), 1, mb.size(), f);
        std::vector<uint8_t> screen(row * size_t(h));
        for (size_t i = 0; i < screen.size(); ++i)
            screen[i] = uint8_t(i % 4 == 3 ? 0 : (i * 7) / 13);
        uint32_t offset = 48;
        for (uint32_t n = 0; n < frames; ++n) {
            const bool key = n % keyEvery == 0;
            const int top = key ? 0 : int(n * 23) % (h / 2), bottom = key ? h - 1 : top + h / 2;
            for (int y = top; y <= bottom; ++y)
                screen[size_t(y) * row + (n * 16) % row] ^= 0x5A;
            SDatFrameHeader fh;
            fh.frameNumber = n;
            fh.keyFlag = key;
            fh.data = SRect{0, top, w - 1, bottom};
            const size_t length = row * size_t(bottom - top + 1);
            fh.recordSize = uint32_t(60 + length);
            const auto hb = fh.toBytes();
            std::fwrite(hb.data(), 1, hb.size(), f);
            std::fwrite(screen.data() + size_t(top) * row, 1, length, f);
            SEditInfo e;
            e.keyFlag = key;
            e.recordOffset = int32_t(offset);
            offset += fh.recordSize;
            tables.m_vEditInfo.push_back(e);
            SPlayBackFrameInfo p;
            p.frameFlags = key ? PBF_KEY : 0;
            p.pixelFlags = 0x03;
            tables.m_vPlayBackFrameInfo.push_back(p);
        }
        std::fclose(f);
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

struct NoServices : MakeServices {
    size_t objectCount(uint32_t) override { return 0; }
    std::vector<uint8_t> objectChunk(uint32_t) override { return {}; }
    std::vector<uint32_t> resourceIds(uint32_t) override { return {}; }
    bool resource(uint32_t, VlmResourceRecord&, std::vector<uint8_t>*) override { return false; }
    std::vector<uint8_t> encodeAudio(const uint8_t* p, size_t n) override { return {p, p + n}; }
};

} // namespace maketest
