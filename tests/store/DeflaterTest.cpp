#include "store/Deflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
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

// Pieces of the input as the test cuts them.
class CutInput : public DeflateInput {
  public:
    CutInput(const std::vector<uint8_t>& in, std::vector<size_t> cuts) : m_in(in), m_cuts(std::move(cuts)) {}
    const uint8_t* next(size_t& length) override {
        if (m_at >= m_in.size())
            return nullptr;
        const size_t cut = m_cuts[m_piece++ % m_cuts.size()];
        length = std::min(cut, m_in.size() - m_at);
        const uint8_t* p = m_in.data() + m_at;
        m_at += length;
        return p;
    }

  private:
    const std::vector<uint8_t>& m_in;
    std::vector<size_t> m_cuts;
    size_t m_at = 0, m_piece = 0;
};

// Rooms of the sizes the test gives, each a buffer of its own.
class CutOutput : public DeflateOutput {
  public:
    explicit CutOutput(std::vector<size_t> sizes) : m_sizes(std::move(sizes)) {}
    bool more(uint8_t*& room, size_t& size) override {
        if (!m_rooms.empty())
            m_used.push_back(m_rooms.back().size());
        m_rooms.emplace_back(m_sizes[m_rooms.size() % m_sizes.size()]);
        room = m_rooms.back().data();
        size = m_rooms.back().size();
        return true;
    }
    void end(size_t unused) override {
        if (!m_rooms.empty())
            m_used.push_back(m_rooms.back().size() - unused);
    }
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> all;
        for (size_t k = 0; k < m_used.size(); ++k)
            all.insert(all.end(), m_rooms[k].begin(), m_rooms[k].begin() + long(m_used[k]));
        return all;
    }

  private:
    std::vector<size_t> m_sizes, m_used;
    std::vector<std::vector<uint8_t>> m_rooms;
};

// However the input is cut into pieces and the output into rooms, the
// stream writes the bytes of zlib's compress(): a screen's rows cut a byte
// at a time, at odd sizes, across the ten-byte trailer, and into one-byte rooms.
TEST(Deflater, StreamedWritesWhatCompressWrites) {
    std::mt19937 gen(11);
    std::vector<uint8_t> rows(1920 * 3 * 120 + 10);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = uint8_t((i / 5760) * 7 + (i % 5760 < 1200 ? gen() % 5 : 0));
    std::vector<uint8_t> noise(200000);
    for (auto& b : noise)
        b = uint8_t(gen());
    struct Case {
        const char* name;
        const std::vector<uint8_t>* in;
        std::vector<size_t> cuts, rooms;
    };
    const std::vector<uint8_t> empty, one{42};
    const Case cases[] = {
        {"whole, one room", &rows, {rows.size()}, {compressBound(uLong(rows.size()))}},
        {"a byte at a time", &rows, {1}, {65536}},
        {"odd pieces", &rows, {4093, 1, 77777, 3}, {1000, 7}},
        {"rows then the trailer apart", &rows, {rows.size() - 10, 3, 7}, {256 * 1024}},
        {"one-byte rooms", &rows, {65536}, {1}},
        {"noise in odd pieces and rooms", &noise, {999, 12345}, {4097, 1, 300}},
        {"empty", &empty, {1}, {1}},
        {"one byte", &one, {1}, {2}},
    };
    Deflater d;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t>& in = *c.in;
        uLongf n = compressBound(uLong(in.size()));
        std::vector<uint8_t> expected(n);
        ASSERT_EQ(compress(expected.data(), &n, in.data(), uLong(in.size())), Z_OK);
        expected.resize(n);
        CutInput input(in, c.cuts);
        CutOutput output(c.rooms);
        size_t written = 0;
        ASSERT_TRUE(d.compress(input, output, written));
        EXPECT_EQ(written, expected.size());
        EXPECT_TRUE(output.bytes() == expected);
    }
}

// A room that cannot be had fails the compression.
TEST(Deflater, StreamedFailsWithoutRoom) {
    struct NoRoom : DeflateOutput {
        bool more(uint8_t*&, size_t&) override { return false; }
        void end(size_t) override {}
    } out;
    std::vector<uint8_t> in(1000, 1);
    CutInput input(in, {100});
    Deflater d;
    size_t written = 0;
    EXPECT_FALSE(d.compress(input, out, written));
}

} // namespace
