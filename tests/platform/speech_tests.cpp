/*
 * Tests speech from two sides. SpeechTest renders the mixer's output and measures when and for how
 * long it is audible, while the other tests compare phonemes and markup as text and need no sound.
 * The speech queue is shared by the whole process, so SpeechTest clears it with an empty
 * interrupting text before and after each test. Speech ends on the wall clock, which is why
 * rendering is paced to real time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/AudioEngine.h"
#include "platform/Speech.h"
#include "platform/SpeechText.h"
#include "tests/platform/AudioMeasure.h"
#include "tests/platform/ManualAudio.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while Clang answers through __has_feature. If neither reports
// AddressSanitizer the macro stays undefined, which #if reads as 0.
#define TINTAMAR_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested because a preprocessor without __has_feature could not parse the call, even
// behind a defined() check in the same condition.
#define TINTAMAR_LEAK_CHECK 1
#endif
#endif
#if TINTAMAR_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

using namespace platform;
using audiotest::framesOf;

namespace {

const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new audiotest::ManualAudioEnvironment);

// Level that separates speech from near silence when spans are measured.
constexpr float kAudible = 0.01f;
const char* const kLongText =
    "Do you know the planets of our solar system? This worm has found a nice big lunch.";

// Renders in 10 ms steps at about real-time pace until speech has ended and been played
// out, or `limit` seconds have been rendered. Returns everything rendered.
std::vector<float> renderSpeech(double limit, const std::function<void(double)>& at = {}) {
  // Holds interleaved stereo, so size() / 2 is the number of frames rendered so far.
  std::vector<float> out;
  const size_t step = framesOf(0.01);
  while (out.size() / 2 < framesOf(limit)) {
    // The callback gets the seconds rendered so far, before each block, so it can call Speak in
    // the middle of a text.
    if (at) at(static_cast<double>(out.size() / 2) / audiotest::kRate);
    const auto block = AudioEngine::Render(step);
    out.insert(out.end(), block.begin(), block.end());
    // Both conditions are needed: audio may still be waiting when speech has ended, and a silent
    // block may be only a pause between words.
    if (!IsSpeaking() && audiotest::peak(block) == 0.0f) break;
    // Without this wait the loop would render up to its limit in a moment, long before the speech
    // had ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return out;
}

class SpeechTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AudioEngine::IsStarted());
    // An empty text that interrupts says nothing and drops whatever is being said or waiting.
    Speak("", true);
    audiotest::drain();
  }
  void TearDown() override { Speak("", true); }
};

TEST_F(SpeechTest, SpeaksAudiblySoonAfterTheCall) {
  Speak("A is for airplane.", false);
  EXPECT_TRUE(IsSpeaking());
  const auto out = renderSpeech(6.0);
  // Gives -1 as a size_t when no frame is loud, which has to be ruled out before the value is used
  // as a time.
  const size_t first = audiotest::firstLoudFrame(out, kAudible);
  ASSERT_NE(first, static_cast<size_t>(-1)) << "no speech at all";
  EXPECT_LT(first, framesOf(1.0)) << "speech starts within about a second";
  const double seconds = audiotest::loudSpan(out, kAudible) / audiotest::kRate;
  // Wide bounds that catch a text cut short or dragged out without depending on the exact pace of
  // the voice.
  EXPECT_GT(seconds, 0.7);
  EXPECT_LT(seconds, 4.0);
  EXPECT_LE(audiotest::peak(out), 1.0);
  EXPECT_FALSE(IsSpeaking());
}

TEST_F(SpeechTest, InterruptCutsOffWhatIsBeingSaid) {
  // The first pass lets the text finish, to learn how long it is when nobody interrupts.
  Speak(kLongText, false);
  const auto whole = renderSpeech(15.0);
  const size_t wholeSpan = audiotest::loudSpan(whole, kAudible);
  ASSERT_GT(wholeSpan, framesOf(3.0));

  Speak(kLongText, false);
  bool interrupted = false;
  const auto cut = renderSpeech(15.0, [&](double t) {
    // The callback runs for every 10 ms block; without the flag each later block would cut off
    // "Yes." and start it again.
    if (!interrupted && t >= 1.0) {
      Speak("Yes.", true);
      interrupted = true;
    }
  });
  ASSERT_TRUE(interrupted);
  const size_t cutSpan = audiotest::loudSpan(cut, kAudible);
  // About one second of the long text, then the short word.
  EXPECT_LT(cutSpan, framesOf(2.5));
  // Also compared with the uninterrupted run, so the check does not rest on fixed times alone.
  EXPECT_LT(cutSpan * 2, wholeSpan);
  // Listens from 0.1 s after the interrupt to the end. The bound is low because the trailing
  // silence is averaged in.
  EXPECT_GT(audiotest::rms(cut, framesOf(1.1), cut.size() / 2), 0.001) << "the new text is spoken";
}

TEST_F(SpeechTest, WithoutInterruptTextsWaitTheirTurn) {
  Speak("Yes.", false);
  // Length of one "Yes." alone, the measure for the pair.
  const size_t one = audiotest::loudSpan(renderSpeech(5.0), kAudible);
  Speak("Yes.", false);
  Speak("Yes.", false);
  const size_t two = audiotest::loudSpan(renderSpeech(8.0), kAudible);
  // Spoken on top of each other, two texts would last about as long as one; in turn they pass one
  // and a half times that.
  EXPECT_GT(two, one * 3 / 2) << "the second text follows the first, not over it";
}

TEST_F(SpeechTest, IsSpeakingEndsWithoutAnyMixing) {
  // With nothing rendering (no device), speech still ends on the wall clock.
  Speak("Yes.", false);
  const auto start = std::chrono::steady_clock::now();
  while (IsSpeaking()) {
    // Fails instead of looping forever if speech never ends.
    ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Nothing was rendered during the wait, so the spoken audio may still be queued; this must throw
  // it away.
  Speak("", true);
  EXPECT_LT(audiotest::peak(AudioEngine::Render(framesOf(0.5))), 1e-6)
      << "an interrupt with no text drops what was waiting to be played";
}

// First phoneme word of each letter caption: the English name of the letter.
struct LetterCase {
  const char* caption;
  const char* letterName;
};

class LetterCaptionTest : public ::testing::TestWithParam<LetterCase> {};

// Splits at any run of whitespace, so double spaces give no empty words.
std::vector<std::string> words(const std::string& phonemes) {
  std::istringstream in(phonemes);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

TEST_P(LetterCaptionTest, LetterIsSaidByItsName) {
  const LetterCase c = GetParam();
  const auto w = words(SpeechPhonemes(c.caption));
  // Needs the letter, "Iz" and at least one more word, since w[0] and w[1] are read below.
  ASSERT_GE(w.size(), 3u) << SpeechPhonemes(c.caption);
  // espeak-ng may follow the letter with a pause mark ("_!").
  EXPECT_EQ(w[0].substr(0, w[0].find('_')), c.letterName) << SpeechPhonemes(c.caption);
  // Matters for the letter A, which would come out as "a#" if it were read as an article.
  EXPECT_NE(w[0].substr(0, 2), "a#") << "not the article";
  EXPECT_EQ(w[1], "Iz");
}

INSTANTIATE_TEST_SUITE_P(
    Alphabet, LetterCaptionTest,
    ::testing::Values(
        LetterCase{"A is for airplane.", "'eI"}, LetterCase{"B is for baseball.", "b'i:"},
        LetterCase{"C is for cake.", "s'i:"}, LetterCase{"D is for dog.", "d'i:"},
        LetterCase{"E is for Earth.", "'i:"}, LetterCase{"F is for fish.", "'Ef"},
        LetterCase{"G is for giraffe.", "dZ'i:"}, LetterCase{"H is for helicopter.", "'eItS"},
        LetterCase{"I is for island.", "'aI"}, LetterCase{"J is for jack in the box.", "dZ'eI"},
        LetterCase{"K is for kite.", "k'eI"}, LetterCase{"L is for lollipop.", "'El"},
        LetterCase{"M is for monkey.", "'Em"}, LetterCase{"N is for night.", "'En"},
        LetterCase{"O is for octopus.", "'oU"}, LetterCase{"P is for pirate.", "p'i:"},
        LetterCase{"Q is for queen.", "kj'u:"}, LetterCase{"R is for rocket.", "'A@"},
        LetterCase{"S is for soccer.", "'Es"}, LetterCase{"T is for tent.", "t'i:"},
        LetterCase{"U is for umbrella.", "j'u:"}, LetterCase{"V is for volleyball.", "v'i:"},
        LetterCase{"W is for water.", "d'Vb@Lj,u:"}, LetterCase{"X is for x-ray.", "'Eks"},
        LetterCase{"Y is for Yo-Yo.", "w'aI"}, LetterCase{"Z is for zebra.", "z'i:"}));

// A word espeak-ng stresses on the wrong syllable by its own rules, said through the
// respelling: the stress falls where English puts it.
struct StressCase {
  const char* text;
  size_t word;           // index of the word among the phoneme words
  const char* stressed;  // the stressed syllable, primary stress mark included
  const char* wrong;     // what espeak-ng makes of the word by itself
};

class StressTest : public ::testing::TestWithParam<StressCase> {};

TEST_P(StressTest, WordIsStressedAsInEnglish) {
  const StressCase c = GetParam();
  const auto w = words(SpeechPhonemes(c.text));
  // The word number is an index, so the list must be longer than it.
  ASSERT_GT(w.size(), c.word) << SpeechPhonemes(c.text);
  // The stress mark is part of what is searched for: "k'aNga#r,u:z" holds ",u:z" with secondary
  // stress and so does not match "r'u:z".
  EXPECT_NE(w[c.word].find(c.stressed), std::string::npos) << c.text << ": " << w[c.word];
  EXPECT_NE(w[c.word], c.wrong) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Captions, StressTest,
                         ::testing::Values(StressCase{"Two kangaroos hop along.", 1, "r'u:z",
                                                      "k'aNga#r,u:z"},
                                           StressCase{"Kangaroos!", 0, "r'u:z", "k'aNga#r,u:z"}));

// In these texts no "is" follows the A, so it must not be turned into the name of the letter.
TEST(SpeechPhonemes, TheArticleStaysAnArticle) {
  for (const char* text : {"A cart of flowers.", "A burger and a shake.",
                           "A snowman likes it cold.", "A tire swing can be fun."}) {
    const auto w = words(SpeechPhonemes(text));
    ASSERT_FALSE(w.empty()) << text;
    EXPECT_EQ(w[0], "a#") << text << ": " << SpeechPhonemes(text);
  }
}

TEST(SpeechPhonemes, OneLineForTheWholeText) {
  const std::string p =
      SpeechPhonemes("Printing has not been enabled.  Press control plus H for more info.");
  EXPECT_NE(p.find("pr'Int"), std::string::npos) << p;
  EXPECT_NE(p.find("k@ntr'oUl"), std::string::npos) << p;
  // The text has two sentences, and their phonemes must still come back joined on one line.
  EXPECT_EQ(p.find('\n'), std::string::npos);
}

struct MarkupCase {
  const char* text;
  const char* expected;  // nullptr: passed on unchanged as plain text
};

class SpeechMarkupTest : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(SpeechMarkupTest, WrapsOnlyALoneLetterBeforeIs) {
  const MarkupCase c = GetParam();
  const speech::Markup m = speech::MarkupForSpeech(c.text);
  if (c.expected == nullptr) {
    // Text without markup is passed on as it came, unescaped: "A <is>" keeps its angle brackets.
    EXPECT_FALSE(m.ssml);
    EXPECT_EQ(m.text, c.text);
  } else {
    // Once one letter is marked up the whole text is XML, so &, < and > elsewhere in it are
    // escaped, while quotes stay as they are.
    EXPECT_TRUE(m.ssml);
    EXPECT_EQ(m.text, c.expected);
  }
}

// Joins neighbouring string literals, so the argument must itself be a literal.
#define SAY(x) "<say-as interpret-as=\"characters\">" x "</say-as>"

// The letter must stand alone, with the whole word "is" after it in either case. "AB is" has two
// letters, "x-A is" a hyphen in front, "A isn't" a longer word and "3 is a number" no letter. The
// spacing in between is kept, as the double space and the tab show.
INSTANTIATE_TEST_SUITE_P(
    Texts, SpeechMarkupTest,
    ::testing::Values(
        MarkupCase{"A is for airplane.", "<speak>" SAY("A") " is for airplane.</speak>"},
        MarkupCase{"I is for island.", "<speak>" SAY("I") " is for island.</speak>"},
        MarkupCase{"X is for x-ray.", "<speak>" SAY("X") " is for x-ray.</speak>"},
        MarkupCase{"a  IS small", "<speak>" SAY("a") "  IS small</speak>"},
        MarkupCase{"Say \"A\tis\" & <go>",
                   "<speak>Say \"" SAY("A") "\tis\" &amp; &lt;go&gt;</speak>"},
        MarkupCase{"B is", "<speak>" SAY("B") " is</speak>"},
        MarkupCase{"Do you like toast and jelly?", nullptr},
        MarkupCase{"Printing has not been enabled.  Press control plus H for more info.", nullptr},
        MarkupCase{"A cart of flowers.", nullptr}, MarkupCase{"Is this a race?", nullptr},
        MarkupCase{"What season is it?", nullptr}, MarkupCase{"A isn't", nullptr},
        MarkupCase{"AB is", nullptr}, MarkupCase{"x-A is", nullptr}, MarkupCase{"Ais for", nullptr},
        MarkupCase{"A <is>", nullptr}, MarkupCase{"", nullptr}, MarkupCase{"A", nullptr},
        MarkupCase{"3 is a number", nullptr}));

// Respellings reach only the engine, and only for the words that need them.
class RespellingMarkupTest : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(RespellingMarkupTest, RespellsOnlyTheWholeWord) {
  const MarkupCase c = GetParam();
  const speech::Markup m = speech::MarkupForSpeech(c.text);
  if (c.expected == nullptr) {
    EXPECT_FALSE(m.ssml) << c.text;
    EXPECT_EQ(m.text, c.text);
  } else {
    EXPECT_TRUE(m.ssml) << c.text;
    EXPECT_EQ(m.text, c.expected);
  }
}

// The caption's own spelling, capitals included, stays inside the element, and only the alias is
// spoken.
#define SUB(x) "<sub alias=\"kanga-roos\">" x "</sub>"

// Case is ignored but the word must match whole: the singular, "kangaroosh", a hyphen in front and
// an apostrophe behind are all left alone. The K caption shows a letter and a respelling marked up
// in the same text.
INSTANTIATE_TEST_SUITE_P(
    Texts, RespellingMarkupTest,
    ::testing::Values(MarkupCase{"Two kangaroos hop along.",
                                 "<speak>Two " SUB("kangaroos") " hop along.</speak>"},
                      MarkupCase{"Kangaroos & KANGAROOS",
                                 "<speak>" SUB("Kangaroos") " &amp; " SUB("KANGAROOS") "</speak>"},
                      MarkupCase{"K is for kangaroos.",
                                 "<speak>" SAY("K") " is for " SUB("kangaroos") ".</speak>"},
                      MarkupCase{"kangaroos", "<speak>" SUB("kangaroos") "</speak>"},
                      MarkupCase{"A kangaroo hops.", nullptr}, MarkupCase{"kangaroosh", nullptr},
                      MarkupCase{"wallaby-kangaroos", nullptr}, MarkupCase{"kangaroos'", nullptr},
                      MarkupCase{"Five penguins chilling out.", nullptr}));

}  // namespace

// Speech cut off while it is still being synthesized, again and again: nothing of the
// texts cut off is heard, the last text is, and (under LeakSanitizer) nothing is lost.
TEST_F(SpeechTest, TextsCutOffWhileBeingSynthesizedLeaveNothingBehind) {
  // Alternates the two texts, each interrupting the one before.
  for (int i = 0; i < 40; ++i) {
    // Captions, one with a letter said by its name (marked up for espeak-ng).
    Speak(i % 2 ? kLongText : "B is for bear. The bear is eating honey in the forest.", true);
    // Computed as (i * 7) % 60, which gives 40 different waits between 0 and 59 ms, so the cut
    // falls at a different stage each time.
    std::this_thread::sleep_for(std::chrono::milliseconds(i * 7 % 60));
    // Takes 10 ms of output in between, so that some cuts may come after audio has reached the
    // mixer.
    AudioEngine::Render(framesOf(0.01));
  }
  Speak("Yes.", true);
  const auto out = renderSpeech(20.0);
  const size_t span = audiotest::loudSpan(out, kAudible);
  EXPECT_GT(span, framesOf(0.2)) << "the last text is said";
  // A long text left in the queue would stretch the span well past this; one "Yes." stays under
  // it.
  EXPECT_LT(span, framesOf(1.5)) << "only the last text is said";
  EXPECT_FALSE(IsSpeaking());
#if TINTAMAR_LEAK_CHECK
  // Checks at this point and returns nonzero on a leak without ending the process, so the result
  // is reported as an ordinary test failure.
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "memory lost (see the report above)";
#endif
}
