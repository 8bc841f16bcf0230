// An author records frames, records a sound clip on a frame from the "Record
// Sound Clip" window, plays it, makes the output file, opens it again and
// deletes the sound: driven through the keyboard and mouse on a private X
// server, with the program's sound going to a private PulseAudio server.
#include "MadeClips.h"
#include "SoundSteps.h"
#include "store/RecordIO.h"
#include "store/VlmFile.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>

using namespace testsupport;

namespace {

uint32_t word(const std::string& bytes, size_t at) {
    return at + 4 <= bytes.size() ? rec::readLe32(reinterpret_cast<const uint8_t*>(bytes.data()) + at) : 0;
}

std::vector<int16_t> samples16(const std::string& bytes) {
    std::vector<int16_t> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = int16_t(uint16_t(uint8_t(bytes[2 * i])) | uint16_t(uint8_t(bytes[2 * i + 1])) << 8);
    return out;
}

int peakOf(const std::vector<int16_t>& x) {
    int peak = 0;
    for (int16_t s : x)
        peak = std::max(peak, std::abs(int(s)));
    return peak;
}

class AuthorSound : public SoundAuthorSession {
  protected:
    std::string data(const std::string& name) const { return home() + "/zedaro/" + name; }
    // View > Record Sound Clip, and where the window is.
    std::optional<Rect> showClipWindow(const std::string& main) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!openMenu(main, "v"))
                continue;
            keys("key r");
            const std::string id = shownWindow("Record Sound Clip", 5000);
            if (!id.empty())
                return placeOf(id);
        }
        return std::nullopt;
    }
    // Clicks one of the window's buttons (Record, Stop, Play, Forward,
    // Rewind, 32 pixels apart) until `done` holds: a click that comes while
    // the window is still settling is lost.
    bool press(const Rect& window, int button, const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            keys("mousemove " + std::to_string(window.x + 32 * button + 16) + " " +
                 std::to_string(window.y + 15) + " click 1");
            if (waitUntil(done, 8000))
                return true;
        }
        return false;
    }
    // Sound.dat's first clip and the frame it was recorded on.
    std::string soundFile() const { return readFile(data("Sound.dat")); }
    // Record > Sound > Play from the keyboard.
    bool menuPlay(const std::string& main) {
        if (!openMenu(main, "r") || !keysOpenAMenu("key o"))
            return false;
        keys("key p");
        return true;
    }
    // What "speaker.monitor" hears from before `run` until `enough` holds
    // for it, and the transfer `run` may start has ended.
    std::string heard(const PulseServer& server, const std::function<bool()>& run,
                      const std::function<bool(const SpeakerMonitor&, size_t from)>& enough) {
        SpeakerMonitor monitor(server, root.file("captured.raw"));
        if (!monitor.connected())
            return {};
        const size_t from = monitor.size();
        if (!run())
            return {};
        waitUntil([&] { return enough(monitor, from); }, 60000, 50);
        waitUntil([&] { return !fileExists(data("temp.snx")); }, 30000);
        return monitor.heard();
    }
    void quit(Process& p) { AuthorSession::quit(p, mainWindow()); }
};

TEST_F(AuthorSound, RecordPlayMakeOpenAgainAndDeleteTheSound) {
    PulseServer server(PulseFormat{"s16le", 8000, 1});
    ASSERT_TRUE(server.running());
    Process p;
    ASSERT_TRUE(startAndRecord(p, server)) << p.err();
    // A few frames: the working frame file holds more than its header.
    EXPECT_TRUE(waitUntil([&] { return sizeOf(data("Untitled.dat")) > 3 * 48; }, 15000));
    keys("keydown alt key x keyup alt");
    ASSERT_TRUE(p.waitForErr("m_dwFrameCount == ", 10000)) << p.err();

    // Record, Stop, Play in the window.
    std::string main = mainWindow();
    auto window = showClipWindow(main);
    ASSERT_TRUE(window.has_value()) << p.err();
    EXPECT_EQ(window->w, 160);
    ASSERT_TRUE(press(*window, 0, [&] { return p.err().find("granted format") != std::string::npos; }))
        << p.err();
    // 2.5 s of 16-bit samples at 8000 Hz.
    ASSERT_TRUE(waitUntil([&] { return sizeOf(data("temp.snx")) >= 40000; }, 60000)) << p.err();
    ASSERT_TRUE(press(*window, 1, [&] { return p.err().find("Edit info of frame") != std::string::npos; }))
        << p.err();
    const std::string sound = soundFile();
    const uint32_t length = word(sound, 48 + 4);
    const uint32_t frame = word(sound, 48 + 8);
    ASSERT_GE(length, 4096u);
    ASSERT_EQ(sound.size(), 48 + 28 + size_t(length));
    const std::string clip = sound.substr(76);
    const double recorded = frequencyOf(samples16(clip), 8000, 400);
    EXPECT_NEAR(recorded, 440, 10);

    const size_t compared = std::min<size_t>(clip.size(), 16000);
    const std::string played = heard(
        server, [&] { return press(*window, 2, [&] { return timesIn(p.err(), "granted format") >= 2; }); },
        [&](const SpeakerMonitor& m, size_t) {
            return m.heard().find(clip.substr(0, compared)) != std::string::npos;
        });
    EXPECT_NE(played.find(clip.substr(0, compared)), std::string::npos) << "the monitor heard the clip";

    // Ctrl+M: the clip, coded, decodes to the tone. The file is moved into
    // place whole.
    focus(main);
    keys("key ctrl+m");
    const std::string vlm = data("Untitled.vlm");
    ASSERT_TRUE(waitUntil([&] { return fileExists(vlm); }, 15000)) << p.err();
    const auto decoded = madeClip(vlm, frame);
    ASSERT_TRUE(decoded.has_value()) << "frame " << frame << " has audio";
    EXPECT_EQ(decoded->samples.size() * 2, length);
    EXPECT_NEAR(frequencyOf(decoded->samples, 8000, 400), 440, 10);
    EXPECT_GT(peakOf(decoded->samples), 2000);
    quit(p);

    // Opened again: the clip is back, and plays.
    const std::string copy = root.file("show.vlm");
    writeFile(copy, readFile(vlm));
    Process again;
    ASSERT_TRUE(again.start(velmoraBinary(), soundOptions(server, {copy})));
    ASSERT_TRUE(again.waitForErr("m_dwFrameCount == ", 15000)) << again.err();
    main = startedWindow();
    ASSERT_FALSE(main.empty());
    const std::string restored = soundFile();
    ASSERT_GE(restored.size(), 48u + 28u);
    // Record > Sound > Play on the frame with the clip.
    ASSERT_EQ(frame, 0u) << "the clip window recorded on the first frame, where the project opens";
    const std::string restoredClip = restored.substr(76, 16000);
    const std::string replayed = heard(
        server,
        [&] {
            for (int attempt = 0; attempt < 3; ++attempt)
                if (menuPlay(main) && traced(again, "granted format", 1))
                    return true;
            return false;
        },
        [&](const SpeakerMonitor& m, size_t) { return m.heard().find(restoredClip) != std::string::npos; });
    const std::vector<int16_t> replayedSamples = samples16(replayed);
    EXPECT_NE(replayed.find(restoredClip), std::string::npos) << "the restored clip plays: " << again.err();
    EXPECT_GT(peakOf(replayedSamples), 2000) << "the restored clip plays: " << again.err();
    EXPECT_NEAR(frequencyOf(replayedSamples, 8000, 0), 440, 15);

    // Edit > Delete Sound > OK: Play is off, and the next make has no audio there.
    ASSERT_TRUE(openMenu(main, "e"));
    // Two items answer to D: the second press reaches "&Delete Sound".
    keys("key d key d key Return");
    const std::string ask = shownWindow("Delete Sound"); // Delete Sound in this Frame?
    ASSERT_FALSE(ask.empty()) << again.err();
    keys("key Return");
    ASSERT_TRUE(again.waitForErr("Deleted Sound From the Frame Number 0", 5000)) << again.err();
    std::string done; // Deleted Sound !
    ASSERT_TRUE(
        waitUntil([&] { return !(done = shownWindow("Delete Sound", 0)).empty() && done != ask; }, 8000));
    keys("key Return");
    ASSERT_TRUE(waitUntil([&] { return shownWindow("Delete Sound", 0).empty(); }, 5000));
    // Play does nothing: the monitor hears the clip's length and more in silence.
    const std::string silent = heard(
        server, [&] { return menuPlay(main); },
        [&](const SpeakerMonitor& m, size_t from) { return m.size() >= from + length + 24000; });
    EXPECT_GE(silent.size(), size_t(length) + 24000);
    EXPECT_LT(peakOf(samples16(silent)), 200) << "Play does nothing";
    EXPECT_EQ(timesIn(again.err(), "granted format"), 1u) << "no transfer started";

    ASSERT_TRUE(closeMenus()) << "the menus stay open while Play is off";
    const std::string before = readFile(copy);
    focus(main);
    keys("key ctrl+m");
    ASSERT_TRUE(waitUntil([&] { return readFile(copy) != before; }, 15000))
        << again.err() << runCommand("ls -l " + root.path() + " " + home() + "/zedaro");
    EXPECT_FALSE(madeClip(copy, 0).has_value()) << "the sound was deleted";
    quit(again);
}

} // namespace
