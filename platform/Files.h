#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/Picture.h"

namespace platform {

class Sound;
using SoundPtr = std::shared_ptr<Sound>;
class TextInputStream;

// A reference to an entry of the file system. A reference that cannot be formed is an
// empty optional (the framework's Nil).
class FolderItem {
 public:
  explicit FolderItem(std::filesystem::path path) : path_(std::move(path)) {}

  // The entry `name` of this folder. Empty when this item is not an existing folder, when
  // the folder has no entry of that name, or when `name` is not a plain name (empty, ".",
  // "..", or holding a '/'), so a name can never reach outside the folder.
  std::optional<FolderItem> Child(const std::string& name) const;
  // Empty for the root.
  std::optional<FolderItem> Parent() const;
  // True when the entry resolves to an existing file or folder (false for a link that
  // points nowhere).
  bool Exists() const;

  // Null when the file is missing, not a regular file, or cannot be decoded: ".bmp" and
  // other formats through Qt's image reader, ".pict" through the platform's PICT reader.
  PicturePtr OpenAsPicture() const;
  // For a caller that draws only the top-left neededWidth x neededHeight at natural size:
  // only that part is kept, and a picture of more than four times its pixels is none.
  PicturePtr OpenAsPicture(int neededWidth, int neededHeight) const;
  // Null when the file is missing, not a regular file, or not a WAV sound the platform can
  // play.
  SoundPtr OpenAsSound() const;
  // Null when the entry is not a regular file (after links) or cannot be read. A FIFO or a
  // device is never opened, so this never waits.
  std::unique_ptr<TextInputStream> OpenAsTextFile() const;

  const std::filesystem::path& Path() const { return path_; }
  std::string Name() const { return path_.filename().string(); }

 private:
  std::filesystem::path path_;
};

class TextInputStream {
 public:
  // Texts are read at most this far: no text the program reads comes near it, and a file
  // linked to something endless must not fill memory.
  static constexpr size_t kMaxBytes = size_t(1) << 20;

  explicit TextInputStream(std::string contents) : contents_(std::move(contents)) {}
  // The file as it was on disk when opened, bytes unchanged (no encoding applied): all of
  // it, or its first kMaxBytes.
  std::string ReadAll() { return std::move(contents_); }
  void Close() { contents_ = std::string(); }

 private:
  std::string contents_;
};

// The running program's executable file.
FolderItem ExecutableFile();

// Resolves a bare name beside the application bundle: the bundle is the folder that holds
// "Contents/<exe folder>/<executable>", and a bare name is looked up in the folder that
// holds the bundle. So GetFolderItem("Tintamar.app", 0) is the bundle itself. Empty when
// no such entry exists. pathMode 0 is the only form offered.
std::optional<FolderItem> GetFolderItem(const std::string& name, int pathMode);

// ExecutableFile().Parent().Parent().Child("Resources"), or empty.
std::optional<FolderItem> _GetApplicationBundleResources();

}  // namespace platform
