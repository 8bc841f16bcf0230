// An open of a file named on the command line that finds no memory, through
// the real program: the preloaded allocator fails the open's Nth allocation
// and every later one, and memory runs out for every thread as the failed
// open ends, so what follows has only what is given back after it. The box
// of the failed open is painted with its text, standard error says why, the
// box's Return closes it and the program goes on. N is the first allocation
// of the open, or the middle one of those an open that finds memory makes.
#include "AuthorSessionFixture.h"
#include "LargeProject.h"
#include "WindowsOfProcess.h"
#include "support/OutOfMemoryTests.h"

#include "ScreenPixels.h"

#include <map>
#include <regex>

using namespace testsupport;

namespace {

#if VELMORA_OUT_OF_MEMORY_TESTS

constexpr int kFrames = 24;

// A project of whole-screen frames, made once per process.
const std::string& projectFile() {
    return fullScreenFileOnce("open-fails.vlm", kFrames, [](int n, std::vector<uint8_t>& screen) {
        for (size_t i = 0; i < screen.size(); ++i)
            screen[i] = uint8_t((i * 3 + size_t(n) * 17 + (i >> 10) * size_t(n)) >> 2);
    });
}

// Whether the pixels show a painted window over a place of colour `under`:
// more than one colour, the most of them in one that is not `under`.
bool painted(const std::vector<unsigned long>& pixels, unsigned long under) {
    std::map<unsigned long, size_t> counts;
    for (unsigned long p : pixels)
        ++counts[p];
    if (counts.size() < 2)
        return false;
    auto most = counts.begin();
    for (auto c = counts.begin(); c != counts.end(); ++c)
        if (c->second > most->second)
            most = c;
    return most->first != under && most->second * 2 > pixels.size();
}

struct Case {
    const char* name;
    double share; // N as a share of an open's allocations (0: the first)
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

class OpenFailsForMemory : public OneProgramSession, public ::testing::WithParamInterface<Case> {
  protected:
    std::string vlm() const { return root.file("project.vlm"); }
    static std::string opened() { return "m_dwFrameCount == " + std::to_string(kFrames) + "\n"; }

    // Starts the program on a copy of the project, the allocator preloaded
    // with `want`.
    void startOnProject(const std::string& want) {
        ASSERT_FALSE(projectFile().empty()) << "the project could not be made";
        writeFile(vlm(), readFile(projectFile()));
        unlink(root.file("project.dat").c_str());
        ProcessOptions o = options({vlm()});
        o.env["LD_PRELOAD"] = FAILING_ALLOCATION_LIB;
        o.env["VELMORA_FAIL_ALLOCATION"] = want;
        endProgram();
        ASSERT_TRUE(m_p.start(velmoraBinary(), o));
    }
    // How many allocations an open that finds memory makes: its count at
    // the open's last end.
    long counted() {
        startOnProject("open:2000000000");
        if (HasFatalFailure() || !m_p.waitForErr(opened(), 60000))
            return -1;
        const std::string err = m_p.err();
        const std::regex line("velmora-test: open made ([0-9]+) allocations");
        long count = -1;
        for (auto m = std::sregex_iterator(err.begin(), err.end(), line); m != std::sregex_iterator(); ++m)
            count = std::stol((*m)[1]);
        endProgram();
        return count;
    }
};

TEST_P(OpenFailsForMemory, ItsBoxIsPaintedAndSaysWhy) {
    long n = 1;
    if (GetParam().share > 0) {
        const long count = counted();
        ASSERT_GT(count, 10) << "an open reported no count of its allocations\n" << m_p.err();
        n = std::max(1L, long(double(count) * GetParam().share));
    }
    const std::string want = "open:" + std::to_string(n) + "+end";
    SCOPED_TRACE(want);
    ASSERT_NO_FATAL_FAILURE(startOnProject(want));
    const std::string main = mainWindow();
    ASSERT_FALSE(main.empty()) << m_p.err();

    std::string box;
    ASSERT_TRUE(
        waitUntil([&] { return !m_p.running() || !(box = windowOf(m_p, "Velmora 1.0")).empty(); }, 60000))
        << "no box after the open\n"
        << m_p.err();
    ASSERT_TRUE(m_p.running()) << "the program ended\n" << m_p.err();
    // The open failed where it was meant to, and memory ran out after it.
    EXPECT_NE(m_p.err().find("velmora-test: allocation " + std::to_string(n) + " of open failed"),
              std::string::npos)
        << m_p.err();
    EXPECT_NE(m_p.err().find("velmora-test: memory ran out at an end of open"), std::string::npos)
        << m_p.err();
    EXPECT_NE(m_p.err().find("the file cannot be opened: VLM Memoer Error: " + vlm() + ": "),
              std::string::npos)
        << "standard error does not say why\n"
        << m_p.err();

    // The canvas under the box, where an unpainted box shows it.
    const std::optional<Rect> canvas = canvasShowing(main);
    ASSERT_TRUE(canvas.has_value());
    const std::vector<unsigned long> under = screenPixelsOf(Rect{canvas->x + 2, canvas->y + 2, 1, 1});
    ASSERT_EQ(under.size(), 1u);
    const std::optional<Rect> place = placeOf(box);
    ASSERT_TRUE(place.has_value());
    std::vector<unsigned long> pixels;
    EXPECT_TRUE(waitUntil([&] { return painted(pixels = screenPixelsOf(*place), under[0]); }, 20000))
        << "the box is not painted: " << pixels.size() << " pixels\n"
        << m_p.err();
    EXPECT_EQ(m_p.err().find("Fatal signal"), std::string::npos) << m_p.err();
    EXPECT_EQ(m_p.err().find("terminate called"), std::string::npos) << m_p.err();

    // Its Return closes it; the program goes on with its main window.
    bool closed = false;
    for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
        runCommand("xdotool windowfocus --sync " + box + " key Return 2>/dev/null");
        closed = waitUntil([&] { return windowOf(m_p, "Velmora 1.0").empty(); }, 5000);
    }
    EXPECT_TRUE(closed) << "Return left the box up\n" << m_p.err();
    EXPECT_TRUE(m_p.running()) << m_p.err();
    EXPECT_FALSE(windowOf(m_p, "Velmora 1.0 - .*").empty());
}

const Case kCases[] = {
    {"AtItsFirstAllocation", 0},
    {"HalfWay", 0.5},
};

INSTANTIATE_TEST_SUITE_P(Rows, OpenFailsForMemory, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

#endif

} // namespace
