// Bit-exact agreement with libsndfile's G.723 24 kbit/s coder, a copy of the
// same public reference arithmetic. libsndfile writes it into AU files in
// blocks of 120 samples (45 bytes) packed least significant bit first,
// keeping the coder state across blocks, so for whole blocks its data section
// must equal our packed codes byte for byte.
//
// libsndfile's copy differs from the reference in one place: its
// floating-point product drops the rounding term 48. The coder keeps that
// term in its state, so these tests run our arithmetic with it set to 0 and
// so check every table, adaptation step, narrowing and the packing against
// the oracle; the term itself is pinned by G723Codec's known answers.
#include "media/G723Codec.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#ifdef VELMORA_HAVE_SNDFILE
#include <sndfile.h>
#endif

namespace {

#ifdef VELMORA_HAVE_SNDFILE

constexpr size_t BLOCK_SAMPLES = 120;

struct OracleResult {
    std::vector<uint8_t> codes;   // the AU data section
    std::vector<int16_t> decoded; // libsndfile reading its own codes back
};

uint32_t be32(const std::string& s, size_t off) {
    return uint32_t(uint8_t(s[off])) << 24 | uint32_t(uint8_t(s[off + 1])) << 16 |
           uint32_t(uint8_t(s[off + 2])) << 8 | uint32_t(uint8_t(s[off + 3]));
}

OracleResult oracle(const std::vector<int16_t>& samples) {
    testsupport::TempDir dir;
    const std::string path = dir.file("oracle.au");
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_AU | SF_FORMAT_G723_24;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    OracleResult r;
    if (!f)
        return r;
    EXPECT_EQ(sf_write_short(f, samples.data(), sf_count_t(samples.size())), sf_count_t(samples.size()));
    sf_close(f);

    std::string file = testsupport::readFile(path);
    EXPECT_GE(file.size(), 24u);
    if (file.size() < 24)
        return r;
    EXPECT_EQ(file.substr(0, 4), ".snd");
    size_t dataOffset = be32(file, 4);
    r.codes.assign(file.begin() + long(dataOffset), file.end());

    SF_INFO rinfo{};
    f = sf_open(path.c_str(), SFM_READ, &rinfo);
    EXPECT_NE(f, nullptr);
    if (!f)
        return r;
    r.decoded.resize(samples.size());
    sf_count_t got = sf_read_short(f, r.decoded.data(), sf_count_t(samples.size()));
    r.decoded.resize(size_t(std::max<sf_count_t>(got, 0)));
    sf_close(f);
    return r;
}

std::vector<uint8_t> leBytes(const std::vector<int16_t>& s) {
    std::vector<uint8_t> b(s.size() * 2);
    for (size_t i = 0; i < s.size(); ++i) {
        b[2 * i] = uint8_t(uint16_t(s[i]));
        b[2 * i + 1] = uint8_t(uint16_t(s[i]) >> 8);
    }
    return b;
}

struct Signal {
    const char* name;
    std::vector<int16_t> (*make)(size_t n);
};

std::vector<int16_t> makeSine(size_t n) {
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = int16_t(std::lround(12000 * std::sin(2 * M_PI * 440 * double(i) / 22050) +
                                   4000 * std::sin(2 * M_PI * 3100 * double(i) / 22050)));
    return s;
}
std::vector<int16_t> makeNoise(size_t n) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> d(-32768, 32767);
    std::vector<int16_t> s(n);
    for (auto& v : s)
        v = int16_t(d(rng));
    return s;
}
std::vector<int16_t> makeQuietNoise(size_t n) {
    std::mt19937 rng(99);
    std::normal_distribution<double> d(0, 300);
    std::vector<int16_t> s(n);
    for (auto& v : s)
        v = int16_t(std::lround(std::clamp(d(rng), -32768.0, 32767.0)));
    return s;
}
std::vector<int16_t> makeSilence(size_t n) {
    return std::vector<int16_t>(n, 0);
}
std::vector<int16_t> makeSquare(size_t n) {
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = (i / 5) % 2 ? 32767 : -32768;
    return s;
}
std::vector<int16_t> makeTone(size_t n) {
    // A steady pure tone drives the tone detector and the transition reset.
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = int16_t(std::lround(20000 * std::sin(2 * M_PI * 2000 * double(i) / 8000)));
    for (size_t i = n / 2; i < n; ++i)
        s[i] = int16_t(s[i] / 50);
    return s;
}

g723::g72x_state oracleState() {
    g723::g72x_state s;
    g723::g72x_init_state(&s);
    s.productRounding = 0;
    return s;
}

class G723Oracle : public ::testing::TestWithParam<Signal> {};

TEST_P(G723Oracle, CodesAndDecodedSamplesAgreeBitForBit) {
    const size_t n = BLOCK_SAMPLES * 200; // whole blocks, and whole groups of 8
    auto samples = GetParam().make(n);
    auto ref = oracle(samples);
    ASSERT_EQ(ref.codes.size(), n * 3 / 8);

    auto in = leBytes(samples);
    std::vector<uint8_t> ours(G723PackedLength(in.size()));
    size_t packed = g723::compress(in.data(), in.size(), ours.data(), oracleState());
    ASSERT_EQ(packed, ref.codes.size());
    for (size_t i = 0; i < ours.size(); ++i)
        ASSERT_EQ(ours[i], ref.codes[i]) << "first difference at byte " << i;

    std::vector<short> decoded(G723DecodedLength(ours.size()) / 2);
    size_t bytes = g723::decompress(ours.data(), packed, decoded.data(), oracleState());
    ASSERT_EQ(bytes, n * 2);
    ASSERT_EQ(ref.decoded.size(), n);
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(decoded[i], ref.decoded[i]) << "first difference at sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Signals, G723Oracle,
                         ::testing::Values(Signal{"Sine", makeSine}, Signal{"Noise", makeNoise},
                                           Signal{"QuietNoise", makeQuietNoise},
                                           Signal{"Silence", makeSilence},
                                           Signal{"FullScaleSquare", makeSquare},
                                           Signal{"ToneThenQuiet", makeTone}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(G723Oracle, PieceShorterThanABlockMatchesOnItsWholeGroups) {
    // libsndfile pads its last block with silence samples, we with zero codes:
    // the groups before the padding agree.
    const size_t n = 100;
    auto samples = makeSine(n);
    auto ref = oracle(samples);
    auto in = leBytes(samples);
    std::vector<uint8_t> ours(G723PackedLength(in.size()));
    size_t packed = g723::compress(in.data(), in.size(), ours.data(), oracleState());
    ASSERT_EQ(packed, 39u);
    ASSERT_GE(ref.codes.size(), 36u);
    EXPECT_EQ(std::vector<uint8_t>(ours.begin(), ours.begin() + 36),
              std::vector<uint8_t>(ref.codes.begin(), ref.codes.begin() + 36));
}

TEST(G723Oracle, TheRoundingTermIsTheOnlyDifference) {
    // Decoding libsndfile's codes with the reference's rounding gives the
    // same sine, but not the same samples: the two decoders drift apart,
    // which is why the coder must follow the reference exactly.
    const size_t n = BLOCK_SAMPLES * 20;
    auto samples = makeSine(n);
    auto ref = oracle(samples);
    std::vector<short> decoded(n);
    int bytes = 0;
    ASSERT_EQ(G723DeCompress(ref.codes.data(), int(ref.codes.size()), decoded.data(), &bytes), 0);
    ASSERT_EQ(size_t(bytes), n * 2);
    ASSERT_EQ(ref.decoded.size(), n);
    double err = 0, sig = 0;
    for (size_t i = 0; i < n; ++i) {
        err += std::pow(double(decoded[i]) - ref.decoded[i], 2);
        sig += std::pow(double(ref.decoded[i]), 2);
    }
    EXPECT_GT(err, 0.0) << "the reference rounds its products";
    EXPECT_LT(err, sig / 10) << "and otherwise adapts the same way";
}

#else

TEST(G723Oracle, NeedsLibsndfile) {
    FAIL()
        << "libsndfile is missing: scripts/install-packages.sh installs it with the package libsndfile1-dev; "
           "reconfigure with cmake after installing it";
}

#endif

} // namespace
