#pragma once

#include <string>

namespace platform {

// Speaks `text` with espeak-ng's English voice, synthesized off the user-interface thread
// and mixed into the audio engine. With `interrupt`, whatever is still being spoken (or
// waiting to be) is cut off first; otherwise the text waits its turn.
// A one-letter word right before "is" ("A is for airplane.") is said as the letter's
// name, not as an article, and the few words espeak-ng stresses wrongly are respelled for
// it. Returns at once.
void Speak(const std::string& text, bool interrupt);

// True while speech is being synthesized or played.
bool IsSpeaking();

// The phoneme string espeak-ng makes of `text` after the letter-name rule and the
// respellings, for tests.
std::string SpeechPhonemes(const std::string& text);

}  // namespace platform
