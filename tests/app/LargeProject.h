// A made project whose open and make take a while: frames of the test
// screen's size that each change the whole screen. Made once per process.
// And what a window manager's close button sends to a window.
#pragma once

#include "MadeFileFrames.h"
#include "store/DatRecords.h"
#include "store/OutputFileImporter.h"
#include "store/OutputFileMaker.h"
#include "store/VlmFile.h"
#include "support/NoObjectsToMake.h"
#include "support/QuietDisplay.h"
#include "support/TempDir.h"
#include "support/WorkingFileWriter.h"

#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace testsupport {

constexpr int LARGE_W = 1024, LARGE_H = 768, LARGE_FRAMES = 160;

// An output file at `vlm` of `frames` frames of a screen of `width` x
// `height` (the test screen's by default), each changing the whole screen as
// `paint(n, screen)` draws it (4 bytes a pixel), a key frame every tenth;
// false when it could not be made.
inline bool makeFullScreenFile(const std::string& vlm, int frames,
                               const std::function<void(int, std::vector<uint8_t>&)>& paint,
                               int width = LARGE_W, int height = LARGE_H) {
    const std::string dat = vlm.substr(0, vlm.size() - 4) + ".source.dat";
    ProjectTables tables;
    WorkingFileWriter file(dat, SRect{0, 0, width, height}, uint32_t(frames), tables);
    if (!file.ok())
        return false;
    std::vector<uint8_t> screen(size_t(width) * 4 * height);
    for (int n = 0; n < frames; ++n) {
        paint(n, screen);
        SDatFrameHeader h;
        h.frameNumber = uint32_t(n);
        h.keyFlag = n % 10 == 0;
        h.frameState = n == 0 ? FRAME_STATE_FIRST : FRAME_STATE_TIMER;
        h.data = SRect{0, 0, width - 1, height - 1};
        SPlayBackFrameInfo p;
        p.frameNumber = uint32_t(n + 1);
        file.append(h, screen.data(), screen.size(), p);
    }
    file.close();
    tables.m_dwFrameCount = uint32_t(frames);
    MakeInput in;
    in.workingPath = dat;
    in.outputPath = vlm;
    in.project = &tables;
    in.depth = 24;
    in.screenWidth = width;
    in.screenHeight = height;
    in.bytesPerPixel = 4;
    in.redMask = 0xFF0000;
    in.greenMask = 0x00FF00;
    in.blueMask = 0x0000FF;
    NoObjectsToMake services;
    OutputFileMaker maker(in, services);
    const bool made = maker.make() == OutputFileMaker::MAKE_OK;
    unlink(dat.c_str());
    return made;
}

// An output file of `frames` frames that `paint` draws, as makeFullScreenFile
// makes it, made once per process under `name`; its path, empty when it could
// not be made.
inline const std::string& fullScreenFileOnce(const std::string& name, int frames,
                                             const std::function<void(int, std::vector<uint8_t>&)>& paint) {
    static TempDir dir;
    static std::map<std::string, std::string> made;
    auto found = made.find(name);
    if (found == made.end()) {
        const std::string path = dir.file(name);
        found = made.emplace(name, makeFullScreenFile(path, frames, paint) ? path : std::string()).first;
    }
    return found->second;
}

// The output file's path; empty when it could not be made.
inline const std::string& largeOutputFile() {
    return fullScreenFileOnce("large.vlm", LARGE_FRAMES, [](int n, std::vector<uint8_t>& screen) {
        for (size_t i = 0; i < screen.size(); ++i)
            screen[i] = uint8_t((i * 7 + size_t(n) * 31 + (i >> 12) * size_t(n)) >> 3);
    });
}

// The frame count in a working frame file's main header; -1 when unreadable.
inline long framesInWorkingFileHeader(const std::string& dat) {
    const std::string b = readFile(dat);
    if (b.size() < SDatMainHeader::SIZE)
        return -1;
    return long(SDatMainHeader::fromBytes(reinterpret_cast<const uint8_t*>(b.data())).frameCount);
}

// What a window manager's close button sends to the window; nothing when
// the window is gone.
inline void askWindowToClose(const std::string& window) {
    QuietDisplay display;
    Display* d = display.get();
    if (!d)
        return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = Window(std::stoul(window));
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
}

} // namespace testsupport
