// The engine on the real OSS calls, through PulseAudio's emulation (the test
// program runs with libpulsedsp.so preloaded) against a private server whose
// default source plays a 440 Hz tone.
#include "media/COSSSound.h"
#include "media/OssDevice.h"
#include "media/SoundClipStore.h"
#include "media/SoundEngineHost.h"
#include "support/OssEmulation.h"
#include "support/ProcessRunner.h"
#include "support/PulseServer.h"
#include "support/TempDir.h"

#include "SpeakerMonitor.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::playedPrefix;
using testsupport::PulseFormat;
using testsupport::PulseServer;
using testsupport::SpeakerMonitor;
using testsupport::TempDir;

namespace {

struct Box {
    int code;
    std::string text;
};

class FakeHost : public SoundEngineHost {
  public:
    sAudioSpecStruct settings;
    int frame = 3;
    std::map<int, sAudioSpecStruct> formats;
    std::vector<Box> boxes;
    std::function<void()> whileBoxShows; // what the author does before answering a box

    sAudioSpecStruct recordingSettings() override { return settings; }
    int currentFrame() override { return frame; }
    sAudioSpecStruct clipFormat(int f) override { return formats[f]; }
    void showSoundError(int code, const std::string& text) override {
        boxes.push_back({code, text});
        if (whileBoxShows)
            whileBoxShows();
    }
};

struct Clip {
    std::string bytes;
    sAudioSpecStruct format;
};

class MemoryClipStore : public SoundClipStore {
  public:
    std::map<int, Clip> clips;

    bool storeClip(int frame, const std::string& path, uint32_t length,
                   const sAudioSpecStruct& format) override {
        std::string bytes = testsupport::readFile(path);
        if (bytes.size() < length)
            return false;
        bytes.resize(length);
        clips[frame] = {bytes, format};
        return true;
    }
    long copyClip(int frame, const std::string& path) override {
        const std::string& bytes = clips[frame].bytes;
        testsupport::writeFile(path, bytes);
        return long(bytes.size());
    }
};

// Records the privilege steps; `root` makes the engine take them.
class FakePrivileges : public SoundPrivileges {
  public:
    explicit FakePrivileges(std::vector<std::string>* calls, bool root = false)
        : m_calls(calls), m_root(root) {}
    bool failBecomeRoot = false;
    bool failLockMemory = false;
    bool effectiveUserIsRoot() override { return m_root; }
    bool becomeRoot() override { return step("becomeRoot", failBecomeRoot); }
    bool lockMemory() override { return step("lockMemory", failLockMemory); }
    bool returnToRealUser() override { return step("returnToRealUser", false); }

  private:
    bool step(const char* name, bool fail) {
        m_calls->push_back(name);
        if (fail)
            errno = EPERM;
        return !fail;
    }
    std::vector<std::string>* m_calls;
    bool m_root;
};

// `n` bytes of noise: no stretch of it repeats, so what the speaker played
// of it is found by its start.
std::string noise(size_t n) {
    std::string s(n, '\0');
    uint32_t r = 12345;
    for (char& b : s) {
        r = r * 1103515245 + 12345;
        b = char(r >> 16);
    }
    return s;
}

std::vector<int> samples16(const std::string& bytes) {
    std::vector<int> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = int16_t(uint16_t(uint8_t(bytes[2 * i])) | uint16_t(uint8_t(bytes[2 * i + 1])) << 8);
    return out;
}

struct Continuity {
    double residual = 0; // largest |x[n+1] + x[n-1] - 2 cos(w) x[n]|
    int peak = 0;
};

// One channel of interleaved samples, from `skip` frames on.
Continuity toneContinuity(const std::vector<int>& x, int channels, int channel, int rate, size_t skip) {
    Continuity c;
    const double k = 2 * std::cos(2 * M_PI * 440.0 / rate);
    const size_t frames = x.size() / size_t(channels);
    auto at = [&](size_t n) { return double(x[n * size_t(channels) + size_t(channel)]); };
    for (size_t n = skip + 1; n + 1 < frames; ++n) {
        c.residual = std::max(c.residual, std::fabs(at(n + 1) + at(n - 1) - k * at(n)));
        c.peak = std::max(c.peak, std::abs(int(at(n))));
    }
    return c;
}

// The engine on the real device, its reading thread held up once: the
// `lateAt`th device read waits for `hold` before it starts.
class LateReaderSound : public COSSSound {
  public:
    LateReaderSound(int lateAt, std::function<void()> hold) : COSSSound(nullptr, "OSS Sound Card Class") {
        DeviceSteps steps = deviceSteps();
        auto read = steps.read;
        steps.read = [this, read, lateAt, hold](void* p, size_t n) {
            if (m_reads.fetch_add(1) == lateAt)
                hold();
            return read(p, n);
        };
        setDeviceSteps(steps);
    }
    int reads() const { return m_reads.load(); }

  private:
    std::atomic<int> m_reads{0};
};

// A plain capture of the server's default source beside the engine, in the
// source's own format: a break in it is the server's, not the engine's. It is
// judged from the moment it holds a quarter second. The engine's input gain
// (99 of 100) is the source's volume: it is set first, so that the engine
// setting it is no step in the tone.
class SourceWatch {
  public:
    SourceWatch(const PulseServer& server, const std::string& path)
        : m_path(path), m_gainSet(setGain()),
          m_recorder(server, "mic.monitor", PulseFormat{"s16le", 22050, 1}, path) {}
    bool started() {
        const size_t quarter = 22050 / 4 * 2;
        if (!m_gainSet || !m_recorder.running() ||
            !testsupport::waitUntil([&] { return testsupport::readFile(m_path).size() >= quarter; }, 10000))
            return false;
        m_from = testsupport::readFile(m_path).size() & ~size_t(1);
        return true;
    }
    // Stops the capture; true when the source gave one unbroken tone since it started.
    bool unbroken() {
        m_recorder.stop();
        const std::string bytes = testsupport::readFile(m_path);
        const Continuity c =
            toneContinuity(samples16(bytes.substr(std::min(m_from, bytes.size()))), 1, 0, 22050, 0);
        return c.peak > 4000 && c.residual < 64;
    }

  private:
    static bool setGain() {
        OssMixer mixer;
        return mixer.open() && mixer.setInputGain(99);
    }

    std::string m_path;
    bool m_gainSet;
    size_t m_from = 0;
    testsupport::PulseRecorder m_recorder;
};

class SoundEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testsupport::ossEmulationPreloaded())
            GTEST_FAIL() << testsupport::ossEmulationMissing();
        const char* home = getenv("HOME");
        m_hadHome = home != nullptr;
        m_oldHome = home ? home : "";
        setenv("HOME", m_home.path().c_str(), 1);
        mkdir(m_home.file("zedaro").c_str(), 0755);
        useEngine(std::make_unique<COSSSound>(nullptr, "OSS Sound Card Class"));
    }
    void useEngine(std::unique_ptr<COSSSound> engine) {
        m_engine = std::move(engine);
        m_engine->setHost(&m_host);
        m_engine->setClipStore(&m_store);
        m_engine->setPrivileges(std::make_unique<FakePrivileges>(&m_privilegeCalls));
    }
    void TearDown() override {
        m_engine.reset();
        if (m_hadHome)
            setenv("HOME", m_oldHome.c_str(), 1);
        else
            unsetenv("HOME");
    }

    // Records until `stopAfterMs` have passed, then Stop; `during` runs at
    // `duringMs` while the recording runs.
    void record(int stopAfterMs, int duringMs = -1, const std::function<void()>& during = {}) {
        QTimer::singleShot(stopAfterMs, &m_timers, [this] { m_engine->stop_sound(); });
        if (during)
            QTimer::singleShot(duringMs, &m_timers, during);
        m_engine->record_sound();
    }

    // Records until the temporary clip file holds `bytes`, then Stop: however
    // long the set-up takes under load, the clip is that long. True when it
    // was stopped there.
    bool recordUntilTempFileHolds(size_t bytes) {
        bool stopped = false, filled = false;
        auto stopOnce = [&] {
            if (!stopped)
                m_engine->stop_sound();
            stopped = true;
        };
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!stopped && testsupport::sizeOf(m_engine->tempFilePath()) >= bytes) {
                filled = true;
                stopOnce();
            }
        });
        look.start(10);
        QTimer never; // a transfer that writes nothing still ends
        never.setSingleShot(true);
        QObject::connect(&never, &QTimer::timeout, stopOnce);
        never.start(120000);
        m_engine->record_sound();
        return filled;
    }

    std::string texts() const {
        std::string all;
        for (const Box& b : m_host.boxes)
            all += std::to_string(b.code) + " " + b.text + "\n";
        return all;
    }

    TempDir m_home;
    bool m_hadHome = false;
    std::string m_oldHome;
    FakeHost m_host;
    MemoryClipStore m_store;
    std::vector<std::string> m_privilegeCalls;
    std::unique_ptr<COSSSound> m_engine;
    QObject m_timers; // owns the test's timers: none outlives the test
};

struct RecordCase {
    const char* name;
    int bits, channels, rate;
};

class SoundRecordingTest : public SoundEngineTest, public ::testing::WithParamInterface<RecordCase> {};

// The clip is one unbroken tone after the resampler's start, whole segments
// long, stored as 16-bit samples in the format the device granted. A plain
// capture of the same source runs beside it: when that one breaks too, the
// server dropped samples (it may under heavy load), and the recording is
// made again so that only the engine is judged.
TEST_P(SoundRecordingTest, RecordsOneUnbrokenToneInWholeSegments) {
    const RecordCase c = GetParam();
    PulseServer server;
    ASSERT_TRUE(server.running());
    m_host.settings = {sAudioSpecStruct::SOURCE_MICROPHONE, c.rate, c.channels, c.bits};
    bool judged = false;
    for (int attempt = 1; attempt <= 3 && !judged; ++attempt) {
        SourceWatch source(server, m_home.file("source.raw"));
        ASSERT_TRUE(source.started());
        m_store.clips.clear();
        recordUntilTempFileHolds(size_t(c.rate) * size_t(c.channels) * 2 * 2); // 2 s of 16-bit samples
        judged = source.unbroken();
        if (!judged)
            std::cout << "the server's source broke during recording " << attempt << "; recording again\n";
    }
    if (!judged)
        GTEST_FAIL() << "the server's own source broke in each of 3 recordings: the engine cannot be judged";

    EXPECT_EQ(texts(), "");
    EXPECT_EQ(m_engine->inputOverruns(), 0);
    ASSERT_EQ(m_store.clips.count(m_host.frame), 1u);
    const Clip& clip = m_store.clips[m_host.frame];
    EXPECT_EQ(clip.format.samplingRate, c.rate);
    EXPECT_EQ(clip.format.channels, c.channels);
    EXPECT_EQ(clip.format.bitsPerSample, 16);
    EXPECT_EQ(m_engine->audioSettings().bitsPerSample, c.bits); // as granted
    ASSERT_GT(clip.bytes.size(), 0u);
    EXPECT_EQ(clip.bytes.size() % 4096, 0u);
    EXPECT_EQ(m_engine->clipLength(), clip.bytes.size());

    const std::vector<int> x = samples16(clip.bytes);
    if (c.bits == 8) { // widened: the low byte is always 0
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_EQ(x[i] & 0xff, 0) << "sample " << i;
    }
    // An 8-bit sample is up to one step (256 after widening) off the tone; a
    // lost or repeated segment leaves thousands.
    const double bound = c.bits == 8 ? 4 * 256 + 64 : 64;
    for (int ch = 0; ch < c.channels; ++ch) {
        const Continuity t = toneContinuity(x, c.channels, ch, c.rate, size_t(c.rate / 100));
        EXPECT_GT(t.peak, 4000) << "channel " << ch;
        EXPECT_LT(t.residual, bound) << "channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SoundRecordingTest,
                         ::testing::Values(RecordCase{"U8Mono8000", 8, 1, 8000},
                                           RecordCase{"U8Stereo22025", 8, 2, 22025},
                                           RecordCase{"S16Mono22025", 16, 1, 22025},
                                           RecordCase{"S16Stereo44100", 16, 2, 44100}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LateCase {
    const char* name;
    int lateMs;
    bool overrun; // later than the device's buffer lasts
};

class LateReaderTest : public SoundEngineTest, public ::testing::WithParamInterface<LateCase> {};

// A reading thread held up for 1.5 s, three times what the emulation buffers
// by default at this rate, loses and repeats nothing: the device holds the
// samples until it reads again. Held up past the device's buffer (about 6 s
// here), it finds the buffer full, and the overrun is counted.
TEST_P(LateReaderTest, LosesNoSegmentOrCountsTheOverrun) {
    const LateCase c = GetParam();
    PulseServer server;
    ASSERT_TRUE(server.running());
    m_host.settings = {sAudioSpecStruct::SOURCE_MICROPHONE, 44100, 2, 16};
    const std::string sourcePath = m_home.file("source.raw");
    // The late read waits until the server's source has given `lateMs` more
    // (the plain capture beside the engine: 22050 Hz, 16-bit mono).
    const auto hold = [&] {
        const size_t from = testsupport::readFile(sourcePath).size();
        const size_t more = size_t(c.lateMs) * 22050 / 1000 * 2;
        testsupport::waitUntil([&] { return testsupport::readFile(sourcePath).size() >= from + more; },
                               60000);
    };
    LateReaderSound* late = nullptr;
    bool sourceUnbroken = false;
    for (int attempt = 1; attempt <= 3 && !sourceUnbroken; ++attempt) {
        auto engine = std::make_unique<LateReaderSound>(5, hold);
        late = engine.get();
        useEngine(std::move(engine));
        SourceWatch source(server, sourcePath);
        ASSERT_TRUE(source.started());
        m_store.clips.clear();
        recordUntilTempFileHolds(44100 * 4 * 5 / 2); // 2.5 s
        sourceUnbroken = source.unbroken();
        if (!sourceUnbroken)
            std::cout << "the server's source broke during recording " << attempt << "; recording again\n";
    }
    if (!sourceUnbroken)
        GTEST_FAIL() << "the server's own source broke in each of 3 recordings: the engine cannot be judged";

    EXPECT_EQ(texts(), "");
    EXPECT_GE(late->reads(), 6); // the late read came
    ASSERT_EQ(m_store.clips.count(m_host.frame), 1u);
    if (c.overrun) {
        EXPECT_GE(late->inputOverruns(), 1);
        return;
    }
    EXPECT_EQ(late->inputOverruns(), 0);
    const std::string& bytes = m_store.clips[m_host.frame].bytes;
    // More than the 1.5 s lost would leave.
    EXPECT_GT(bytes.size(), 44100u * 4);
    const std::vector<int> x = samples16(bytes);
    for (int ch = 0; ch < 2; ++ch) {
        const Continuity t = toneContinuity(x, 2, ch, 44100, 441);
        EXPECT_GT(t.peak, 4000) << "channel " << ch;
        EXPECT_LT(t.residual, 64) << "channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, LateReaderTest,
                         ::testing::Values(LateCase{"ThreeTimesTheEmulationsBuffer", 1500, false},
                                           LateCase{"PastTheDevicesBuffer", 7500, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundEngineTest, PlaybackReachesTheSpeakerByteForByte) {
    const PulseFormat format{"s16le", 22050, 1};
    PulseServer server(format);
    ASSERT_TRUE(server.running());
    std::string clip(44100 + 2, '\0'); // one second and a ragged end
    uint32_t r = 12345;
    for (char& b : clip) {
        r = r * 1103515245 + 12345;
        b = char(r >> 16);
    }
    m_store.clips[m_host.frame] = {clip, {}};
    m_host.formats[m_host.frame] = {0, 22050, 1, 16};

    const std::string played = clip.substr(0, 44100); // whole 4-byte frames only
    {
        SpeakerMonitor speaker(server, m_home.file("monitor.raw"));
        ASSERT_TRUE(speaker.connected());
        m_engine->play_sound();
        EXPECT_TRUE(speaker.heardBytes(played));
    }
    EXPECT_EQ(texts(), "");
    EXPECT_FALSE(testsupport::fileExists(m_engine->tempFilePath()));
}

TEST_F(SoundEngineTest, WithoutServerTheDeviceBoxShowsAndNothingIsRecorded) {
    TempDir dir;
    testsupport::writeFile(dir.file("client.conf"), "autospawn = no\n");
    setenv("PULSE_SERVER", ("unix:" + dir.file("none")).c_str(), 1);
    setenv("PULSE_CLIENTCONFIG", dir.file("client.conf").c_str(), 1);
    m_engine->record_sound();
    unsetenv("PULSE_SERVER");
    unsetenv("PULSE_CLIENTCONFIG");
    EXPECT_EQ(texts(), "502 Unable to Open SoundDevice\n");
    EXPECT_TRUE(m_store.clips.empty());
}

TEST_F(SoundEngineTest, DeviceRefusingTheFormatGivesTheWarningAndNoClip) {
    PulseServer server;
    ASSERT_TRUE(server.running());
    m_engine->setDevicePaths("/dev/null", "/dev/mixer");
    m_engine->record_sound();
    EXPECT_EQ(texts(), "504 Unable to set format\n");
    EXPECT_TRUE(m_store.clips.empty());
}

TEST_F(SoundEngineTest, ServerEndingMidRecordingKeepsWhatCameBefore) {
    PulseServer server;
    ASSERT_TRUE(server.running());
    m_host.settings = {sAudioSpecStruct::SOURCE_MICROPHONE, 22050, 1, 16};
    // The server ends once the temporary clip file holds six segments.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (server.running() && testsupport::sizeOf(m_engine->tempFilePath()) >= 6 * 4096)
            server.stop();
    });
    look.start(10);
    record(120000);

    ASSERT_EQ(m_host.boxes.size(), 1u) << texts();
    EXPECT_EQ(m_host.boxes[0].code, 502);
    EXPECT_EQ(m_host.boxes[0].text.rfind("read syscall of dsp device failed: ", 0), 0u) << texts();
    ASSERT_EQ(m_store.clips.count(m_host.frame), 1u);
    const std::string& bytes = m_store.clips[m_host.frame].bytes;
    EXPECT_GE(bytes.size(), 4096u * 4);
    const Continuity t = toneContinuity(samples16(bytes), 1, 0, 22050, 220);
    EXPECT_GT(t.peak, 4000);
    EXPECT_LT(t.residual, 64);
}

TEST_F(SoundEngineTest, TemporaryFileThatCannotBeWrittenKeepsThePreviousClip) {
    PulseServer server;
    ASSERT_TRUE(server.running());
    m_store.clips[m_host.frame] = {"previous", {}};
    ASSERT_EQ(symlink("/dev/full", m_engine->tempFilePath().c_str()), 0);
    m_host.settings = {sAudioSpecStruct::SOURCE_MICROPHONE, 22050, 1, 16};
    record(20000);
    ASSERT_EQ(m_host.boxes.size(), 1u) << texts();
    // A device in place of the temporary file is not opened; the box names why.
    EXPECT_EQ(m_host.boxes[0].text,
              "Unable to open temp file for recording\n" + m_engine->tempFilePath() + ": not a regular file");
    EXPECT_EQ(m_store.clips[m_host.frame].bytes, "previous");
}

// Stop pressed while the recording is still being set up (here while the
// mixer's box waits, before the ring exists) ends it within its first segment.
TEST_F(SoundEngineTest, StopDuringTheSetUpEndsTheRecordingInItsFirstSegment) {
    PulseServer server;
    ASSERT_TRUE(server.running());
    m_engine->setDevicePaths("/dev/dsp", m_home.file("no-mixer"));
    m_host.settings = {sAudioSpecStruct::SOURCE_MICROPHONE, 22050, 1, 16};
    m_host.whileBoxShows = [this] { m_engine->stop_sound(); };
    // A lost stop would let the recording run on until the file holds four
    // segments, and be stopped there.
    const bool stoppedThere = recordUntilTempFileHolds(4 * 4096);
    EXPECT_EQ(texts(), "502 Unable to Open Mixer device\n");
    EXPECT_FALSE(stoppedThere) << "the stop was lost";
    ASSERT_EQ(m_store.clips.count(m_host.frame), 1u);
    EXPECT_EQ(m_store.clips[m_host.frame].bytes.size(), 0u);
    EXPECT_FALSE(m_engine->isBusy());
}

// Forward, pressed once the speaker has played a quarter second of a 10-s
// clip, ends the playback: the speaker played less than 4 s of it.
TEST_F(SoundEngineTest, ForwardEndsPlaybackAtOnce) {
    PulseServer server;
    ASSERT_TRUE(server.running());
    const std::string clip = noise(10 * 44100);
    m_store.clips[m_host.frame] = {clip, {}};
    m_host.formats[m_host.frame] = {0, 22050, 1, 16};
    SpeakerMonitor speaker(server, m_home.file("monitor.raw"));
    ASSERT_TRUE(speaker.connected());
    const std::string start = clip.substr(0, 44100 / 4);
    bool pressed = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!pressed && speaker.heard().find(start) != std::string::npos) {
            pressed = true;
            m_engine->forward_audio();
        }
    });
    look.start(20);
    m_engine->play_sound();
    const size_t ended = speaker.size();
    look.stop();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(texts(), "");
    EXPECT_FALSE(m_engine->isBusy());
    // The playback has closed the device: two seconds more of the speaker
    // show all that it played.
    ASSERT_TRUE(speaker.heardFor(ended, 2.0));
    const size_t played = playedPrefix(speaker.heard(), clip);
    EXPECT_GE(played, start.size());
    EXPECT_LT(played, size_t(4 * 44100)) << "of the 10-s clip";
}

// Stop while the device plays the last of a clip that it holds whole: the
// engine waits for the end of the playback no longer, and what the device
// held goes. The speaker is silent from a fifth of a second after the press.
TEST_F(SoundEngineTest, StopWhileTheDeviceHoldsTheRestSilencesTheSpeaker) {
    PulseServer server;
    ASSERT_TRUE(server.running());
    std::string clip = noise(44100); // a second: the device takes all of it at once
    for (size_t i = 0; i + 1 < clip.size(); i += 2)
        if (clip[i] == 0 && clip[i + 1] == 0)
            clip[i] = 1; // no silent sample
    m_store.clips[m_host.frame] = {clip, {}};
    m_host.formats[m_host.frame] = {0, 22050, 1, 16};
    SpeakerMonitor speaker(server, m_home.file("monitor.raw"));
    ASSERT_TRUE(speaker.connected());
    const std::string start = clip.substr(0, 44100 / 4);
    size_t pressedAt = 0;
    bool pressed = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!pressed && speaker.heard().find(start) != std::string::npos) {
            pressed = true;
            pressedAt = speaker.size();
            m_engine->stop_sound();
        }
    });
    look.start(10);
    m_engine->play_sound();
    look.stop();
    ASSERT_TRUE(pressed);
    EXPECT_EQ(texts(), "");
    ASSERT_TRUE(speaker.heardFor(pressedAt, 2.5));
    const std::string heard = speaker.heard();
    size_t lastSound = heard.size();
    for (size_t i = 0; i + 1 < heard.size(); i += 2)
        if (heard[i] != 0 || heard[i + 1] != 0)
            lastSound = i;
    ASSERT_LT(lastSound, heard.size());
    EXPECT_LT(lastSound, pressedAt + 44100 / 5)
        << "the speaker went on for " << double(lastSound - pressedAt) / 44100 << " s after the press";
}

TEST_F(SoundEngineTest, PrivilegeStepsAroundTheWorkers) {
    PulseServer server;
    ASSERT_TRUE(server.running());
    m_host.settings = {sAudioSpecStruct::SOURCE_MICROPHONE, 22050, 1, 16};

    // Memory that cannot be locked is only reported; the clip is kept.
    auto privileges = std::make_unique<FakePrivileges>(&m_privilegeCalls, true);
    privileges->failLockMemory = true;
    m_engine->setPrivileges(std::move(privileges));
    record(300);
    EXPECT_EQ(m_privilegeCalls, (std::vector<std::string>{"becomeRoot", "lockMemory", "returnToRealUser"}));
    EXPECT_EQ(texts(), std::string("502 mlockall(MCL_CURRENT) failed: ") + strerror(EPERM) + "\n");
    EXPECT_EQ(m_store.clips.count(m_host.frame), 1u);

    // Without root the transfer does not start, and no clip is made.
    m_privilegeCalls.clear();
    m_host.boxes.clear();
    m_store.clips.clear();
    privileges = std::make_unique<FakePrivileges>(&m_privilegeCalls, true);
    privileges->failBecomeRoot = true;
    m_engine->setPrivileges(std::move(privileges));
    record(300);
    EXPECT_EQ(m_privilegeCalls, (std::vector<std::string>{"becomeRoot"}));
    EXPECT_EQ(texts(), std::string("502  seteuid( (uid_t) 0 ) failed: ") + strerror(EPERM) + "\n");
    EXPECT_TRUE(m_store.clips.empty());
}

} // namespace
