#include "store/MakeBuffers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr size_t KEY_1080 = 6220810; // a 1920x1080 key chunk of 3-byte pixels

// The budget is (T + 2) x C / 2 + 3 x C, with chunks of less than
// MIN_BUFFER counted as MIN_BUFFER in flight.
TEST(MakeBuffers, BudgetIsTheStatedBytesInFlight) {
    struct Case {
        int threads;
        size_t chunk;
        size_t budget;
    };
    for (const Case c :
         {Case{1, KEY_1080, 27993645}, Case{3, KEY_1080, 34214455}, Case{4, KEY_1080, 37324860},
          Case{8, KEY_1080, 49766480}, Case{0, KEY_1080, 27993645}, Case{1, 1000, 101304}}) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, chunk " << c.chunk);
        EXPECT_EQ(MakeBuffers::budgetOf(c.threads, c.chunk), c.budget);
    }
}

// Buffers are taken within the budget until it is spent by buffers in use;
// only a take that must not wait passes it. The pool never holds more than
// it states, spare buffers included.
TEST(MakeBuffers, HoldsNoMoreThanTheBudget) {
    struct Case {
        int threads;
        size_t chunk, need;
    };
    for (const Case c : {Case{1, KEY_1080, KEY_1080}, Case{8, KEY_1080, KEY_1080}, Case{4, KEY_1080, 700000},
                         Case{2, 1000, 1000}, Case{8, KEY_1080, 3 * KEY_1080}}) {
        SCOPED_TRACE(testing::Message()
                     << c.threads << " threads, chunk " << c.chunk << ", taking " << c.need);
        MakeBuffers pool(MakeBuffers::budgetOf(c.threads, c.chunk));
        const size_t each = MakeBuffers::classOf(c.need);
        ASSERT_GE(each, c.need);
        std::vector<ByteBuffer> taken;
        for (;;) {
            ByteBuffer b;
            if (!pool.take(c.need, b))
                break;
            ASSERT_GE(b.capacity(), c.need);
            taken.push_back(std::move(b));
            ASSERT_LE(pool.held(), pool.budget());
        }
        EXPECT_EQ(taken.size(), pool.budget() / each);
        EXPECT_EQ(pool.held(), taken.size() * each);
        // One that must not wait passes the budget; then the pool is over it
        // until that buffer is given back and freed.
        ByteBuffer extra;
        ASSERT_TRUE(pool.take(c.need, extra, true));
        EXPECT_GT(pool.held(), pool.budget());
        EXPECT_FALSE(pool.withinBudget());
        pool.giveBack(extra);
        EXPECT_TRUE(pool.withinBudget());
        EXPECT_LE(pool.held(), pool.budget());
        // A buffer given back is taken again, not made anew.
        const size_t made = pool.made();
        pool.giveBack(taken.back());
        taken.pop_back();
        ByteBuffer again;
        ASSERT_TRUE(pool.take(c.need, again));
        EXPECT_EQ(pool.made(), made);
        EXPECT_LE(pool.held(), pool.budget());
    }
}

// What a take finds among the spare buffers: one of its size class or up to
// twice it is reused (its memory stays mapped and touched), a smaller or a
// much larger one is not; spare buffers are freed, the smallest first, only
// when a new one would pass the budget.
TEST(MakeBuffers, ReusesSpareBuffersOfItsClass) {
    struct Case {
        const char* name;
        std::vector<size_t> spare;
        size_t budget, need;
        bool reused;
        size_t spareAfter; // bytes of spare buffers after the take
        bool always = false;
    };
    const size_t M = 1 << 20;
    const Case cases[] = {
        {"the same size", {KEY_1080}, 64 * M, KEY_1080, true, 0},
        {"a little larger, same class", {KEY_1080}, 64 * M, KEY_1080 + 20000, true, 0},
        {"a band after a key frame", {KEY_1080}, 64 * M, 4 * M, true, 0},
        {"a small chunk leaves a large buffer",
         {KEY_1080},
         64 * M,
         100000,
         false,
         MakeBuffers::classOf(KEY_1080)},
        {"at the budget a larger one is reused", {KEY_1080}, 6 * M + 100000, 100000, true, 0},
        {"a take that must not wait frees a larger one instead",
         {KEY_1080},
         6 * M + 100000,
         100000,
         false,
         0,
         true},
        {"too small to reuse", {2 * M}, 64 * M, 3 * M, false, 2 * M},
        {"the best fit of several", {8 * M, 3 * M, M}, 64 * M, 2900000, true, 9 * M},
        {"small ones freed to make room", {M, 2 * M}, 7 * M, 6 * M, false, 0},
        {"only as many freed as needed", {M, 2 * M}, 8 * M, 6 * M, false, 2 * M},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBuffers pool(c.budget);
        std::vector<const uint8_t*> spareData;
        for (size_t s : c.spare) {
            ByteBuffer b;
            ASSERT_TRUE(pool.take(s, b));
            spareData.push_back(b.data());
            pool.giveBack(b);
        }
        const size_t made = pool.made();
        ByteBuffer b;
        ASSERT_TRUE(pool.take(c.need, b, c.always));
        EXPECT_GE(b.capacity(), c.need);
        EXPECT_EQ(pool.made() == made, c.reused);
        bool old = false;
        for (const uint8_t* p : spareData)
            old = old || p == b.data();
        if (c.reused) {
            EXPECT_TRUE(old);
        }
        EXPECT_EQ(pool.spare(), c.spareAfter);
        EXPECT_LE(pool.held(), c.budget);
    }
}

// Sizes round up to the next eighth of their power of two, from 64 KiB on.
TEST(MakeBuffers, SizeClasses) {
    const size_t K = 1024;
    struct Case {
        size_t need, cls;
    };
    for (const Case c : {Case{0, 64 * K}, Case{1, 64 * K}, Case{64 * K, 64 * K}, Case{64 * K + 1, 72 * K},
                         Case{127 * K, 128 * K}, Case{128 * K, 128 * K}, Case{KEY_1080, 6 * 1024 * K},
                         Case{6 * 1024 * K + 1, 6656 * K}}) {
        SCOPED_TRACE(c.need);
        EXPECT_EQ(MakeBuffers::classOf(c.need), c.cls);
    }
}

} // namespace
