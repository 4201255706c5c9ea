#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Sound.h"
#include "platform/Testing.h"
#include "platform/Timer.h"
#include "platform/Window.h"

namespace fixture {

// Collects message-box texts instead of showing them; death tests print them to stderr,
// where EXPECT_EXIT reads them.
class MessageLog {
 public:
  MessageLog() {
    platform::testing::SetMessageBoxHook([this](const std::string& text) {
      texts.push_back(text);
      std::fprintf(stderr, "MsgBox<%s>\n", text.c_str());
    });
  }
  ~MessageLog() { platform::testing::SetMessageBoxHook({}); }
  std::vector<std::string> texts;
};

// A regular expression that matches exactly `text` (POSIX extended syntax, as gtest uses).
inline std::string Literally(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string(".[]{}()\\*+?|^$").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

// What a message box showed, as the death tests' stderr has it.
inline std::string MsgBoxPattern(const std::string& text) {
  return "MsgBox<" + Literally(text) + ">";
}

// Closes the window of the class, if one is live, and lets its deferred deletion run.
inline void CloseLive(const std::string& className) {
  if (platform::Window* w = platform::LiveWindow(className)) w->Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

}  // namespace fixture
