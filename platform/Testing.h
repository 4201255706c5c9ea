#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class Window;
}

// Seams for tests. The program itself never calls these.
namespace platform::testing {

// MsgBox calls `hook` instead of showing a dialog; an empty hook restores the dialog.
void SetMessageBoxHook(std::function<void(const std::string&)> hook);

// Gestalt answers true with `value` for "sysv"; nullopt restores the Linux answer.
void SetSystemVersion(std::optional<int32_t> value);

// ExecutableFile() answers this path instead of the real executable: a bundle fixture.
void SetExecutablePath(std::optional<std::filesystem::path> path);

// The print dialogs answer at once without showing (accept or cancel), and the printer
// writes a PDF file at `pdf`. nullopt restores the real dialogs.
struct PrintAnswers {
  std::filesystem::path pdf;
  bool acceptPageSetup = true;
  bool acceptPrint = true;
};
void SetPrintAnswers(std::optional<PrintAnswers> answers);

// Makes `w` the active window as the desktop would, raising its Activate event.
void Activate(Window& w);

}  // namespace platform::testing
