#include "store/MakeBuffers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr size_t KEY_1080 = 6220810; // a 1920x1080 key chunk of 3-byte pixels

// The budget is (T + 2) x C / 2 + 3 x C, with chunks of less than
// MIN_BUFFER counted as MIN_BUFFER in flight; the key frames' room beside it
// T x C / 2, none with one thread.
TEST(MakeBuffers, BudgetIsTheStatedBytesInFlight) {
    struct Case {
        int threads;
        size_t chunk;
        size_t budget, keyRoom;
    };
    for (const Case c :
         {Case{1, KEY_1080, 27993645, 0}, Case{3, KEY_1080, 34214455, 9331215},
          Case{4, KEY_1080, 37324860, 12441620}, Case{8, KEY_1080, 49766480, 24883240},
          Case{0, KEY_1080, 27993645, 0}, Case{1, 1000, 101304, 0}, Case{2, 1000, 134072, 1000}}) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, chunk " << c.chunk);
        EXPECT_EQ(MakeBuffers::budgetOf(c.threads, c.chunk), c.budget);
        EXPECT_EQ(MakeBuffers::keyRoomOf(c.threads, c.chunk), c.keyRoom);
    }
}

// Buffers are taken within the budget until it is spent by buffers in use;
// only a take that must not wait passes it. The pool never holds more than
// it states.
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
        const size_t each = MakeBuffers::spanOf(c.need);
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
        EXPECT_EQ(pool.made(), 0u);
        // One that must not wait passes the budget, in fresh memory; then
        // the pool is over it until that buffer is given back.
        ByteBuffer extra;
        ASSERT_TRUE(pool.take(c.need, extra, true));
        EXPECT_EQ(pool.made(), 1u);
        EXPECT_GT(pool.held(), pool.budget());
        EXPECT_FALSE(pool.withinBudget());
        pool.giveBack(extra);
        EXPECT_TRUE(pool.withinBudget());
        EXPECT_LE(pool.held(), pool.budget());
        // Bytes given back are taken again, not made anew.
        const uint8_t* was = taken.back().data();
        pool.giveBack(taken.back());
        taken.pop_back();
        ByteBuffer again;
        ASSERT_TRUE(pool.take(c.need, again));
        EXPECT_EQ(again.data(), was);
        EXPECT_EQ(pool.made(), 1u);
        EXPECT_LE(pool.held(), pool.budget());
        EXPECT_LE(pool.touched(), pool.budget());
    }
}

// Where a take lands in the pool's stretch after buffers were given back: a
// large one at the start of the smallest free run that holds it, the lowest
// of those; a small one at the end of the highest run that holds it; runs
// given back side by side join. A take that finds no run of its size waits (false), or,
// when it must not wait, has fresh memory of its own.
TEST(MakeBuffers, TakesTheBestFreeRun) {
    const size_t M = 1 << 20;
    struct Case {
        const char* name;
        std::vector<size_t> sizes;    // taken one after the other from an empty pool
        std::vector<size_t> returned; // then these of them given back
        size_t need;
        bool always;
        long at; // where the take lands: the offset of the run, -1 for fresh memory, -2 for a wait
    };
    const Case cases[] = {
        {"into the one run given back", {2 * M, 2 * M, 2 * M}, {1}, 2 * M, false, long(2 * M)},
        {"the smaller of two runs that hold it", {3 * M, M, 2 * M, M}, {0, 2}, 2 * M, false, long(4 * M)},
        {"neighbours given back join", {M, M, M, M}, {1, 2}, 2 * M, false, long(M)},
        {"the rest of the stretch", {M}, {}, 2 * M, false, long(M)},
        {"a small one at the end of the highest run",
         {M, M, M},
         {0},
         64 * 1024,
         false,
         long(8 * M - 64 * 1024)},
        {"a small one in a run given back at the top",
         {M, M, 6 * M},
         {1},
         64 * 1024,
         false,
         long(2 * M - 64 * 1024)},
        {"no run of its size: waits", {3 * M, M, 3 * M, M}, {1, 3}, 2 * M, false, -2},
        {"no run of its size, must not wait: fresh", {3 * M, M, 3 * M, M}, {1, 3}, 2 * M, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBuffers pool(8 * M);
        std::vector<ByteBuffer> taken(c.sizes.size());
        for (size_t k = 0; k < c.sizes.size(); ++k)
            ASSERT_TRUE(pool.take(c.sizes[k], taken[k]));
        const uint8_t* base = taken[0].data();
        for (size_t k : c.returned)
            pool.giveBack(taken[k]);
        ByteBuffer b;
        const bool took = pool.take(c.need, b, c.always);
        EXPECT_EQ(took, c.at != -2);
        if (c.at >= 0) {
            EXPECT_EQ(b.data() - base, c.at);
        } else if (c.at == -1) {
            EXPECT_TRUE(b.data() < base || b.data() >= base + 8 * M);
            EXPECT_EQ(pool.made(), 1u);
        }
    }
}

// Key frames' compressed pieces go to a room of their own, lowest first, and
// leave the budget whole to the other buffers; those that find no room there
// come from the budget's stretch and count in it. With no room they count in
// the budget as any other buffer.
TEST(MakeBuffers, KeyPiecesHaveARoomOfTheirOwn) {
    const size_t M = 1 << 20;
    MakeBuffers pool(8 * M, 4 * M);
    std::vector<ByteBuffer> keys(4), others(8);
    for (ByteBuffer& b : keys)
        ASSERT_TRUE(pool.take(M, b, true, true));
    EXPECT_EQ(pool.keyHeld(), 4 * M);
    EXPECT_EQ(pool.held(), 0u);
    for (size_t k = 0; k < keys.size(); ++k)
        EXPECT_EQ(keys[k].data() - keys[0].data(), long(k * M)) << "lowest first";
    // The whole budget is still there for the reading.
    for (ByteBuffer& b : others)
        ASSERT_TRUE(pool.take(M, b));
    EXPECT_EQ(pool.held(), 8 * M);
    EXPECT_TRUE(pool.withinBudget());
    ByteBuffer one;
    EXPECT_FALSE(pool.take(M, one));
    // The room is full: a key piece passes the budget, in fresh memory here.
    ByteBuffer over;
    ASSERT_TRUE(pool.take(M, over, true, true));
    EXPECT_EQ(pool.keyHeld(), 4 * M);
    EXPECT_EQ(pool.held(), 9 * M);
    EXPECT_FALSE(pool.withinBudget());
    EXPECT_EQ(pool.made(), 1u);
    pool.giveBack(over);
    // A piece given back frees its room for the next, which lands lowest.
    const uint8_t* second = keys[1].data();
    pool.giveBack(keys[1]);
    pool.giveBack(keys[2]);
    EXPECT_EQ(pool.keyHeld(), 2 * M);
    ByteBuffer again;
    ASSERT_TRUE(pool.take(M / 2, again, true, true));
    EXPECT_EQ(again.data(), second);
    EXPECT_EQ(pool.held(), 8 * M);
    EXPECT_EQ(pool.touched(), 12 * M);

    // No room (one thread): key pieces count in the budget.
    MakeBuffers alone(8 * M, 0);
    std::vector<ByteBuffer> pieces(8);
    for (ByteBuffer& b : pieces)
        ASSERT_TRUE(alone.take(M, b, true, true));
    EXPECT_EQ(alone.held(), 8 * M);
    EXPECT_EQ(alone.keyHeld(), 0u);
    EXPECT_FALSE(alone.take(M, one));
}

// Sizes round up to 4 KiB steps.
TEST(MakeBuffers, Spans) {
    struct Case {
        size_t need, span;
    };
    for (const Case c :
         {Case{0, 4096}, Case{1, 4096}, Case{4096, 4096}, Case{4097, 8192}, Case{KEY_1080, 6221824}}) {
        SCOPED_TRACE(c.need);
        EXPECT_EQ(MakeBuffers::spanOf(c.need), c.span);
    }
}

} // namespace
