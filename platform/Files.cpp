#include "platform/Files.h"

#include <QCoreApplication>
#include <system_error>

#include "platform/FileBytes.h"
#include "platform/TestingState.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// "/a/b/" and "/a/b" are the same entry.
fs::path Tidy(const fs::path& p) {
  fs::path tidy = p.lexically_normal();
  if (!tidy.has_filename() && tidy.has_relative_path()) tidy = tidy.parent_path();
  return tidy;
}

}  // namespace

std::optional<FolderItem> FolderItem::Child(const std::string& name) const {
  if (!IsPlainName(name)) return std::nullopt;
  std::error_code ec;
  if (!fs::is_directory(path_, ec)) return std::nullopt;
  fs::path child = Tidy(path_) / name;
  // The entry itself, not what a link names: a dangling link is still an entry.
  if (!fs::exists(fs::symlink_status(child, ec))) return std::nullopt;
  return FolderItem(child);
}

std::optional<FolderItem> FolderItem::Parent() const {
  fs::path tidy = Tidy(path_);
  if (!tidy.has_relative_path()) return std::nullopt;  // the root, or nothing
  fs::path parent = tidy.parent_path();
  if (parent.empty()) return std::nullopt;
  return FolderItem(parent);
}

bool FolderItem::Exists() const {
  std::error_code ec;
  return fs::exists(path_, ec);
}

std::unique_ptr<TextInputStream> FolderItem::OpenAsTextFile() const {
  // Read at once, so the stream holds no open file and a swapped entry cannot make a later
  // read wait.
  std::string contents;
  bool truncated = false;
  if (!ReadRegularFile(path_, TextInputStream::kMaxBytes, contents, &truncated)) return nullptr;
  return std::make_unique<TextInputStream>(std::move(contents));
}

FolderItem ExecutableFile() {
  if (const auto& forced = testing::state::ExecutablePath()) return FolderItem(*forced);
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) {
    if (QCoreApplication::instance())
      exe = fs::path(QCoreApplication::applicationFilePath().toStdString());
  }
  return FolderItem(exe);
}

std::optional<FolderItem> GetFolderItem(const std::string& name, int pathMode) {
  if (pathMode != 0 || !IsPlainName(name)) return std::nullopt;
  // <bundle>/Contents/<exe folder>/<executable>: bare names live beside the bundle. An
  // executable outside a bundle has its own folder as the place of bare names.
  fs::path exe = Tidy(ExecutableFile().Path());
  fs::path exeFolder = exe.parent_path();
  fs::path contents = exeFolder.parent_path();
  fs::path base = exeFolder;
  if (contents.filename() == "Contents" && contents.has_parent_path() &&
      contents.parent_path().has_parent_path())
    base = contents.parent_path().parent_path();
  return FolderItem(base).Child(name);
}

std::optional<FolderItem> _GetApplicationBundleResources() {
  auto folder = ExecutableFile().Parent();
  if (!folder) return std::nullopt;
  auto contents = folder->Parent();
  if (!contents) return std::nullopt;
  return contents->Child("Resources");
}

}  // namespace platform
