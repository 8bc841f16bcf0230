// A make that finds no memory, or cannot start a thread, ends as a failed
// make: its result and cause returned, every thread it started joined, its
// scratch removed and the earlier output file untouched. Each make runs in a
// child process, so that an exception let out ends the child, not the tests.
#include "MakeTestProject.h"
#include "store/OutputFileMaker.h"
#include "store/ScratchFile.h"
#include "support/OutOfMemoryTests.h"
#include "support/ProcessFigures.h"
#include "support/ProcessRunner.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <functional>
#include <new>
#include <pthread.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

using namespace testsupport;

namespace {

constexpr int W = 1280, H = 720;
constexpr uint32_t FRAMES = 16;

using maketest::NoServices;

// Key frames every fourth, half-screen bands between.
struct Project : maketest::Project {
    explicit Project(const TempDir& dir) : maketest::Project(dir, W, H, FRAMES, 4) {}
};

// The threads of this process.
// The process's threads once those joined have gone: a joined thread's task
// may still be listed for a moment while the kernel releases it (seen under
// load). One that never ends stays listed, and is counted after two seconds.
int threadCount() {
    waitUntil([] { return threadsListed() <= 1; }, 2000, 10);
    return threadsListed();
}

// What a child that made the file said, and how it ended.
struct ChildMake {
    bool exited = false; // by its own exit, not by a signal (an abort)
    int code = -1;
    int threadsAfter = -1; // the child's threads once make() returned
    std::string error;
};

// Runs `make` in a child whose address space may grow by `room` bytes beyond
// what it holds at the fork (no limit for 0). The child ends here whatever
// happens: an exception that escapes the make ends it with 3, said as its
// error, and never returns into the test program.
ChildMake makeInChild(const TempDir& t, size_t room,
                      const std::function<OutputFileMaker::Result(std::string&)>& make) {
    const std::string said = t.file("said.txt");
    const size_t limit = addressSpace() + room;
    const pid_t pid = fork();
    if (pid == 0) {
        const auto say = [&](int code, const std::string& error) {
            if (std::FILE* f = std::fopen(said.c_str(), "w")) {
                std::fprintf(f, "%d %d\n%s", code, threadCount(), error.c_str());
                std::fclose(f);
            }
        };
        try {
            if (room > 0) {
                rlimit lim{};
                lim.rlim_cur = lim.rlim_max = limit;
                setrlimit(RLIMIT_AS, &lim);
            }
            std::string error;
            const int code = make(error);
            say(code, error);
        } catch (const std::exception& e) {
            say(-1, std::string("an exception escaped the make: ") + e.what());
            _exit(3);
        } catch (...) {
            say(-1, "an exception escaped the make");
            _exit(3);
        }
        _exit(0);
    }
    ChildMake c;
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return c;
    c.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const std::string text = fileExists(said) ? readFile(said) : std::string();
    std::remove(said.c_str());
    const size_t eol = text.find('\n');
    if (eol != std::string::npos) {
        std::sscanf(text.c_str(), "%d %d", &c.code, &c.threadsAfter);
        c.error = text.substr(eol + 1);
    }
    return c;
}

#if VELMORA_OUT_OF_MEMORY_TESTS
// New threads' stacks of `n` bytes, larger than any the process keeps from
// threads that ended, so that each is mapped afresh.
bool setThreadStacks(size_t n) {
    pthread_attr_t a;
    if (pthread_attr_init(&a) != 0)
        return false;
    const bool set = pthread_attr_setstacksize(&a, n) == 0 && pthread_setattr_default_np(&a) == 0;
    pthread_attr_destroy(&a);
    return set;
}

constexpr size_t MB = size_t(1) << 20;

// A make under a growing address-space limit, with one thread and with
// several: each ends either made, the same bytes as without a limit, or
// failed for want of memory or a thread, with its cause, its threads joined,
// its scratch gone and the earlier file kept; never by an abort.
TEST(MakeWithoutMemory, EndsAsAFailedMakeAtEveryLimit) {
    TempDir dir;
    Project p(dir);
    const std::string vlm = dir.file("show.vlm");
    NoServices s;
    ASSERT_EQ(OutputFileMaker(p.input(vlm, 3), s).make(), OutputFileMaker::MAKE_OK);
    const std::string whole = readFile(vlm);
    const std::string scratch = ScratchFile(vlm).path();
    int failed = 0, made = 0;
    for (const int threads : {1, 3})
        for (const size_t room :
             {1 * MB, 3 * MB, 6 * MB, 10 * MB, 16 * MB, 24 * MB, 40 * MB, 64 * MB, 512 * MB}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(room / MB) + " MB");
            writeFile(vlm, "an earlier output file");
            const ChildMake c = makeInChild(dir, room, [&](std::string& error) {
                OutputFileMaker maker(p.input(vlm, threads), s);
                const OutputFileMaker::Result r = maker.make();
                error = maker.error();
                return r;
            });
            ASSERT_TRUE(c.exited) << "the make ended its process"
                                  << "\n"
                                  << c.error;
            EXPECT_EQ(c.threadsAfter, 1) << "every thread of the make joined";
            EXPECT_FALSE(fileExists(scratch));
            if (c.code == OutputFileMaker::MAKE_OK) {
                ++made;
                EXPECT_TRUE(readFile(vlm) == whole);
                continue;
            }
            ++failed;
            EXPECT_EQ(c.code, OutputFileMaker::MAKE_NO_MEMORY) << c.error;
            EXPECT_TRUE(c.error.find("not enough memory to make " + vlm) == 0 ||
                        c.error.find("cannot start a thread for the make: ") == 0)
                << c.error;
            EXPECT_EQ(readFile(vlm), "an earlier output file");
        }
    EXPECT_GT(failed, 0) << "no limit was tight enough";
    EXPECT_GT(made, 0) << "no limit was loose enough";
}

// Room for the workers' state (zlib's and their rooms, 2.6 MB) and one
// worker's stack, not the next: the make says it could not start its thread.
TEST(MakeWithoutMemory, AThreadThatCannotStartFailsTheMake) {
    TempDir dir;
    Project p(dir);
    const std::string vlm = dir.file("show.vlm");
    writeFile(vlm, "an earlier output file");
    NoServices s;
    const size_t stack = 64 * MB;
    const ChildMake c = makeInChild(dir, stack + stack / 2, [&](std::string& error) {
        if (!setThreadStacks(stack))
            return OutputFileMaker::MAKE_OK;
        OutputFileMaker maker(p.input(vlm, 4), s);
        const OutputFileMaker::Result r = maker.make();
        error = maker.error();
        return r;
    });
    ASSERT_TRUE(c.exited) << "the make ended its process"
                          << "\n"
                          << c.error;
    EXPECT_EQ(c.code, OutputFileMaker::MAKE_NO_MEMORY);
    EXPECT_EQ(c.error.rfind("cannot start a thread for the make: ", 0), 0u) << c.error;
    EXPECT_EQ(c.threadsAfter, 1);
    EXPECT_FALSE(fileExists(ScratchFile(vlm).path()));
    EXPECT_EQ(readFile(vlm), "an earlier output file");
}
#endif

// Throws from one frame's compression, on a worker or on the calling thread.
class ThrowingMaker : public OutputFileMaker {
  public:
    ThrowingMaker(MakeInput in, MakeServices& s, std::function<void()> toThrow)
        : OutputFileMaker(std::move(in), s), m_throw(std::move(toThrow)) {}

  protected:
    bool compressFrame(uint32_t frame, Deflater& d, DeflateInput& in, DeflateOutput& out,
                       size_t& written) override {
        if (frame == 9)
            m_throw();
        return OutputFileMaker::compressFrame(frame, d, in, out, written);
    }

  private:
    std::function<void()> m_throw;
};

struct ThrowCase {
    const char* name;
    std::function<void()> toThrow;
    OutputFileMaker::Result result;
    const char* error; // how the cause begins
};

void PrintTo(const ThrowCase& c, std::ostream* os) {
    *os << c.name;
}

class MakeWorkerThrows : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(MakeWorkerThrows, TheFrameFailsTheMake) {
    const ThrowCase& tc = GetParam();
    TempDir dir;
    Project p(dir);
    const std::string vlm = dir.file("show.vlm");
    NoServices s;
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        writeFile(vlm, "an earlier output file");
        const ChildMake c = makeInChild(dir, 0, [&](std::string& error) {
            ThrowingMaker maker(p.input(vlm, threads), s, tc.toThrow);
            const OutputFileMaker::Result r = maker.make();
            error = maker.error();
            return r;
        });
        ASSERT_TRUE(c.exited) << "the exception ended the process"
                              << "\n"
                              << c.error;
        EXPECT_EQ(c.code, tc.result);
        EXPECT_EQ(c.error.rfind(tc.error, 0), 0u) << c.error;
        EXPECT_EQ(c.threadsAfter, 1);
        EXPECT_FALSE(fileExists(ScratchFile(vlm).path()));
        EXPECT_EQ(readFile(vlm), "an earlier output file");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Exceptions, MakeWorkerThrows,
    ::testing::Values(ThrowCase{"NoMemory", [] { throw std::bad_alloc(); }, OutputFileMaker::MAKE_NO_MEMORY,
                                "not enough memory to make "},
                      ThrowCase{"NoThread",
                                [] {
                                    throw std::system_error(
                                        std::make_error_code(std::errc::resource_unavailable_try_again));
                                },
                                OutputFileMaker::MAKE_NO_MEMORY, "not enough memory to make "},
                      ThrowCase{"Other", [] { throw std::runtime_error("odd"); },
                                OutputFileMaker::MAKE_WRITE_FAILED, "make: a frame cannot be compressed"}),
    [](const ::testing::TestParamInfo<ThrowCase>& i) { return std::string(i.param.name); });

} // namespace
