// Shows one message box through the program's own MsgBox, with the text given on the command
// line, so an end-to-end test can compare what the program showed with the exact text it
// should have shown, pixel for pixel.
#include "platform/Application.h"

namespace {
void NoStartup() {}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string text = argv[1];
  platform::Initialize(argc, argv, NoStartup);
  platform::MsgBox(text);
  return 0;
}
