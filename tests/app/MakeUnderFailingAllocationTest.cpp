// A make (Ctrl+M) that runs out of memory, through the real main window on a
// private X server: it ends in its made file or in its box, with the project
// and the output file as they were, the program answering afterwards; never
// in a signal.
// - the make's allocations fail through a preloaded allocator: the Nth, or
//   the Nth and every later one, of the make ("make", N picked below the
//   counts first makes report) or of its progress steps ("make-progress");
// - memory runs out for every thread as the make's last progress step
//   begins: the toolkit paints that step in the room the make held for it;
// - the running program's address space is limited to a little more than
//   it uses once the project is open, at a few sizes.
#include "AuthorSessionFixture.h"
#include "LargeProject.h"
#include "support/OutOfMemoryTests.h"
#include "support/ProcessFigures.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <unistd.h>

using namespace testsupport;

#if VELMORA_OUT_OF_MEMORY_TESTS

namespace {

constexpr int kFrames = 24;

// A project of whole-screen frames, made once per process.
const std::string& projectFile() {
    return fullScreenFileOnce("make-fails.vlm", kFrames, [](int n, std::vector<uint8_t>& screen) {
        for (size_t i = 0; i < screen.size(); ++i)
            screen[i] = uint8_t((i * 5 + size_t(n) * 29 + (i >> 11) * size_t(n)) >> 2);
    });
}

class MakeOutOfMemory : public AuthorSession {
  protected:
    void TearDown() override {
        endProgram();
        AuthorSession::TearDown();
    }
    // The program of this step; each start has one of its own.
    Process& p() { return *m_run; }
    // Ends the program when it still runs; it never ended by a signal.
    void endProgram() {
        if (!m_run)
            return;
        EXPECT_EQ(p().err().find("Fatal signal"), std::string::npos) << p().err();
        EXPECT_EQ(p().err().find("terminate called"), std::string::npos) << p().err();
        if (p().running()) {
            p().signal(SIGKILL);
            p().wait(5000);
        }
    }
    std::string vlm() const { return root.file("project.vlm"); }
    std::string dat() const { return root.file("project.dat"); }
    static std::string opened() { return "m_dwFrameCount == " + std::to_string(kFrames) + "\n"; }

    // Starts the program on a copy of the project, with `env` added, and
    // waits until the open has ended and the window takes keys again.
    void startOnProject(const std::map<std::string, std::string>& env) {
        ASSERT_FALSE(projectFile().empty()) << "the project could not be made";
        writeFile(vlm(), readFile(projectFile()));
        ProcessOptions o = options({vlm()});
        o.env["QT_LOGGING_RULES"] = "velmora.app.longwork.debug=true";
        for (const auto& [k, v] : env)
            o.env[k] = v;
        endProgram();
        m_run = std::make_unique<Process>();
        ASSERT_TRUE(p().start(velmoraBinary(), o));
        m_main = startedWindow();
        ASSERT_FALSE(m_main.empty()) << p().err();
        ASSERT_TRUE(p().waitForErr(opened(), 60000)) << p().err();
        ASSERT_TRUE(p().waitForErr("Input taken again", 30000)) << p().err();
        ASSERT_TRUE(waitUntil([&] { return fileExists(dat()); }, 10000));
    }

    enum class Ending { Made, Box, Neither };

    // Ctrl+M, then the make's end: its made file, or its box (answered OK).
    // The project stays whole either way; the output file is touched only
    // when the make was whole.
    Ending makeOnce() {
        const auto before = std::filesystem::last_write_time(vlm());
        const size_t takenBefore = timesIn(p().err(), "Input taken again");
        focus(m_main);
        runCommand("xdotool key ctrl+m");
        std::string box;
        const auto made = [&] {
            return std::filesystem::last_write_time(vlm()) != before &&
                   !fileExists(ScratchFile::pathFor(vlm())) &&
                   timesIn(p().err(), "Input taken again") > takenBefore;
        };
        waitUntil([&] { return !p().running() || made() || !(box = shownWindow("Velmora 1.0", 0)).empty(); },
                  60000);
        if (!p().running()) {
            const auto status = p().wait(1000);
            ADD_FAILURE() << "the program ended, status " << (status ? *status : -1) << "\n" << p().err();
            return Ending::Neither;
        }
        if (box.empty())
            return made() ? Ending::Made : Ending::Neither;
        EXPECT_EQ(std::filesystem::last_write_time(vlm()), before) << "a failed make touched the output file";
        EXPECT_FALSE(fileExists(ScratchFile::pathFor(vlm()))) << "the scratch stays";
        EXPECT_EQ(framesInWorkingFileHeader(dat()), kFrames) << "the project is not kept";
        // No memory, or no memory for a thread of the make.
        EXPECT_TRUE(p().err().find("make: no memory") != std::string::npos ||
                    p().err().find("make: a thread cannot be started") != std::string::npos)
            << p().err();
        focus(box);
        runCommand("xdotool key Return");
        EXPECT_TRUE(waitUntil([&] { return shownWindow("Velmora 1.0", 0).empty(); }, 10000));
        EXPECT_TRUE(waitUntil([&] { return timesIn(p().err(), "Input taken again") > takenBefore; }, 10000))
            << p().err();
        return Ending::Box;
    }

    std::unique_ptr<Process> m_run;
    std::string m_main;
};

// ---- The preloaded allocator -------------------------------------------------

struct SeamCase {
    const char* name;
    const char* phase;
    // N as a share of the make's counted allocations (0: the first one).
    double share;
    bool onwards;
    // Memory runs out at this end of the phase instead (0: N fails).
    int runOutAtEnd = 0;
};

std::ostream& operator<<(std::ostream& os, const SeamCase& c) {
    return os << c.name;
}

class MakeWithFailingAllocation : public MakeOutOfMemory, public ::testing::WithParamInterface<SeamCase> {
  protected:
    static long s_counted;
    std::map<std::string, std::string> seam(const std::string& want) const {
        return {{"LD_PRELOAD", FAILING_ALLOCATION_LIB}, {"VELMORA_FAIL_ALLOCATION", want}};
    }
    // How many allocations a first make, in which nothing fails, reports at
    // its last stretch. Its first stretch alone (up to the first progress
    // step) is no measure: how much of the work falls before that step
    // depends on the workers' speed.
    long countOnce() {
        startOnProject(seam("make:2000000000"));
        if (HasFatalFailure())
            return -1;
        EXPECT_EQ(makeOnce(), Ending::Made) << p().err();
        const std::string err = p().err();
        const std::regex line("velmora-test: make made ([0-9]+) allocations");
        long count = -1;
        for (auto m = std::sregex_iterator(err.begin(), err.end(), line); m != std::sregex_iterator(); ++m)
            count = std::stol((*m)[1]);
        quit(p(), m_main);
        endProgram();
        unlink(dat().c_str());
        return count;
    }
    // How many allocations a make takes on this machine at least: the count
    // covers every thread, and the workers' pace moves it from one make to
    // the next, so the lower of two makes' counts, less a margin.
    long counted() {
        if (s_counted > 0)
            return s_counted;
        const long first = countOnce();
        if (first <= 0 || HasFatalFailure())
            return -1;
        const long second = countOnce();
        if (second <= 0 || HasFatalFailure())
            return -1;
        s_counted = long(double(std::min(first, second)) * 0.85);
        return s_counted;
    }
};

long MakeWithFailingAllocation::s_counted = -1;

TEST_P(MakeWithFailingAllocation, EndsInItsFileOrItsBoxAndTheProgramGoesOn) {
    const SeamCase& c = GetParam();
    long n = 1;
    if (c.share > 0) {
        const long count = counted();
        ASSERT_GT(count, 10) << "a make reported no count of its allocations\n" << p().err();
        n = std::max(1L, long(double(count) * c.share));
    }
    const std::string want = std::string(c.phase) + ":" +
                             (c.runOutAtEnd > 0 ? "end" + std::to_string(c.runOutAtEnd)
                                                : std::to_string(n) + (c.onwards ? "+" : ""));
    SCOPED_TRACE(want);
    ASSERT_NO_FATAL_FAILURE(startOnProject(seam(want)));
    const Ending first = makeOnce();
    ASSERT_NE(first, Ending::Neither) << "the make ended in neither its file nor its box\n" << p().err();
    if (c.runOutAtEnd > 0) {
        // Memory ran out where it was meant to; the paint had the room, and
        // the make went on once memory came back after it.
        EXPECT_NE(p().err().find("velmora-test: memory ran out at end " + std::to_string(c.runOutAtEnd)),
                  std::string::npos)
            << p().err();
        EXPECT_EQ(first, Ending::Made) << p().err();
    } else {
        // The allocation failed where it was meant to.
        EXPECT_NE(
            p().err().find("velmora-test: allocation " + std::to_string(n) + " of " + c.phase + " failed"),
            std::string::npos)
            << p().err();
        EXPECT_EQ(first, Ending::Box) << "an allocation failed and the make went on";
        // The program answers: the next make ends the same way.
        ASSERT_NE(makeOnce(), Ending::Neither) << p().err();
    }
    // Exit ends it.
    quit(p(), m_main);
    const auto status = p().wait(1);
    ASSERT_TRUE(status.has_value()) << "Exit did not end the program\n" << p().err();
    EXPECT_EQ(*status, 0) << p().err();
}

const SeamCase kSeamCases[] = {
    {"MakeFirst", "make", 0, false},
    {"MakeFirstOnwards", "make", 0, true},
    {"MakeQuarter", "make", 0.25, false},
    {"MakeHalf", "make", 0.5, false},
    {"MakeHalfOnwards", "make", 0.5, true},
    {"MakeThreeQuarters", "make", 0.75, false},
    {"MakeNearTheEnd", "make", 0.9, false},
    {"MakeNearTheEndOnwards", "make", 0.9, true},
    {"ProgressFirst", "make-progress", 0, false},
    {"ProgressFirstOnwards", "make-progress", 0, true},
    // The phase ends as each progress step begins: its last is the frames' last.
    {"NoMemoryAsTheLastProgressPaints", "make", 0, false, kFrames},
};

INSTANTIATE_TEST_SUITE_P(Rows, MakeWithFailingAllocation, ::testing::ValuesIn(kSeamCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- An address-space limit --------------------------------------------------

// The running program limited to a few sizes above what it uses once the
// project is open: each make ends in its file or in its box, and the last,
// with room, makes the file.
TEST_F(MakeOutOfMemory, UnderAnAddressSpaceLimitEndsInItsFileOrItsBox) {
    ASSERT_NO_FATAL_FAILURE(startOnProject({}));
    int boxes = 0;
    for (const long extraMb : {4, 24, 48, 96, 0}) {
        SCOPED_TRACE(std::to_string(extraMb) + " MiB above");
        const long kb = statusKb(p().pid(), "VmSize:");
        ASSERT_GT(kb, 0);
        // The soft limit alone: it is raised again afterwards.
        const std::string limit =
            (extraMb == 0 ? std::string("unlimited") : std::to_string((kb + extraMb * 1024) * 1024)) + ":";
        ASSERT_NE(
            runCommand("prlimit --pid " + std::to_string(p().pid()) + " --as=" + limit + " && echo limited")
                .find("limited"),
            std::string::npos);
        const Ending e = makeOnce();
        ASSERT_NE(e, Ending::Neither) << p().err();
        if (extraMb == 0) {
            EXPECT_EQ(e, Ending::Made) << p().err();
        }
        if (e == Ending::Box)
            ++boxes;
        else
            break; // the project is made: the program holds no project any more
    }
    EXPECT_GT(boxes, 0) << "no limit ended the make in its box";
}

} // namespace

#endif
