// Stop ends a sound clip recording whichever way the author gives it: from
// the Sound menu or from the "Record Sound Clip" window, with the mouse or
// the keyboard, at once after Record and again and again, with and without a
// window manager. The program runs as a child on a private X server, with its
// sound going to a private PulseAudio server.
#include "SoundSteps.h"
#include "store/RecordIO.h"

#include "../TestWindowManager.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>

using namespace testsupport;

namespace {

enum class StopBy { MenuMouse, MenuKeys, WindowMouse, WindowSpace, WindowReturn };

struct StopCase {
    const char* name;
    StopBy by;
    bool windowManager;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class SoundStop : public SoundAuthorSession, public ::testing::WithParamInterface<StopCase> {
  protected:
    void SetUp() override {
        SoundAuthorSession::SetUp();
        if (HasFatalFailure())
            return;
        if (GetParam().windowManager) {
            m_wm = std::make_unique<TestWindowManager>();
            ASSERT_TRUE(m_wm->running());
        }
    }
    void TearDown() override {
        m_wm.reset();
        SoundAuthorSession::TearDown();
    }

    void clickAt(int x, int y) {
        keys("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    }

    // View > Record Sound Clip; sets the window's id.
    bool showClipWindow() {
        if (!openMenu(m_main, "v"))
            return false;
        keys("key r");
        return waitUntil(
            [&] {
                m_clip = trim(runCommand(
                    "xdotool search --onlyvisible --name '^Record Sound Clip$' 2>/dev/null | head -n1"));
                return !m_clip.empty() && placeOf(m_clip).has_value();
            },
            5000);
    }
    // The window's buttons Record, Stop, ... 32 pixels apart.
    void pressButton(int button) {
        const auto place = placeOf(m_clip);
        ASSERT_TRUE(place.has_value());
        clickAt(place->x + 32 * button + 16, place->y + 15);
    }
    // Record > Sound opened from the keyboard; its first item that is on is chosen.
    void openSoundMenu() {
        ASSERT_TRUE(openMenu(m_main, "r"));
        ASSERT_TRUE(keysOpenAMenu("key o")) << "Record > Sound is open";
    }
    // Clicks Stop, the second of the Sound menu's five items of one height;
    // the Record menu above has two of them.
    void clickMenuStop() {
        const std::vector<Rect> menus = openMenus();
        ASSERT_GE(menus.size(), 2u) << "Record > Sound is open";
        const Rect record = menus[menus.size() - 2], sound = menus.back();
        const int item = (sound.h - record.h) / 3;
        ASSERT_GT(item, 8);
        const int margin = 2;
        clickAt(sound.x + sound.w / 2, sound.y + sound.h - margin - 4 * item + item / 2);
    }

    void record(StopBy by) {
        if (by == StopBy::MenuMouse || by == StopBy::MenuKeys) {
            openSoundMenu();
            keys("key Return");
        } else {
            pressButton(0);
        }
    }
    void stop(StopBy by) {
        switch (by) {
        case StopBy::MenuMouse:
            openSoundMenu();
            clickMenuStop();
            break;
        case StopBy::MenuKeys:
            openSoundMenu();
            keys("key s");
            break;
        case StopBy::WindowMouse:
            pressButton(1);
            break;
        case StopBy::WindowSpace:
            focus(m_clip);
            keys("key space");
            break;
        case StopBy::WindowReturn:
            focus(m_clip);
            keys("key Return");
            break;
        }
    }

    std::string tempFile() const { return home() + "/zedaro/temp.snx"; }
    uint32_t clipCount() const {
        const std::string sound = readFile(home() + "/zedaro/Sound.dat");
        return sound.size() >= 8 ? rec::readLe32(reinterpret_cast<const uint8_t*>(sound.data()) + 4) : 0;
    }

    std::unique_ptr<TestWindowManager> m_wm;
    std::string m_main, m_clip;
};

TEST_P(SoundStop, EndsTheRecordingAtOnceEveryTime) {
    const StopCase c = GetParam();
    PulseServer server(PulseFormat{"s16le", 8000, 1});
    ASSERT_TRUE(server.running());
    Process p;
    ASSERT_TRUE(p.start(velmoraBinary(), soundOptions(server)));
    m_main = startedWindow();
    ASSERT_FALSE(m_main.empty()) << p.err();
    ASSERT_TRUE(appendFrameTraced(p, m_main)) << p.err();
    ASSERT_TRUE(showClipWindow()) << p.err();

    for (uint32_t cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        // Stop right after Record: while the recording is still starting.
        record(c.by);
        stop(c.by);
        const bool stored = waitUntil([&] { return timesIn(p.err(), "Edit info of frame") >= cycle; }, 8000);
        ASSERT_TRUE(stored) << "the recording went on: temp.snx "
                            << (fileExists(tempFile()) ? "is there" : "is gone") << "\n"
                            << p.err();
        ASSERT_TRUE(waitUntil([&] { return !fileExists(tempFile()); }, 3000));
        // Until then the window's Record is off and a click on it is lost.
        ASSERT_TRUE(traced(p, "Sound transfer ended", cycle)) << p.err();
        EXPECT_EQ(timesIn(p.err(), "granted format"), cycle) << "one recording a cycle";
        EXPECT_EQ(clipCount(), cycle);
    }
    // A recording started again after a Stop would have opened the device
    // before the quit is handled.
    quit(p, m_main);
    EXPECT_EQ(timesIn(p.err(), "granted format"), 3u) << "no recording starts again";
    EXPECT_EQ(timesIn(p.err(), "Edit info of frame"), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SoundStop,
    ::testing::Values(StopCase{"MenuMouse", StopBy::MenuMouse, false},
                      StopCase{"MenuKeys", StopBy::MenuKeys, false},
                      StopCase{"WindowMouse", StopBy::WindowMouse, false},
                      StopCase{"WindowSpace", StopBy::WindowSpace, false},
                      StopCase{"WindowReturn", StopBy::WindowReturn, false},
                      StopCase{"MenuMouseUnderAWindowManager", StopBy::MenuMouse, true},
                      StopCase{"MenuKeysUnderAWindowManager", StopBy::MenuKeys, true},
                      StopCase{"WindowMouseUnderAWindowManager", StopBy::WindowMouse, true},
                      StopCase{"WindowSpaceUnderAWindowManager", StopBy::WindowSpace, true},
                      StopCase{"WindowReturnUnderAWindowManager", StopBy::WindowReturn, true}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

} // namespace
