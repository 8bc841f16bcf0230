#include "store/Deflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

// The stream writes the bytes zlib's compress() writes, for any input and
// any number of uses of one stream.
TEST(Deflater, WritesWhatCompressWrites) {
    std::mt19937 gen(7);
    struct Case {
        const char* name;
        std::vector<uint8_t> in;
    };
    std::vector<Case> cases = {{"empty", {}}, {"one byte", {42}}};
    std::vector<uint8_t> noise(300000);
    for (auto& b : noise)
        b = uint8_t(gen());
    cases.push_back({"noise", noise});
    std::vector<uint8_t> rows(6220810);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = uint8_t((i / 5760) * 3 + (i % 5760 < 900 ? i % 7 : 0));
    cases.push_back({"a screen of rows", rows});
    std::vector<uint8_t> sparse(70000, 0);
    for (size_t i = 0; i < sparse.size(); i += 997)
        sparse[i] = uint8_t(gen());
    cases.push_back({"mostly zeros", sparse});

    Deflater d;
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            uLongf n = compressBound(uLong(c.in.size()));
            std::vector<uint8_t> expected(n);
            ASSERT_EQ(compress(expected.data(), &n, c.in.data(), uLong(c.in.size())), Z_OK);
            expected.resize(n);
            std::vector<uint8_t> out(Deflater::bound(c.in.size()));
            size_t written = 0;
            ASSERT_TRUE(d.compress(c.in.data(), c.in.size(), out.data(), out.size(), written));
            out.resize(written);
            EXPECT_EQ(out, expected);
        }
    // Too little room is refused.
    size_t written = 0;
    std::vector<uint8_t> small(10);
    EXPECT_FALSE(d.compress(noise.data(), noise.size(), small.data(), small.size(), written));
}

} // namespace
