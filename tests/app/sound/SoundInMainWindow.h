// The main window's sound on the real OSS calls: the tests run with
// PulseAudio's emulation preloaded, against private servers, and the engine
// takes no privilege steps. Clips are stored on frames as the engine stores
// them.
#pragma once

#include "../MainWindowFixture.h"

#include "media/COSSSound.h"
#include "media/SoundRecords.h"
#include "media/SoundWorkingFile.h"
#include "support/OssEmulation.h"
#include "support/TempDir.h"

#include "../../media/sound/PlainUser.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mainwin {

// `bytes` of noise that holds no run of the `silent` value: none of it
// repeats, so what of it the speaker played is found by its start.
inline std::string noise(size_t bytes, char silent = '\0') {
    std::string s(bytes, '\0');
    uint32_t r = 58;
    for (char& b : s) {
        r = r * 1103515245 + 12345;
        b = char(r >> 16);
        if (b == silent)
            b = char(silent + 1);
    }
    return s;
}

class SoundInMainWindow : public MainWindowTest {
  protected:
    void SetUp() override {
        if (!testsupport::ossEmulationPreloaded())
            GTEST_FAIL() << testsupport::ossEmulationMissing();
        MainWindowTest::SetUp();
        w->soundEngine()->setPrivileges(std::make_unique<PlainUser>());
    }
    void TearDown() override {
        if (testsupport::ossEmulationPreloaded())
            MainWindowTest::TearDown();
    }

    // The bytes stored as the 0-based frame's clip and played in `format`.
    void clipOn(int frame, const std::string& bytes, const sAudioSpecStruct& format = {0, 8000, 1, 16}) {
        SoundWorkingFile& file = w->soundWorkingFile();
        testsupport::writeFile(file.tempPath(), bytes);
        SoundWorkingFile::StoredClip c;
        // Stored as they are: as 16-bit samples, which are not widened.
        const SoundWorkingFile::Status s =
            file.storeClip(uint32_t(frame), uint32_t(bytes.size()),
                           sAudioSpecStruct{0, format.samplingRate, format.channels, 16}, c);
        ASSERT_TRUE(s) << s.cause;
        soundrec::setEditInfoAudio(w->project().m_vEditInfo[size_t(frame)], c.headerOffset);
        w->SetUpPlayBackFrameInfoAudio(frame, long(c.length), format);
        file.removeTemp();
    }
};

} // namespace mainwin
