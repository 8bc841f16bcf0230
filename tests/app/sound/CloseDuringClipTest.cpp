// Closing the window while a sound clip records: the close stops the clip
// and is held back until the recording has ended; then "Save Frames?" is
// asked once, and a second and third close while it is up are refused. The
// program ends only after the answer (Yes makes, No discards, Cancel keeps
// it running). The program's sound goes to a private PulseAudio server.
#include "SoundSteps.h"

#include "../LargeProject.h"

#include <cstring>

using namespace testsupport;

namespace {

enum class Answer { Yes, No, Cancel };

struct AnswerCase {
    const char* name;
    Answer answer;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class CloseDuringClip : public SoundAuthorSession, public ::testing::WithParamInterface<AnswerCase> {
  protected:
    void answer(const std::string& box, char key) {
        focus(box);
        keys(std::string("keydown alt key ") + key + " keyup alt");
    }
};

TEST_P(CloseDuringClip, AsksOnceAfterTheRecordingAndRefusesMoreCloses) {
    PulseServer server(PulseFormat{"s16le", 8000, 1});
    ASSERT_TRUE(server.running());
    Process p;
    ASSERT_TRUE(p.start(velmoraBinary(), soundOptions(server)));
    const std::string main = mainWindow();
    ASSERT_FALSE(main.empty()) << p.err();
    ASSERT_TRUE(appendFrameTraced(p, main)) << p.err();
    // Record > Sound > Record.
    ASSERT_TRUE(openMenu(main, "r")) << p.err();
    ASSERT_TRUE(keysOpenAMenu("key o")) << "Record > Sound is open";
    keys("key Return");
    ASSERT_TRUE(traced(p, "granted format", 1)) << "the recording did not start\n" << p.err();
    askWindowToClose(main);
    ASSERT_TRUE(traced(p, "Edit info of frame", 1)) << "the close did not stop the clip\n" << p.err();

    const std::string box = shownWindow("Velmora 1.0", 20000);
    ASSERT_FALSE(box.empty()) << "the held-back close did not ask\n" << p.err();
    askWindowToClose(main);
    askWindowToClose(main);
    // The closes reach the program before the answer's keys.
    const Answer a = GetParam().answer;
    answer(box, a == Answer::Yes ? 'y' : a == Answer::No ? 'n' : 'c');
    if (a == Answer::Cancel) {
        ASSERT_TRUE(waitUntil([&] { return shownWindow("Velmora 1.0", 0).empty(); }, 10000))
            << "Cancel left the box up\n"
            << p.err();
        ASSERT_TRUE(p.running()) << "a close at the box ended the program\n" << p.err();
        focus(main);
        keys("key ctrl+q");
        const std::string again = shownWindow("Velmora 1.0", 20000);
        ASSERT_FALSE(again.empty()) << "a close at the box ended the program\n" << p.err();
        answer(again, 'n');
    }
    const auto status = p.wait(60000);
    ASSERT_TRUE(status.has_value()) << "the program went on\n" << p.err();
    EXPECT_EQ(*status, 0) << p.err();
    EXPECT_FALSE(fileExists(workingFile())) << "the working frame file stays: the box was not answered";
    EXPECT_EQ(fileExists(home() + "/zedaro/Untitled.vlm"), a == Answer::Yes);
    EXPECT_EQ(timesIn(p.err(), "granted format"), 1u) << "one recording";
}

INSTANTIATE_TEST_SUITE_P(Table, CloseDuringClip,
                         ::testing::Values(AnswerCase{"Yes", Answer::Yes}, AnswerCase{"No", Answer::No},
                                           AnswerCase{"Cancel", Answer::Cancel}),
                         [](const ::testing::TestParamInfo<AnswerCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
