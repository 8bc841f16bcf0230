// The program under an allocator of another maker, preloaded in place of the
// C library's: one with a heap of its own, which aborts on a block it did not
// make. Every block of the run, the libraries' constructors' among them, is
// made and freed by one allocator: a start, a frame (F5), a make and Exit
// end with status 0 and a whole made file.
#include "AuthorSessionFixture.h"
#include "MadeFileFrames.h"
#include "support/OutOfMemoryTests.h"

using namespace testsupport;

namespace {

#if VELMORA_OUT_OF_MEMORY_TESTS

class AnotherAllocator : public AuthorSession {};

TEST_F(AnotherAllocator, RunsThroughAFrameAMakeAndExit) {
    programEnv["LD_PRELOAD"] = HEAP_OF_ITS_OWN_LIB;
    Process p;
    std::string main;
    Rect canvas;
    ASSERT_TRUE(startWithAFrame(p, main, canvas)) << p.err();
    const std::string vlm = make(main);
    ASSERT_FALSE(vlm.empty()) << p.err();
    EXPECT_EQ(framesOfOutputFile(vlm), 1);
    quit(p, main);
    const std::optional<int> status = p.wait(1000);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << "128 + 6: the heap was given a block it did not make\n" << p.err();
    EXPECT_EQ(p.err().find("velmora-test: a block the heap did not make"), std::string::npos) << p.err();
    EXPECT_EQ(p.err().find("Fatal signal"), std::string::npos) << p.err();
}

#endif

} // namespace
