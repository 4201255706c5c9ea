#include "platform/SpeechText.h"

#include <array>
#include <cctype>
#include <string_view>

namespace platform::speech {
namespace {

bool isLetter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
// Characters that make a lone letter part of a longer word: "x-ray", "don't", "A4".
bool joinsWord(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '\'';
}
bool isSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// True when text[i] is a one-letter word followed by blanks and then the word "is".
bool letterBeforeIs(const std::string& text, size_t i) {
  if (!isLetter(text[i])) return false;
  if (i > 0 && joinsWord(text[i - 1])) return false;
  size_t j = i + 1;
  if (j >= text.size() || !isSpace(text[j])) return false;
  while (j < text.size() && isSpace(text[j])) ++j;
  if (text.size() - j < 2) return false;
  if (std::tolower(static_cast<unsigned char>(text[j])) != 'i' ||
      std::tolower(static_cast<unsigned char>(text[j + 1])) != 's') {
    return false;
  }
  return j + 2 == text.size() || !joinsWord(text[j + 2]);
}

// Words espeak-ng stresses wrongly, with a spelling it says right. It reads "kangaroos" as
// KANG-a-roos; the hyphen puts the stress back on the last syllable.
struct Respelling {
  std::string_view word;  // matched whole and without regard to case
  std::string_view alias;
};
constexpr std::array kRespellings{
    Respelling{"kangaroos", "kanga-roos"},
};

// The respelling of the word that starts at text[i], or null.
const Respelling* respellingAt(const std::string& text, size_t i) {
  if (i > 0 && joinsWord(text[i - 1])) return nullptr;
  for (const Respelling& r : kRespellings) {
    if (text.size() - i < r.word.size()) continue;
    bool same = true;
    for (size_t k = 0; k < r.word.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(text[i + k])) == r.word[k];
    const size_t end = i + r.word.size();
    if (same && (end == text.size() || !joinsWord(text[end]))) return &r;
  }
  return nullptr;
}

void appendEscaped(std::string& out, char c) {
  switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    default:
      out += c;
  }
}

}  // namespace

Markup MarkupForSpeech(const std::string& text) {
  bool any = false;
  for (size_t i = 0; i < text.size() && !any; ++i)
    any = letterBeforeIs(text, i) || respellingAt(text, i) != nullptr;
  if (!any) return {text, false};

  std::string out = "<speak>";
  for (size_t i = 0; i < text.size(); ++i) {
    if (letterBeforeIs(text, i)) {
      out += "<say-as interpret-as=\"characters\">";
      out += text[i];
      out += "</say-as>";
    } else if (const Respelling* r = respellingAt(text, i)) {
      out += "<sub alias=\"";
      out += r->alias;
      out += "\">";
      out.append(text, i, r->word.size());
      out += "</sub>";
      i += r->word.size() - 1;
    } else {
      appendEscaped(out, text[i]);
    }
  }
  out += "</speak>";
  return {out, true};
}

}  // namespace platform::speech
