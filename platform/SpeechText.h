#pragma once

#include <string>

namespace platform::speech {

// What espeak-ng is given for a text.
struct Markup {
  std::string text;
  bool ssml = false;  // `text` is an SSML document
};

// A one-letter word right before the word "is" ("A is for airplane.") is wrapped so that it
// is read as the letter's name; espeak-ng otherwise reads a lone "A" as the article, with a
// schwa. A word that espeak-ng stresses wrongly ("kangaroos") is given a respelling that
// only the engine sees. Texts with neither go through unchanged, as plain text.
Markup MarkupForSpeech(const std::string& text);

}  // namespace platform::speech
