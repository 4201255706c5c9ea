#include <gtest/gtest.h>

#include <set>

#include "pages/Captions.h"
#include "platform/Speech.h"
#include "platform/SpeechText.h"

namespace {

TEST(Captions, TableCases) {
  struct Case {
    int page;
    const char* caption;
  };
  const Case cases[] = {
      {1, "A is for airplane."},
      {10, "J is for jack in the box."},  // the whole number counts, not its first digit
      {26, "Z is for zebra."},
      {27, "What season is it?"},
      {30, "What season is it?"},
      {87, "What season is it?"},
      {37, "Five penguins chilling out."},
      {64, "What is this dog's name?"},
      {65, "How many flowers are there?"},
      {100, "How many flowers are there?"},
      {0, ""},
      {101, ""},
      {-1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(pages::Caption(c.page), c.caption) << "page " << c.page;
}

TEST(Captions, EveryPageHasAShortPlainLine) {
  std::set<std::string> distinct;
  for (int n = 1; n <= 100; ++n) {
    const std::string caption = pages::Caption(n);
    EXPECT_GE(caption.size(), 9u) << n;
    EXPECT_LE(caption.size(), 44u) << n;
    for (char c : caption) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << n;
    distinct.insert(caption);
  }
  // Only 27, 30 and 87, and 65 and 100, share their captions.
  EXPECT_EQ(distinct.size(), 97u);
}

// The speech engine is given the captions as they read, except the letter pages (the
// letter's name) and page 34, whose "kangaroos" it would stress on the first syllable.
TEST(Captions, OnlyTheLetterPagesAndPage34AreMarkedUpForTheEngine) {
  for (int n = 1; n <= 100; ++n) {
    const std::string caption = pages::Caption(n);
    const platform::speech::Markup m = platform::speech::MarkupForSpeech(caption);
    EXPECT_EQ(m.ssml, n <= 26 || n == 34) << n << ": " << caption;
    if (!m.ssml) EXPECT_EQ(m.text, caption) << n;
  }
}

TEST(Captions, Page34SaysKangaroosWithTheStressOnRoos) {
  EXPECT_EQ(pages::Caption(34), "Two kangaroos hop along.");
  const std::string phonemes = platform::SpeechPhonemes(pages::Caption(34));
  EXPECT_NE(phonemes.find("r'u:z"), std::string::npos) << phonemes;
  EXPECT_EQ(phonemes.find("r,u:z"), std::string::npos) << phonemes;
  // The rest of the caption as espeak-ng says it anyway.
  EXPECT_EQ(phonemes.find("t'u:"), 0u) << phonemes;
  EXPECT_NE(phonemes.find("h'0p a#l'O2N"), std::string::npos) << phonemes;
}

}  // namespace
