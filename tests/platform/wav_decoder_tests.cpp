/*
 * Builds WAV files in memory and checks that DecodeWav turns them into interleaved stereo floats
 * at 44100 frames a second, or gives nothing when it cannot take the file. Most files are put
 * together chunk by chunk: putChunk appends to a list of chunks and riff wraps the list, so a test
 * can leave out, reorder or damage one part and keep the rest valid. Later tests watch the largest
 * allocation during a decode and load files from disk through FolderItem::OpenAsSound.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/Files.h"
#include "platform/Sound.h"
#include "tests/platform/AudioMeasure.h"
#include "tests/platform/WavBuilder.h"
#include "tests/support/AllocWatch.h"

using namespace platform;
using namespace audiotest;

namespace {

// 0.2 s of 440 Hz: amplitude 0.5 on the left, 0.25 on the right, so a swap shows.
std::vector<float> testSignal(uint16_t channels, uint32_t rate) {
  // At 22050 Hz this is 4410 frames; the duration stays the same whatever the rate.
  const size_t frames = static_cast<size_t>(0.2 * rate);
  std::vector<float> out;
  for (size_t i = 0; i < frames; ++i) {
    const float s = static_cast<float>(std::sin(2 * kPi * 440.0 * i / rate));
    out.push_back(0.5f * s);
    // Mono gets one float a frame and stereo two, in the order the encoder takes them.
    if (channels == 2) out.push_back(0.25f * s);
  }
  return out;
}

std::optional<std::vector<float>> decode(const std::vector<uint8_t>& bytes) {
  return DecodeWav(bytes.data(), bytes.size());
}

struct FormatCase {
  // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  WavFormat format;
};

class WavFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WavFormatTest, DecodesToStereoAtTheEngineRate) {
  const WavFormat f = GetParam().format;
  const auto decoded = decode(makeWav(f, testSignal(f.channels, f.rate)));
  ASSERT_TRUE(decoded.has_value());
  const auto& out = *decoded;

  // The source rate cancels out: 0.2 s is 8820 frames at the engine's rate for every case. Two
  // frames of slack allow for rounding when resampling.
  const double expectedFrames = 0.2 * f.rate * 44100.0 / f.rate;
  EXPECT_NEAR(static_cast<double>(out.size() / 2), expectedFrames, 2.0);
  // Guards against samples passed on without resampling: 22050 Hz data played at 44100 would
  // measure 880 Hz.
  EXPECT_NEAR(fundamentalHz(leftChannel(out, 0, out.size() / 2)), 440.0, 440.0 * 0.01);

  // Each channel keeps its level (a sine's RMS is amplitude / sqrt 2).
  std::vector<float> right;
  // The right channel sits at the odd indexes.
  for (size_t i = 1; i < out.size(); i += 2) right.push_back(out[i]);
  std::vector<float> left = leftChannel(out, 0, out.size() / 2);
  auto monoRms = [](const std::vector<float>& v) {
    double s = 0;
    for (float x : v) s += double{x} * x;
    return std::sqrt(s / static_cast<double>(v.size()));
  };
  // An 8-bit step is 1/128, about 0.008, so those files cannot keep the level as closely.
  const double tolerance = f.bits == 8 ? 0.01 : 0.003;
  EXPECT_NEAR(monoRms(left), 0.5 / std::sqrt(2.0), tolerance);
  // A mono source must reach the right channel at the full 0.5. A stereo source has 0.25 there, so
  // swapped channels fail both checks.
  EXPECT_NEAR(monoRms(right), (f.channels == 2 ? 0.25 : 0.5) / std::sqrt(2.0), tolerance);
}

// The values are format tag, channels, rate and bits. Tag 1 is PCM and 3 is float; 0xFFFE is the
// extensible form, whose real format is the fifth value.
INSTANTIATE_TEST_SUITE_P(
    Formats, WavFormatTest,
    ::testing::Values(FormatCase{"Pcm8Mono", {1, 1, 44100, 8}},
                      FormatCase{"Pcm8Stereo22050", {1, 2, 22050, 8}},
                      FormatCase{"Pcm16Mono", {1, 1, 44100, 16}},
                      FormatCase{"Pcm16Stereo", {1, 2, 44100, 16}},
                      FormatCase{"Pcm16Mono22050", {1, 1, 22050, 16}},
                      FormatCase{"Pcm16Stereo48000", {1, 2, 48000, 16}},
                      FormatCase{"Pcm24Mono48000", {1, 1, 48000, 24}},
                      FormatCase{"Pcm24Stereo", {1, 2, 44100, 24}},
                      FormatCase{"Pcm32Stereo22050", {1, 2, 22050, 32}},
                      FormatCase{"Float32Mono", {3, 1, 44100, 32}},
                      FormatCase{"Float32Stereo48000", {3, 2, 48000, 32}},
                      FormatCase{"Pcm16Mono8000", {1, 1, 8000, 16}},
                      FormatCase{"Pcm16Mono96000", {1, 1, 96000, 16}},
                      FormatCase{"ExtensiblePcm16Stereo", {0xFFFE, 2, 44100, 16, 1}},
                      FormatCase{"ExtensibleFloatMono22050", {0xFFFE, 1, 22050, 32, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SampleCase {
  const char* name;
  WavFormat format;
  std::vector<uint8_t> bytes;  // one mono frame each
  std::vector<float> expected;
};

class WavSampleValueTest : public ::testing::TestWithParam<SampleCase> {};

// The cases are all at 44100 Hz, so nothing is resampled and each output can be compared with its
// input sample directly.
TEST_P(WavSampleValueTest, ConvertsEachSampleTypeExactly) {
  const SampleCase& c = GetParam();
  std::vector<uint8_t> chunks;
  // The bytes go into the data chunk as given, so the expected values do not depend on the
  // rounding of a test encoder.
  putChunk(chunks, "fmt ", fmtBody(c.format));
  putChunk(chunks, "data", c.bytes);
  const auto out = decode(riff(chunks));
  ASSERT_TRUE(out.has_value());
  ASSERT_EQ(out->size(), 2 * c.expected.size());
  for (size_t i = 0; i < c.expected.size(); ++i) {
    EXPECT_FLOAT_EQ((*out)[2 * i], c.expected[i]) << "sample " << i;
    EXPECT_FLOAT_EQ((*out)[2 * i + 1], c.expected[i]) << "mono goes to both channels";
  }
}

// Copies the bits with memcpy, since reading a float through an integer pointer is undefined.
uint32_t floatBits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}
// Takes bit patterns, so that NaN and infinity get into the file exactly as written.
std::vector<uint8_t> floats(std::initializer_list<uint32_t> bits) {
  std::vector<uint8_t> out;
  for (uint32_t b : bits) put32(out, b);
  return out;
}

// 8-bit samples are unsigned around 128, so 192 gives (192 - 128) / 128 = 0.5. The wider ones are
// signed and little-endian: 0x00, 0x40 is 16384, and over 32768 also 0.5. Three 0xFF bytes are -1
// in 24 bits, which needs the sign carried up. The largest 32-bit value rounds to 1.0 as a float.
// Float samples beyond the range are clamped, but NaN and infinity become 0.
INSTANTIATE_TEST_SUITE_P(
    Samples, WavSampleValueTest,
    ::testing::Values(
        SampleCase{
            "Unsigned8", {1, 1, 44100, 8}, {128, 0, 255, 192}, {0.0f, -1.0f, 127.0f / 128, 0.5f}},
        SampleCase{"Signed16",
                   {1, 1, 44100, 16},
                   {0x00, 0x00, 0x00, 0x40, 0x00, 0x80, 0xFF, 0x7F, 0xFF, 0xFF},
                   {0.0f, 0.5f, -1.0f, 32767.0f / 32768, -1.0f / 32768}},
        SampleCase{"Signed24",
                   {1, 1, 44100, 24},
                   {0x00, 0x00, 0x40, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF},
                   {0.5f, -1.0f, -1.0f / 8388608}},
        SampleCase{"Signed32",
                   {1, 1, 44100, 32},
                   {0x00, 0x00, 0x00, 0xC0, 0xFF, 0xFF, 0xFF, 0x7F},
                   {-0.5f, 1.0f}},
        SampleCase{
            "FloatClampedAndNonFinite",
            {3, 1, 44100, 32},
            floats({floatBits(0.25f), floatBits(2.0f), floatBits(-3.0f), 0x7FC00000u, 0x7F800000u}),
            {0.25f, 1.0f, -1.0f, 0.0f, 0.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

std::vector<uint8_t> pcm16(const std::vector<float>& samples) {
  return encodeSamples(WavFormat{1, 1, 44100, 16}, samples);
}

TEST(DecodeWav, SkipsUnknownChunksAndTheirPadding) {
  const WavFormat f{1, 1, 44100, 16};
  std::vector<uint8_t> chunks;
  // Five bytes and a pad byte follow the header; skipping only the declared size would start
  // reading the next chunk one byte early.
  putChunk(chunks, "LIST", {'I', 'N', 'F', 'O', 'x'});  // odd size, padded
  putChunk(chunks, "fmt ", fmtBody(f));
  putChunk(chunks, "fact", {1, 0, 0, 0});
  putChunk(chunks, "data", pcm16({0.5f, -0.5f}));
  const auto out = decode(riff(chunks));
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, (std::vector<float>{0.5f, 0.5f, -0.5f, -0.5f}));
}

TEST(DecodeWav, AcceptsDataBeforeFormat) {
  std::vector<uint8_t> chunks;
  // The samples cannot be converted when they are met, since their format comes only afterwards.
  putChunk(chunks, "data", pcm16({0.25f}));
  putChunk(chunks, "fmt ", fmtBody({1, 1, 44100, 16}));
  const auto out = decode(riff(chunks));
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, (std::vector<float>{0.25f, 0.25f}));
}

TEST(DecodeWav, ToleratesAWrongRiffSizeAndAMissingLastPad) {
  // 8-bit mono with three samples: an odd data chunk that ends the file unpadded.
  std::vector<uint8_t> chunks;
  putChunk(chunks, "fmt ", fmtBody({1, 1, 44100, 8}));
  // The file ends right after three data bytes, where the format calls for a pad byte.
  putChunk(chunks, "data", {128, 192, 64}, /*pad=*/false);
  auto bytes = riff(chunks);
  // Bytes 4 to 7 hold the RIFF size. The decoder has to go by the length of the buffer, not by
  // this field.
  bytes[4] = bytes[5] = bytes[6] = bytes[7] = 0xFF;  // as streaming writers leave it
  const auto out = decode(bytes);
  ASSERT_TRUE(out.has_value());
  // (128 - 128) / 128 is 0, (192 - 128) / 128 is 0.5 and (64 - 128) / 128 is -0.5, each doubled
  // for stereo.
  EXPECT_EQ(*out, (std::vector<float>{0.0f, 0.0f, 0.5f, 0.5f, -0.5f, -0.5f}));
}

TEST(DecodeWav, IgnoresAPartialLastFrame) {
  std::vector<uint8_t> chunks;
  putChunk(chunks, "fmt ", fmtBody({1, 2, 44100, 16}));
  auto data = encodeSamples({1, 2, 44100, 16}, {0.5f, -0.5f});
  // A 16-bit stereo frame takes 4 bytes, so the 5 bytes here hold one frame and the rest is
  // ignored.
  data.push_back(0x12);  // one byte of a next frame
  putChunk(chunks, "data", data);
  const auto out = decode(riff(chunks));
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, (std::vector<float>{0.5f, -0.5f}));
}

TEST(DecodeWav, EmptyDataIsAnEmptySound) {
  std::vector<uint8_t> chunks;
  putChunk(chunks, "fmt ", fmtBody({1, 1, 22050, 16}));
  putChunk(chunks, "data", {});
  const auto out = decode(riff(chunks));
  // No samples is still a valid result, distinct from the empty optional that means the file was
  // refused.
  ASSERT_TRUE(out.has_value());
  EXPECT_TRUE(out->empty());
}

struct BadCase {
  const char* name;
  std::function<std::vector<uint8_t>()> make;
};

class WavRejectTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(WavRejectTest, GivesNothing) {
  const std::vector<uint8_t> bytes = GetParam().make();
  // In the empty case data() may be null, so the size has to be looked at before any byte is read.
  EXPECT_FALSE(decode(bytes).has_value());
  // The same bytes with nothing after them in memory: no read may go past the end.
  std::vector<uint8_t> exact(bytes);
  exact.shrink_to_fit();
  EXPECT_FALSE(DecodeWav(exact.data(), exact.size()).has_value());
}

std::vector<uint8_t> goodWav() {
  return makeWav({1, 1, 44100, 16}, {0.1f, 0.2f, 0.3f, 0.4f});
}

// Makes a file whose only fault is in its format chunk.
std::vector<uint8_t> withFormat(WavFormat f, int blockAlignDelta = 0) {
  std::vector<uint8_t> chunks;
  auto body = fmtBody(f);
  // Byte 12 is the low byte of the block align; the default delta of 0 leaves it right.
  body[12] = static_cast<uint8_t>(body[12] + blockAlignDelta);
  putChunk(chunks, "fmt ", body);
  // An ordinary data chunk, so that a refusal can be put down to the format.
  putChunk(chunks, "data", std::vector<uint8_t>(64, 0));
  return riff(chunks);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WavRejectTest,
    ::testing::Values(BadCase{"Empty", [] { return std::vector<uint8_t>{}; }},
                      BadCase{"ShorterThanHeader",
                              [] {
                                auto b = goodWav();
                                // One byte short of the 12 that hold "RIFF", the size and "WAVE".
                                b.resize(11);
                                return b;
                              }},
                      BadCase{"NotRiff",
                              [] {
                                auto b = goodWav();
                                // Turns "RIFF" into "RIFX".
                                b[3] = 'X';
                                return b;
                              }},
                      BadCase{"NotWave",
                              [] {
                                auto b = goodWav();
                                // Offset 8 is the first letter of "WAVE".
                                b[8] = 'A';
                                return b;
                              }},
                      BadCase{"HeaderOnly", [] { return riff({}); }},
                      BadCase{"NoFormat",
                              [] {
                                std::vector<uint8_t> c;
                                putChunk(c, "data", pcm16({0.1f}));
                                return riff(c);
                              }},
                      BadCase{"NoData",
                              [] {
                                std::vector<uint8_t> c;
                                putChunk(c, "fmt ", fmtBody({1, 1, 44100, 16}));
                                return riff(c);
                              }},
                      BadCase{"FormatChunkTooShort",
                              [] {
                                std::vector<uint8_t> c;
                                auto body = fmtBody({1, 1, 44100, 16});
                                // The bits per sample stand at bytes 14 and 15, so this chunk ends
                                // just before them.
                                body.resize(14);
                                putChunk(c, "fmt ", body);
                                putChunk(c, "data", pcm16({0.1f}));
                                return riff(c);
                              }},
                      BadCase{"Adpcm",
                              [] {
                                return withFormat({2, 1, 44100, 16});
                              }},
                      BadCase{"Pcm12Bits",
                              [] {
                                return withFormat({1, 1, 44100, 12});
                              }},
                      BadCase{"Float64",
                              [] {
                                // A valid format in itself, but floats are taken at 32 bits only.
                                return withFormat({3, 1, 44100, 64});
                              }},
                      BadCase{"Float16",
                              [] {
                                return withFormat({3, 1, 44100, 16});
                              }},
                      BadCase{"NoChannels",
                              [] {
                                // A frame without channels has no bytes, so a number of frames
                                // cannot be worked out from the data size.
                                return withFormat({1, 0, 44100, 16});
                              }},
                      BadCase{"ThreeChannels",
                              [] {
                                return withFormat({1, 3, 44100, 16});
                              }},
                      BadCase{"RateZero",
                              [] {
                                // The resampling ratio divides by the rate, so zero has to be
                                // refused before that.
                                return withFormat({1, 1, 0, 16});
                              }},
                      BadCase{"RateAbsurdlyLow",
                              [] {
                                return withFormat({1, 1, 7, 16});
                              }},
                      BadCase{"RateAbsurdlyHigh",
                              [] {
                                // Fits the unsigned field but is beyond a signed 32-bit integer,
                                // where it would turn negative.
                                return withFormat({1, 1, 4000000000u, 16});
                              }},
                      BadCase{"BlockAlignWrong",
                              [] {
                                // 16-bit stereo has a block align of 4; the delta makes it claim
                                // 5.
                                return withFormat({1, 2, 44100, 16}, 1);
                              }},
                      BadCase{"ExtensibleTooShort",
                              [] {
                                std::vector<uint8_t> c;
                                auto body = fmtBody({0xFFFE, 1, 44100, 16, 1});
                                // The sub-format begins at byte 24, so the extensible header stops
                                // right where it should start.
                                body.resize(24);
                                putChunk(c, "fmt ", body);
                                putChunk(c, "data", pcm16({0.1f}));
                                return riff(c);
                              }},
                      BadCase{"ExtensibleUnknownSubFormat",
                              [] {
                                // The outer tag is known, so this is refused only if the
                                // sub-format is looked at as well.
                                return withFormat({0xFFFE, 1, 44100, 16, 2});
                              }},
                      BadCase{"DataTruncated",
                              [] {
                                auto b = goodWav();
                                // Takes away real sample bytes, unlike a missing last pad, which
                                // is tolerated.
                                b.resize(b.size() - 3);
                                return b;
                              }},
                      BadCase{"FormatTruncated",
                              [] {
                                auto b = goodWav();
                                // Keeps the 12-byte file header, the 8-byte chunk header and 10
                                // bytes of the format itself.
                                b.resize(12 + 8 + 10);
                                return b;
                              }},
                      BadCase{"ChunkSizeHuge",
                              [] {
                                auto b = goodWav();
                                // The largest 32-bit size; added to an offset in 32 bits it would
                                // wrap around and look small.
                                b[16] = b[17] = b[18] = b[19] = 0xFF;  // the fmt chunk's size
                                return b;
                              }},
                      BadCase{"TooLongOnceResampled",
                              [] {
                                // 400 KB at 1000 Hz would be over six minutes at the engine's rate.
                                std::vector<uint8_t> c;
                                putChunk(c, "fmt ", fmtBody({1, 1, 1000, 8}));
                                // One byte a frame makes this 400 s, or 17,640,000 frames after
                                // resampling, about 141 MB as stereo floats.
                                putChunk(c, "data", std::vector<uint8_t>(400000, 128));
                                return riff(c);
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeWav, EveryTruncationOfAGoodFileIsRejected) {
  const auto bytes = makeWav({1, 2, 22050, 24}, testSignal(2, 22050));
  // Stops before the full size, which would decode. The data is 4410 frames of 6 bytes, an even
  // number, so there is no pad byte whose loss would be forgiven.
  for (size_t size = 0; size < bytes.size(); ++size) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(DecodeWav(cut.data(), cut.size()).has_value()) << "cut at " << size;
  }
}

// Sounds whose files are small for what they would cost decoded at their own rate.
struct CostlyCase {
  const char* name;
  WavFormat format;
  // Length of the sound; the test works out the size of the file from it and the format.
  double seconds;
  bool decodes;  // false: too long to be a sound the program plays
};

// GoogleTest finds this by argument-dependent lookup and prints the name on failure instead of the
// raw bytes of the struct.
void PrintTo(const CostlyCase& c, std::ostream* os) {
  *os << c.name;
}

class CostlyWav : public ::testing::TestWithParam<CostlyCase> {};

TEST_P(CostlyWav, TakesNoMoreMemoryThanItsResult) {
  const CostlyCase& c = GetParam();
  const size_t frames = static_cast<size_t>(c.seconds * c.format.rate);
  const size_t bytesPerFrame = size_t{c.format.channels} * (c.format.bits / 8);
  // Silence is 128 in unsigned 8-bit samples and 0 in the others.
  std::vector<uint8_t> body(frames * bytesPerFrame, c.format.bits == 8 ? 128 : 0);
  std::vector<uint8_t> chunks;
  putChunk(chunks, "fmt ", fmtBody(c.format));
  putChunk(chunks, "data", body);
  body = {};
  const std::vector<uint8_t> bytes = riff(chunks);
  chunks = {};

  // Reset before the watch goes on, since these counters are shared and would still hold the peak
  // of an earlier case.
  alloc_watch::largest = 0;
  alloc_watch::watching = true;
  auto samples = DecodeWav(bytes.data(), bytes.size());
  // Switched off before the checks, whose own allocations must not count.
  alloc_watch::watching = false;
  ASSERT_EQ(samples.has_value(), c.decodes);
  // The result: 44100 frames a second, two floats each.
  const size_t result = static_cast<size_t>(c.seconds * 44100 + 1) * 2 * sizeof(float);
  // A sound that is too long must be refused from its header, before any memory is asked for.
  EXPECT_LE(alloc_watch::largest.load(), c.decodes ? result : 0) << "bytes asked for at once";
  if (samples) EXPECT_NEAR(samples->size() / 2 / 44100.0, c.seconds, 0.001);
}

// The last case is only 488,000 bytes as a file, so it is its 61 seconds that rule it out.
INSTANTIATE_TEST_SUITE_P(
    Cases, CostlyWav,
    testing::Values(CostlyCase{"fast_8bit_mono", {1, 1, 384000, 8}, 10, true},
                    CostlyCase{"fast_16bit_stereo", {1, 2, 192000, 16}, 5, true},
                    CostlyCase{"at_the_engine_rate", {1, 2, 44100, 16}, 5, true},
                    CostlyCase{"over_a_minute", {1, 1, 8000, 8}, 61, false}),
    [](const auto& info) { return std::string(info.param.name); });

class OpenAsSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's folder.
    dir_ =
        std::filesystem::temp_directory_path() / ("tintamar-sound-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto path = dir_ / name;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(OpenAsSoundTest, OpensAWavFile) {
  const auto path = write("cSound.wav", makeWav({1, 1, 22050, 16}, testSignal(1, 22050)));
  SoundPtr sound = FolderItem(path).OpenAsSound();
  ASSERT_NE(sound, nullptr);
  // The 22050 Hz file must keep its length after conversion; a rate left unconverted would give
  // 0.1 s.
  EXPECT_NEAR(sound->LengthSeconds(), 0.2, 0.001);
  EXPECT_EQ(sound->Volume(), 100);
}

TEST_F(OpenAsSoundTest, NothingForWhatIsNotAPlayableWav) {
  // Every failure here shows as a null pointer, whether the file is missing, is a folder or does
  // not decode.
  EXPECT_EQ(FolderItem(dir_ / "missing.wav").OpenAsSound(), nullptr);
  EXPECT_EQ(FolderItem(dir_).OpenAsSound(), nullptr) << "a folder";
  EXPECT_EQ(FolderItem(write("text.wav", {'h', 'e', 'l', 'l', 'o'})).OpenAsSound(), nullptr);
  EXPECT_EQ(FolderItem(write("empty.wav", {})).OpenAsSound(), nullptr);
  auto cut = makeWav({1, 1, 44100, 16}, testSignal(1, 44100));
  // The data chunk still declares its full size, but only about half of it is there.
  cut.resize(cut.size() / 2);
  EXPECT_EQ(FolderItem(write("cut.wav", cut)).OpenAsSound(), nullptr);
}

TEST_F(OpenAsSoundTest, RefusesFilesOverTheSizeCap) {
  // A sparse file: 65 MiB that takes no room on disk.
  const auto path = write("huge.wav", makeWav({1, 1, 44100, 16}, {0.1f}));
  // The resize extends the small WAV to 68,157,440 bytes, and its length alone puts it over the
  // cap.
  std::filesystem::resize_file(path, (uintmax_t{65} << 20));
  EXPECT_EQ(FolderItem(path).OpenAsSound(), nullptr);
}

}  // namespace
