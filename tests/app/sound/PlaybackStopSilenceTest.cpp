// Every way of ending a playback early silences the speaker at once, not
// after what the sound device still holds: the main window plays a frame's
// clip on the real OSS calls (PulseAudio's emulation preloaded, a private
// server), the author stops it, and the speaker's monitor must be silent
// from a fraction of a second after the press, in the monitor's own time.
#include "../AnsweredBoxes.h"
#include "../RecordedProject.h"
#include "SoundInMainWindow.h"

#include "app/CSoundClip.h"
#include "app/MenuIds.h"
#include "canvas/strip/NVNavigationBar.h"
#include "media/COSSSound.h"
#include "support/PulseServer.h"
#include "support/TempDir.h"

#include "../../media/sound/SpeakerMonitor.h"

#include <QAction>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstring>
#include <functional>

using namespace mainwin;
using namespace menuid;
using namespace testsupport;

namespace {

enum class End { WindowStop, MenuStop, Forward, Rewind, CloseClipWindow, EscapeClipWindow, CloseMainWindow };

struct Format {
    const char* name;
    PulseFormat speaker;
    int bits;
    double silentAfter; // seconds after the press
};

// 8000 Hz 8-bit mono: a segment is half a second; 44100 Hz 16-bit stereo: 23 ms.
const Format U8Mono8000{"U8Mono8000", {"u8", 8000, 1}, 8, 0.6};
const Format S16Stereo44100{"S16Stereo44100", {"s16le", 44100, 2}, 16, 0.2};

struct StopCase {
    std::string name;
    End end;
    Format format;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class PlaybackStop : public SoundInMainWindow, public ::testing::WithParamInterface<StopCase> {};

TEST_P(PlaybackStop, TheSpeakerFallsSilentWithinASegment) {
    const StopCase c = GetParam();
    const Format& f = c.format;
    PulseServer server(f.speaker);
    ASSERT_TRUE(server.running());
    ASSERT_NO_FATAL_FAILURE(recordedProject(w, 2));
    TempDir dir;
    SpeakerMonitor speaker(server, dir.file("speaker.raw"));
    const size_t perSecond = speaker.bytesPerSecond();
    const char silent = f.bits == 8 ? char(0x80) : '\0';
    // Eight seconds: the device's buffer holds far less.
    const std::string clip = noise(8 * perSecond, silent);
    ASSERT_NO_FATAL_FAILURE(clipOn(1, clip, sAudioSpecStruct{0, f.speaker.rate, f.speaker.channels, f.bits}));
    w->frameStrip()->set_current_frame(2);
    w->slotViewRecordSoundClip();
    ASSERT_TRUE(w->soundClip()->isVisible());
    w->show();
    ASSERT_TRUE(speaker.connected());

    QPointer<Velmora> window(w);
    CSoundClip* clipWindow = w->soundClip();
    // The press comes once the speaker has played a quarter of a second; it
    // is marked by what the monitor had heard then.
    const std::string start = clip.substr(0, perSecond / 4);
    size_t pressedAt = 0;
    bool pressed = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (pressed || !window || !window->isSoundBusy() || speaker.heard().find(start) == std::string::npos)
            return;
        pressed = true;
        pressedAt = speaker.size();
        switch (c.end) {
        case End::WindowStop:
            clipWindow->stopButton()->click();
            break;
        case End::MenuStop:
            window->actionById(SOUND_STOP)->trigger();
            break;
        case End::Forward:
            clipWindow->forwardButton()->click();
            break;
        case End::Rewind:
            clipWindow->rewindButton()->click();
            break;
        case End::CloseClipWindow:
            clipWindow->close();
            break;
        case End::EscapeClipWindow: {
            // To the window's focus, as the keyboard gives it: the dialog
            // hides without a close event.
            QWidget* to = clipWindow->focusWidget() ? clipWindow->focusWidget() : clipWindow;
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(to, &escape);
            EXPECT_FALSE(clipWindow->isVisible()) << "Escape left the window up";
            break;
        }
        case End::CloseMainWindow:
            window->close(); // goes on once the transfer has ended
            break;
        }
    });
    look.start(10);
    const std::vector<Box> boxes = answering({"&No "}, [&] {
        clipWindow->playButton()->click();
        for (int i = 0; i < 500 && window && window->isVisible() && c.end == End::CloseMainWindow; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    });
    look.stop();
    ASSERT_TRUE(pressed) << "the clip did not play";
    EXPECT_EQ(boxes.size(), c.end == End::CloseMainWindow ? 1u : 0u);
    if (c.end == End::CloseClipWindow || c.end == End::EscapeClipWindow) {
        EXPECT_FALSE(window->actionById(VIEW_RECORD_SOUND_CLIP)->isChecked())
            << "View still ticks the window";
    }
    if (c.end == End::CloseMainWindow) {
        for (int i = 0; i < 100 && window; ++i)
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << "the window closed";
        if (!window)
            w = nullptr;
    }

    // Well past what a device's buffer could still play.
    ASSERT_TRUE(speaker.heardFor(pressedAt, 2.5));
    const std::string heard = speaker.heard();
    const size_t silentFrom = pressedAt + size_t(f.silentAfter * double(perSecond));
    const size_t lastSound = heard.find_last_not_of(silent);
    ASSERT_NE(lastSound, std::string::npos);
    EXPECT_LT(lastSound, silentFrom) << "the speaker went on for "
                                     << double(lastSound - pressedAt) / double(perSecond)
                                     << " s after the press";
    // The clip played from its start up to the press, and stopped there:
    // what of it the speaker played ends before the speaker falls silent.
    const size_t played = playedPrefix(heard, clip);
    EXPECT_GE(played, start.size()) << "the clip was cut short before the press: " << played << " bytes";
    const size_t playedFrom = heard.find(start);
    ASSERT_NE(playedFrom, std::string::npos);
    EXPECT_LT(playedFrom + played, silentFrom)
        << "the clip played on after the press: " << double(played) / double(perSecond) << " s of it";
}

std::vector<StopCase> cases() {
    const std::pair<const char*, End> ends[] = {{"WindowStop", End::WindowStop},
                                                {"MenuStop", End::MenuStop},
                                                {"Forward", End::Forward},
                                                {"Rewind", End::Rewind},
                                                {"CloseClipWindow", End::CloseClipWindow},
                                                {"EscapeClipWindow", End::EscapeClipWindow},
                                                {"CloseMainWindow", End::CloseMainWindow}};
    std::vector<StopCase> all;
    for (const Format& f : {U8Mono8000, S16Stereo44100})
        for (const auto& [name, end] : ends)
            all.push_back({std::string(name) + "_" + f.name, end, f});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Table, PlaybackStop, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.name; });

} // namespace
