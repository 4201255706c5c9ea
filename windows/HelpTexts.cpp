#include "windows/HelpTexts.h"

#include <memory>
#include <optional>

#include "platform/Files.h"

namespace {

// One help text item: its file is looked for on the first call and never again.
class HelpTextItem {
 public:
  explicit HelpTextItem(const char* fileName) : fileName_(fileName) {}

  std::string Text() {
    if (!loaded) {
      // Set before anything can fail, so a missing file is not looked for a second time.
      loaded = true;
      if (auto resources = ResourceFolder()) {
        if (auto file = resources->Child(fileName_)) {
          if (std::unique_ptr<platform::TextInputStream> stream = file->OpenAsTextFile()) {
            permaText = stream->ReadAll();
            stream->Close();
          }
        }
      }
    }
    return permaText;
  }

  void Release() { permaText = std::string(); }
  void Reset() {
    loaded = false;
    Release();
  }

 private:
  // The executable's folder's parent's "Resources": the same folder the picture items use.
  static std::optional<platform::FolderItem> ResourceFolder() {
    auto exeFolder = platform::ExecutableFile().Parent();
    if (!exeFolder) return std::nullopt;
    auto bundleContents = exeFolder->Parent();
    if (!bundleContents) return std::nullopt;
    return bundleContents->Child("Resources");
  }

  const char* fileName_;
  bool loaded = false;
  std::string permaText;
};

HelpTextItem itemReadMeFirstMac0("ReadMeFirstMac0.txt");
HelpTextItem itemReadMeFirstMac1("ReadMeFirstMac1.txt");
HelpTextItem itemReadMeFirstMac2("ReadMeFirstMac2.txt");
HelpTextItem itemReadMeFirstMac3("ReadMeFirstMac3.txt");
HelpTextItem itemReadMeFirstMac4("ReadMeFirstMac4.txt");
HelpTextItem itemReadMeFirstMac6("ReadMeFirstMac6.txt");
HelpTextItem itemReadMeFirstMac7("ReadMeFirstMac7.txt");
HelpTextItem itemReadMeFirstMac8("ReadMeFirstMac8.txt");

// In the order of release at exit.
HelpTextItem* const kAllItems[] = {
    &itemReadMeFirstMac8, &itemReadMeFirstMac7, &itemReadMeFirstMac6, &itemReadMeFirstMac4,
    &itemReadMeFirstMac3, &itemReadMeFirstMac2, &itemReadMeFirstMac1, &itemReadMeFirstMac0,
};

}  // namespace

std::string ReadMeFirstMac0() {
  return itemReadMeFirstMac0.Text();
}
std::string ReadMeFirstMac1() {
  return itemReadMeFirstMac1.Text();
}
std::string ReadMeFirstMac2() {
  return itemReadMeFirstMac2.Text();
}
std::string ReadMeFirstMac3() {
  return itemReadMeFirstMac3.Text();
}
std::string ReadMeFirstMac4() {
  return itemReadMeFirstMac4.Text();
}
std::string ReadMeFirstMac6() {
  return itemReadMeFirstMac6.Text();
}
std::string ReadMeFirstMac7() {
  return itemReadMeFirstMac7.Text();
}
std::string ReadMeFirstMac8() {
  return itemReadMeFirstMac8.Text();
}

void ReleaseHelpTexts() {
  for (HelpTextItem* item : kAllItems) item->Release();
}

namespace windows::testing {
void ResetHelpTexts() {
  for (HelpTextItem* item : kAllItems) item->Reset();
}
}  // namespace windows::testing
