// Checks the sound files, window pictures, help texts and credits that ship in resources/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path ResourceFolder() {
  const char* root = std::getenv("TINTAMAR_SOURCE_DIR");
  return fs::path(root != nullptr ? root : ".") / "resources";
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

uint32_t U32le(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
         static_cast<uint8_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t U16le(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
uint16_t U16be(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) << 8 | static_cast<uint8_t>(b[at + 1]));
}

// ---------------------------------------------------------------------------------------
// Sounds

struct Pcm {
  uint16_t format = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
  std::vector<float> mono;       // channels averaged, -1..1
  float peak = 0;                // largest |sample| over every channel
  std::vector<float> framePeak;  // largest |sample| of each frame
};

// Walks the RIFF chunks; anything malformed gives nullopt so the test reports it.
std::optional<Pcm> ReadWav(const std::string& b) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
    return std::nullopt;
  Pcm pcm;
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string id = b.substr(at, 4);
    const uint32_t size = U32le(b, at + 4);
    const size_t body = at + 8;
    if (size > b.size() - body) return std::nullopt;
    if (id == "fmt " && size >= 16) {
      pcm.format = U16le(b, body);
      pcm.channels = U16le(b, body + 2);
      pcm.rate = U32le(b, body + 4);
      pcm.bits = U16le(b, body + 14);
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat || pcm.format != 1 || pcm.bits != 16 || pcm.channels == 0)
        return std::nullopt;
      const size_t frames = size / (2u * pcm.channels);
      for (size_t f = 0; f < frames; ++f) {
        float sum = 0, fp = 0;
        for (int c = 0; c < pcm.channels; ++c) {
          const auto s = static_cast<int16_t>(U16le(b, body + 2 * (f * pcm.channels + c)));
          const float v = static_cast<float>(s) / 32768.0f;
          sum += v;
          fp = std::max(fp, std::fabs(v));
        }
        pcm.mono.push_back(sum / static_cast<float>(pcm.channels));
        pcm.framePeak.push_back(fp);
        pcm.peak = std::max(pcm.peak, fp);
      }
      return pcm;
    }
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

double Dbfs(double v) {
  return 20.0 * std::log10(std::max(v, 1e-9));
}

double SecondsOf(const Pcm& pcm) {
  return static_cast<double>(pcm.mono.size()) / pcm.rate;
}

float PeakBetween(const Pcm& pcm, size_t from, size_t to) {
  float peak = 0;
  for (size_t i = from; i < to && i < pcm.framePeak.size(); ++i)
    peak = std::max(peak, pcm.framePeak[i]);
  return peak;
}

// The MIDI note (48 to 108) with the most energy in the window, by a Hann-windowed DFT at
// each note's frequency.
int StrongestNote(const Pcm& pcm, double fromSeconds, double toSeconds) {
  const auto from = static_cast<size_t>(fromSeconds * pcm.rate);
  const auto to = std::min(pcm.mono.size(), static_cast<size_t>(toSeconds * pcm.rate));
  int best = -1;
  double bestEnergy = -1;
  for (int note = 48; note <= 108; ++note) {
    const double freq = 440.0 * std::pow(2.0, (note - 69) / 12.0);
    std::complex<double> sum = 0;
    for (size_t i = from; i < to; ++i) {
      const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * (i - from) / (to - from - 1));
      const double phase = -2 * M_PI * freq * static_cast<double>(i) / pcm.rate;
      sum += pcm.mono[i] * hann * std::polar(1.0, phase);
    }
    if (std::norm(sum) > bestEnergy) {
      bestEnergy = std::norm(sum);
      best = note;
    }
  }
  return best;
}

struct SoundCase {
  const char* file;
  double minSeconds;
  double maxSeconds;
};

void PrintTo(const SoundCase& c, std::ostream* os) {
  *os << c.file;
}

class ShippedSound : public testing::TestWithParam<SoundCase> {};

TEST_P(ShippedSound, IsShortQuietEndedPcmPeakingNearMinus3Dbfs) {
  const SoundCase& c = GetParam();
  const std::string bytes = ReadBytes(ResourceFolder() / c.file);
  ASSERT_FALSE(bytes.empty()) << c.file << " is missing";
  const std::optional<Pcm> pcm = ReadWav(bytes);
  ASSERT_TRUE(pcm.has_value()) << c.file << " is not a 16-bit PCM RIFF WAVE";

  EXPECT_EQ(pcm->rate, 44100u);
  EXPECT_TRUE(pcm->channels == 1 || pcm->channels == 2) << pcm->channels;
  EXPECT_GE(SecondsOf(*pcm), c.minSeconds);
  EXPECT_LE(SecondsOf(*pcm), c.maxSeconds);
  EXPECT_GE(Dbfs(pcm->peak), -4.0);
  EXPECT_LE(Dbfs(pcm->peak), -2.0);

  // A step at either end is heard as a click: the first and last 5 ms stay far below the peak.
  const size_t fiveMs = pcm->rate / 200;
  const size_t n = pcm->framePeak.size();
  EXPECT_LT(Dbfs(PeakBetween(*pcm, 0, fiveMs)), -30.0) << "click at the start";
  EXPECT_LT(Dbfs(PeakBetween(*pcm, n - fiveMs, n)), -30.0) << "click at the end";
}

INSTANTIATE_TEST_SUITE_P(
    Resources, ShippedSound,
    testing::Values(SoundCase{"dSound.wav", 1.2, 1.8}, SoundCase{"cSound.wav", 0.3, 0.5},
                    SoundCase{"bSound.wav", 0.3, 0.5}, SoundCase{"eSound.wav", 0.7, 1.2}),
    [](const auto& info) { return std::string(info.param.file).substr(0, 6); });

TEST(ShippedSounds, PageForwardRisesAndPageBackFalls) {
  const auto forward = ReadWav(ReadBytes(ResourceFolder() / "cSound.wav"));
  const auto back = ReadWav(ReadBytes(ResourceFolder() / "bSound.wav"));
  ASSERT_TRUE(forward && back);
  // The first note against the last, each alone in its window.
  EXPECT_LT(StrongestNote(*forward, 0.005, 0.085), StrongestNote(*forward, 0.19, 0.30));
  EXPECT_GT(StrongestNote(*back, 0.005, 0.085), StrongestNote(*back, 0.19, 0.30));
}

// ---------------------------------------------------------------------------------------
// Window pictures

struct PictCase {
  const char* file;
  int width;
  int height;
};

void PrintTo(const PictCase& c, std::ostream* os) {
  *os << c.file;
}

class ShippedPict : public testing::TestWithParam<PictCase> {};

// A version 2 PICT as ImageMagick writes it: a 512-byte file header, the picture size, the
// frame (top, left, bottom, right), then the version opcode 0x0011 with version 0x02ff.
TEST_P(ShippedPict, IsVersion2PictOfItsSize) {
  const PictCase& c = GetParam();
  const std::string b = ReadBytes(ResourceFolder() / c.file);
  ASSERT_GT(b.size(), 512u + 14u) << c.file << " is missing or truncated";
  const size_t at = 512;
  const int top = U16be(b, at + 2), left = U16be(b, at + 4);
  EXPECT_EQ(U16be(b, at + 6) - top, c.height);
  EXPECT_EQ(U16be(b, at + 8) - left, c.width);
  EXPECT_EQ(U16be(b, at + 10), 0x0011);
  EXPECT_EQ(U16be(b, at + 12), 0x02ff);
}

INSTANTIATE_TEST_SUITE_P(Resources, ShippedPict,
                         testing::Values(PictCase{"bear.pict", 113, 101},
                                         PictCase{"Logo.pict", 479, 190}),
                         [](const auto& info) {
                           return std::string(info.param.file).substr(0, 4);
                         });

// ---------------------------------------------------------------------------------------
// Help texts and credits

struct HelpCase {
  const char* file;
  const char* firstLine;  // the topic's title, as its link in the Help window names it
};

void PrintTo(const HelpCase& c, std::ostream* os) {
  *os << c.file;
}

class ShippedHelpText : public testing::TestWithParam<HelpCase> {};

TEST_P(ShippedHelpText, IsPlainAsciiWithLfLineEndsUnderItsTitle) {
  const HelpCase& c = GetParam();
  const std::string text = ReadBytes(ResourceFolder() / c.file);
  ASSERT_FALSE(text.empty()) << c.file << " is missing or empty";
  for (size_t i = 0; i < text.size(); ++i) {
    const auto ch = static_cast<unsigned char>(text[i]);
    ASSERT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7f))
        << c.file << ": byte " << int(ch) << " at offset " << i;
  }
  EXPECT_EQ(text.back(), '\n') << "the last line has no line end";
  EXPECT_EQ(text.find("\n\n\n"), std::string::npos) << "more than one blank line in a row";
  EXPECT_EQ(text.substr(0, text.find('\n')), c.firstLine);
}

INSTANTIATE_TEST_SUITE_P(
    Resources, ShippedHelpText,
    testing::Values(HelpCase{"ReadMeFirstMac0.txt", "Welcome to Tintamar 1.8.1"},
                    HelpCase{"ReadMeFirstMac1.txt", "General Information"},
                    HelpCase{"ReadMeFirstMac2.txt", "System Requirements"},
                    HelpCase{"ReadMeFirstMac3.txt", "What's new in this version?"},
                    HelpCase{"ReadMeFirstMac4.txt", "Frequently Asked Questions"},
                    HelpCase{"ReadMeFirstMac6.txt", "Support"},
                    HelpCase{"ReadMeFirstMac7.txt", "Use and Distribution"},
                    HelpCase{"ReadMeFirstMac8.txt", "Other Titles"}),
    [](const auto& info) { return std::string(info.param.file).substr(0, 15); });

// The sentences of a help text, split after ". ", "; " and line ends.
std::vector<std::string> Sentences(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool end = text[i] == '\n' || ((text[i] == '.' || text[i] == ';') &&
                                         i + 1 < text.size() && text[i + 1] == ' ');
    if (end) {
      out.push_back(text.substr(start, i + 1 - start));
      start = i + 1;
    }
  }
  out.push_back(text.substr(start));
  return out;
}

// What the texts say must hold for the default build: its product page address is a
// placeholder, so no text sends readers there for news, updates or titles, and the
// 895 x 685 pixels are the window's part below its menu bar, not the whole window.
struct Claim {
  const char* words;      // what a sentence of some help text says
  const char* qualifier;  // what the same sentence must say with it
};

TEST(ShippedHelpTexts, ClaimOnlyWhatHoldsForTheDefaultBuild) {
  const Claim claims[] = {
      {"product page", "placeholder"},
      {"895 x 685", "below its menu bar"},
      {"updates", "ask them"},
  };
  for (const char* file : {"ReadMeFirstMac0.txt", "ReadMeFirstMac1.txt", "ReadMeFirstMac2.txt",
                           "ReadMeFirstMac3.txt", "ReadMeFirstMac4.txt", "ReadMeFirstMac6.txt",
                           "ReadMeFirstMac7.txt", "ReadMeFirstMac8.txt"}) {
    for (const std::string& sentence : Sentences(ReadBytes(ResourceFolder() / file))) {
      for (const Claim& c : claims) {
        if (sentence.find(c.words) == std::string::npos) continue;
        EXPECT_NE(sentence.find(c.qualifier), std::string::npos)
            << file << " says \"" << c.words << "\" without \"" << c.qualifier
            << "\": " << sentence;
      }
    }
  }
}

// The art licence asks for the credit, the licence and its address wherever the art goes.
TEST(ShippedCredits, NameOpenMojiAndTheLicenceInCreditsAndHelp) {
  const std::string credits = ReadBytes(ResourceFolder() / "CREDITS");
  const std::string use = ReadBytes(ResourceFolder() / "ReadMeFirstMac7.txt");
  for (const char* needed : {"OpenMoji", "https://openmoji.org/", "CC BY-SA 4.0",
                             "https://creativecommons.org/licenses/by-sa/4.0/", "adapted"}) {
    EXPECT_NE(credits.find(needed), std::string::npos) << "CREDITS lacks " << needed;
    EXPECT_NE(use.find(needed), std::string::npos) << "ReadMeFirstMac7.txt lacks " << needed;
  }
  // The first line is the About window's one-line credit: it names the source and licence
  // and fits the window's line.
  const std::string firstLine = credits.substr(0, credits.find('\n'));
  EXPECT_LE(firstLine.size(), 70u);
  EXPECT_NE(firstLine.find("OpenMoji"), std::string::npos);
  EXPECT_NE(firstLine.find("CC BY-SA 4.0"), std::string::npos);
}

// The build copies every shipped file into the bundle unchanged.
TEST(ShippedResources, AreCopiedIntoTheBundle) {
  const char* bundle = std::getenv("TINTAMAR_BUNDLE");
  ASSERT_NE(bundle, nullptr) << "TINTAMAR_BUNDLE is not set";
  const fs::path copied = fs::path(bundle) / "Contents" / "Resources";
  for (const char* file :
       {"dSound.wav", "cSound.wav", "bSound.wav", "eSound.wav", "bear.pict", "Logo.pict",
        "ReadMeFirstMac0.txt", "ReadMeFirstMac1.txt", "ReadMeFirstMac2.txt", "ReadMeFirstMac3.txt",
        "ReadMeFirstMac4.txt", "ReadMeFirstMac6.txt", "ReadMeFirstMac7.txt", "ReadMeFirstMac8.txt",
        "CREDITS"}) {
    const std::string original = ReadBytes(ResourceFolder() / file);
    ASSERT_FALSE(original.empty()) << file;
    EXPECT_TRUE(ReadBytes(copied / file) == original) << file << " differs in the bundle";
  }
}

}  // namespace
