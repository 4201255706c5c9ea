#include <QApplication>
#include <gtest/gtest.h>

#include "platform/AudioEngine.h"

// Qt runs offscreen and audio is mixed only when a test renders it, so window tests need
// neither a display nor a sound card.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  QApplication app(argc, argv);
  platform::AudioEngine::Start(platform::AudioEngine::Output::Manual);
  int status = RUN_ALL_TESTS();
  platform::AudioEngine::Shutdown();
  return status;
}
