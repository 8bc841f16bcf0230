// An author records a few frames, inserts a blank frame and records a sound
// clip on it, appends one (F5) and records another, then makes the output
// file (Ctrl+M): each clip is in the made file under its frame, in pieces
// that decode to what was recorded. The program runs as a child on a private
// X server, with its sound going to a private PulseAudio server.
#include "MadeClips.h"
#include "SoundSteps.h"
#include "store/DatRecords.h"
#include "store/RecordIO.h"
#include "store/VlmFile.h"

#include <numeric>
#include <regex>

using namespace testsupport;

namespace {

// A clip as the program stored it: its frame and its length in the sound
// working file.
struct StoredClip {
    uint32_t frame = 0;
    uint32_t headerOffset = 0;
    uint32_t length = 0;
};

// The n-th (from 1) clip the program traced as stored: its frame and where
// its header lies in the sound working file.
std::optional<StoredClip> tracedClip(const std::string& err, size_t n) {
    static const std::regex line("Edit info of frame (\\d+): audio header at (\\d+)");
    size_t seen = 0;
    for (auto it = std::sregex_iterator(err.begin(), err.end(), line); it != std::sregex_iterator(); ++it)
        if (++seen == n)
            return StoredClip{uint32_t(std::stoul((*it)[1])), uint32_t(std::stoul((*it)[2])), 0};
    return std::nullopt;
}

// The playback record of the frame in the made file's additional data.
std::optional<SPlayBackFrameInfo> madeRecord(const std::string& vlm, uint32_t frame) {
    VlmFile file;
    if (file.openToRead(vlm) != 0)
        return std::nullopt;
    std::vector<uint8_t> block(file.getAdditionalDataSize());
    uint32_t got = 0;
    const size_t at = 60 + size_t(frame) * SPlayBackFrameInfo::SIZE;
    if (file.vlmAdditionalDataRead(block.data(), block.size(), &got) != 0 ||
        at + SPlayBackFrameInfo::SIZE > block.size())
        return std::nullopt;
    return SPlayBackFrameInfo::fromBytes(block.data() + at);
}

class BlankFrameSound : public SoundAuthorSession, public ::testing::WithParamInterface<ScreenSpec> {
  protected:
    ScreenSpec screen() const override { return GetParam(); }
    std::string data(const std::string& name) const { return home() + "/zedaro/" + name; }

    // Keys (an xdotool line) that add a frame, pressed again while the
    // window is still settling until the working frame file holds one more.
    bool addsAFrame(const std::string& main, const std::string& keyLine) {
        const int before = framesOnDisk(workingFile()).count;
        for (int attempt = 0; attempt < 3; ++attempt) {
            focus(main);
            keys(keyLine);
            if (framesWritten(workingFile(), before + 1, 0, 5000))
                return true;
        }
        return false;
    }
    // Record > Sound > Record on the current frame until the recording holds
    // `bytes`, then Record > Sound > Stop: the n-th clip (from 1) of the run.
    // Call through ASSERT_NO_FATAL_FAILURE.
    void recordClip(Process& p, const std::string& main, size_t n, size_t bytes, StoredClip& clip) {
        ASSERT_TRUE(openMenu(main, "r")) << p.err();
        ASSERT_TRUE(keysOpenAMenu("key o")) << "Record > Sound is open";
        keys("key Return");
        ASSERT_TRUE(traced(p, "granted format", n)) << "the recording did not start\n" << p.err();
        ASSERT_TRUE(waitUntil([&] { return sizeOf(data("temp.snx")) >= bytes; }, 60000)) << p.err();
        ASSERT_TRUE(openMenu(main, "r")) << p.err();
        ASSERT_TRUE(keysOpenAMenu("key o")) << "Record > Sound is open";
        keys("key s");
        ASSERT_TRUE(traced(p, "Edit info of frame", n)) << "the clip was not stored\n" << p.err();
        ASSERT_TRUE(traced(p, "Sound transfer ended", n)) << p.err();
        const auto stored = tracedClip(p.err(), n);
        ASSERT_TRUE(stored.has_value()) << p.err();
        clip = *stored;
    }
};

TEST_P(BlankFrameSound, ClipsOnAnInsertedAndAnAppendedFrameAreMadeUnderTheirFrames) {
    PulseServer server(PulseFormat{"s16le", 8000, 1});
    ASSERT_TRUE(server.running());
    Process p;
    ASSERT_TRUE(startAndRecord(p, server)) << p.err();
    ASSERT_TRUE(framesWritten(workingFile(), 3)) << p.err();
    keys("keydown alt key x keyup alt");
    ASSERT_TRUE(p.waitForErr("m_dwFrameCount == ", 10000)) << p.err();
    std::string main = mainWindow();

    // Insert Frame (F6) at the current frame and a clip on the new frame;
    // Append Frame (F5) and a clip on that one: the recording runs until it
    // holds 1.5 s of 16-bit samples at 8000 Hz.
    StoredClip inserted, appended;
    ASSERT_TRUE(addsAFrame(main, "key F6")) << p.err();
    ASSERT_NO_FATAL_FAILURE(recordClip(p, main, 1, 24000, inserted));
    ASSERT_TRUE(addsAFrame(main, "key F5")) << p.err();
    ASSERT_NO_FATAL_FAILURE(recordClip(p, main, 2, 24000, appended));
    ASSERT_NE(inserted.frame, appended.frame);
    // Their lengths as the sound working file keeps them.
    const std::string sound = readFile(data("Sound.dat"));
    for (StoredClip* c : {&inserted, &appended}) {
        ASSERT_LE(size_t(c->headerOffset) + 28, sound.size());
        c->length = rec::readLe32(reinterpret_cast<const uint8_t*>(sound.data()) + c->headerOffset + 4);
        EXPECT_GE(c->length, 4096u);
    }

    const std::string vlm = make(main);
    ASSERT_FALSE(vlm.empty()) << p.err();
    {
        VlmFile file;
        ASSERT_EQ(file.openToRead(vlm), 0);
        EXPECT_TRUE(file.header().flags & vlm::HF_AUDIO);
    }
    struct Expected {
        const char* name;
        const StoredClip& clip;
        uint8_t flag;
    };
    for (const Expected& e :
         {Expected{"inserted", inserted, PBF_INSERTED}, Expected{"appended", appended, PBF_APPENDED}}) {
        SCOPED_TRACE(std::string(e.name) + " frame " + std::to_string(e.clip.frame));
        const auto record = madeRecord(vlm, e.clip.frame);
        ASSERT_TRUE(record.has_value());
        EXPECT_TRUE(record->frameFlags & e.flag) << "a blank frame";
        EXPECT_TRUE(record->frameFlags & PBF_AUDIO_RECORDED);
        EXPECT_EQ(record->audioSize, e.clip.length);
        const auto made = madeClip(vlm, e.clip.frame);
        ASSERT_TRUE(made.has_value()) << "no audio under the frame";
        ASSERT_FALSE(made->pieces.empty());
        for (size_t k = 0; k + 1 < made->pieces.size(); ++k)
            EXPECT_EQ(made->pieces[k], 88200u) << "piece " << k;
        EXPECT_LE(made->pieces.back(), 88200u);
        EXPECT_EQ(std::accumulate(made->pieces.begin(), made->pieces.end(), uint64_t(0)), e.clip.length);
        EXPECT_EQ(made->samples.size() * 2, e.clip.length) << "the decoded length of what was recorded";
        EXPECT_NEAR(frequencyOf(made->samples, 8000, 400), 440, 10);
    }
    quit(p, main);
}

INSTANTIATE_TEST_SUITE_P(Screens, BlankFrameSound,
                         ::testing::Values(ScreenSpec{1024, 768, 24, {}}, ScreenSpec{1280, 1024, 24, {}}),
                         screenName);

} // namespace
