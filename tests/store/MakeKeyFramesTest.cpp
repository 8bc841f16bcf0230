// Key frames are compressed side by side, as many as the make has threads:
// a key frame in its compression holds no rows the budget has to keep, so
// the reading goes on past it.
#include "MakeTestProject.h"
#include "store/OutputFileMaker.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace testsupport;

namespace {

// Holds the first `gate` key frames in their compression until all of them
// are in it together. The time limit only keeps a make that cannot get there
// from hanging the test.
class KeyGate : public OutputFileMaker {
  public:
    KeyGate(MakeInput in, MakeServices& s, uint32_t keyEvery, int gate)
        : OutputFileMaker(std::move(in), s), m_keyEvery(keyEvery), m_gate(gate) {}
    bool met() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_met;
    }

  protected:
    bool compressFrame(uint32_t frame, Deflater& d, DeflateInput& in, DeflateOutput& out,
                       size_t& written) override {
        if (frame % m_keyEvery == 0 && frame / m_keyEvery < uint32_t(m_gate)) {
            std::unique_lock<std::mutex> g(m_lock);
            if (++m_in == m_gate)
                m_met = true;
            m_all.notify_all();
            m_all.wait_for(g, std::chrono::seconds(30), [this] { return m_met; });
            --m_in;
        }
        return OutputFileMaker::compressFrame(frame, d, in, out, written);
    }

  private:
    const uint32_t m_keyEvery;
    const int m_gate;
    std::mutex m_lock;
    std::condition_variable m_all;
    int m_in = 0;
    bool m_met = false;
};

// More key frames at once than the budget could hold the rows of: eight
// threads' budget is 8 x C, and the reference and the reading need more
// than C of it beside them.
TEST(MakeKeyFrames, AsManyAsTheThreadsAreCompressedAtOnce) {
    TempDir dir;
    const uint32_t keyEvery = 2;
    maketest::Project p(dir, 640, 360, 24, keyEvery);
    maketest::NoServices s;
    const std::string one = dir.file("one.vlm"), vlm = dir.file("show.vlm");
    ASSERT_EQ(OutputFileMaker(p.input(one, 1), s).make(), OutputFileMaker::MAKE_OK);
    for (const int threads : {2, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        KeyGate maker(p.input(vlm, threads), s, keyEvery, threads);
        ASSERT_EQ(maker.make(), OutputFileMaker::MAKE_OK) << maker.error();
        EXPECT_TRUE(maker.met()) << "the key frames were not compressed side by side";
        EXPECT_EQ(maker.figures().keysAtOnce, size_t(threads));
        EXPECT_TRUE(readFile(vlm) == readFile(one));
    }
}

} // namespace
