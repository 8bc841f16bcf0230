// The OSS device class on the real calls, through PulseAudio's emulation
// against a private server: requests give what was granted, reads fill the
// whole buffer, and abort() wakes a waiting read from another thread.
#include "media/OssDevice.h"
#include "support/OssEmulation.h"
#include "support/ProcessRunner.h"
#include "support/PulseServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <linux/soundcard.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// True while the thread `tid` of this process waits in poll, as a read that
// waits for the device does.
bool waitsInPoll(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    if (!(in >> number))
        return false;
#ifdef SYS_poll
    if (number == SYS_poll)
        return true;
#endif
    return number == SYS_ppoll;
}

class OssDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testsupport::ossEmulationPreloaded())
            GTEST_FAIL() << testsupport::ossEmulationMissing();
    }
};

TEST_F(OssDeviceTest, RequestsGiveTheGrantedValuesAndReadsFillTheBuffer) {
    testsupport::PulseServer server;
    ASSERT_TRUE(server.running());
    OssDevice dsp;
    ASSERT_TRUE(dsp.open(OssDevice::Direction::Record)) << strerror(errno);
    EXPECT_EQ(dsp.setFormat(AFMT_S16_LE), AFMT_S16_LE);
    EXPECT_EQ(dsp.setChannels(2), 2);
    EXPECT_EQ(dsp.setSpeed(22025), 22025);
    EXPECT_EQ(dsp.setSpeed(0), -1);
    EXPECT_EQ(errno, EINVAL);
    // Reads through the emulation come a few hundred bytes at a time.
    std::vector<uint8_t> buffer(3 * 4096, 0);
    ASSERT_TRUE(dsp.read(buffer.data(), buffer.size())) << strerror(errno);
    EXPECT_NE(std::count(buffer.begin(), buffer.end(), 0), long(buffer.size()));

    OssMixer mixer;
    ASSERT_TRUE(mixer.open()) << strerror(errno);
    EXPECT_TRUE(mixer.setInputGain(99));
    EXPECT_TRUE(mixer.setRecordSource(SOUND_MASK_MIC));
}

// The emulation's own input buffer holds about 0.5 s, and at times 12
// fragments of 1024 bytes (70 ms at 44100 Hz stereo); opened to record, the
// device asks for seconds of it.
TEST_F(OssDeviceTest, RecordingBufferOutlastsALateReader) {
    testsupport::PulseServer server;
    ASSERT_TRUE(server.running());
    OssDevice dsp;
    ASSERT_TRUE(dsp.open(OssDevice::Direction::Record)) << strerror(errno);
    ASSERT_EQ(dsp.setFormat(AFMT_S16_LE), AFMT_S16_LE);
    ASSERT_EQ(dsp.setChannels(2), 2);
    ASSERT_EQ(dsp.setSpeed(44100), 44100);
    ASSERT_TRUE(dsp.sync());
    std::vector<uint8_t> buffer(4096);
    ASSERT_TRUE(dsp.read(buffer.data(), buffer.size())) << strerror(errno);
    int fragments = 0, fragmentSize = 0;
    ASSERT_TRUE(dsp.bufferSpace(true, fragments, fragmentSize)) << strerror(errno);
    EXPECT_EQ(fragmentSize, OssDevice::RECORD_FRAGMENT_BYTES);
    EXPECT_GE(long(fragments) * fragmentSize, 44100L * 4 * 5); // 5 s and more
}

TEST_F(OssDeviceTest, AbortFromAnotherThreadFailsTheWaitingReadUntilReopened) {
    testsupport::PulseServer server;
    ASSERT_TRUE(server.running());
    OssDevice dsp;
    ASSERT_TRUE(dsp.open(OssDevice::Direction::Record));
    ASSERT_GT(dsp.setSpeed(8000), 0);
    std::vector<uint8_t> buffer(8000 * 2 * 60); // a minute: only an abort ends it soon
    const pid_t reader = pid_t(syscall(SYS_gettid));
    bool waited = false;
    std::thread aborter([&] {
        waited = testsupport::waitUntil([&] { return waitsInPoll(reader); }, 10000, 5);
        dsp.abort();
        dsp.abort();
    });
    EXPECT_FALSE(dsp.read(buffer.data(), buffer.size()));
    EXPECT_EQ(errno, ECANCELED);
    aborter.join();
    EXPECT_TRUE(waited) << "the read waited for the device";
    EXPECT_FALSE(dsp.read(buffer.data(), 16));
    EXPECT_EQ(errno, ECANCELED);

    ASSERT_TRUE(dsp.open(OssDevice::Direction::Record));
    EXPECT_TRUE(dsp.read(buffer.data(), 4096)) << strerror(errno);
}

TEST_F(OssDeviceTest, OpenWithoutServerFails) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("client.conf"), "autospawn = no\n");
    setenv("PULSE_SERVER", ("unix:" + dir.file("none")).c_str(), 1);
    setenv("PULSE_CLIENTCONFIG", dir.file("client.conf").c_str(), 1);
    OssDevice dsp;
    EXPECT_FALSE(dsp.open(OssDevice::Direction::Play));
    EXPECT_EQ(errno, ECONNREFUSED);
    OssMixer mixer;
    EXPECT_FALSE(mixer.open());
    unsetenv("PULSE_SERVER");
    unsetenv("PULSE_CLIENTCONFIG");
}

} // namespace
