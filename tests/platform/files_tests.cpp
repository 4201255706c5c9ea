/*
 * Checks how platform::FolderItem and its neighbours look up, open and resolve real entries on
 * disk. A fixture builds a fresh temporary folder for each test and removes it afterwards, and a
 * derived fixture adds entries that are not regular files. The tests go from name lookup through
 * existence, parents and reading text to calls that must not block. The last two depend on a
 * process-wide executable path, which one test overrides and the fixture's cleanup resets, so the
 * tests can run in any order.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

#include "platform/Files.h"
#include "platform/Sound.h"
#include "platform/Testing.h"

namespace fs = std::filesystem;
using platform::FolderItem;

namespace {

// A folder with a file, a subfolder, a link to the file and a link to nothing.
class FolderFixture : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer to
    // a literal.
    char tmpl[] = "/tmp/tintamar-files-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    Write(root_ / "a.txt", "alpha");
    fs::create_directory(root_ / "sub");
    Write(root_ / "sub" / "inner.txt", "inner");
    fs::create_symlink(root_ / "a.txt", root_ / "alive");
    // Nothing creates "nowhere", so this link dangles for the whole test.
    fs::create_symlink(root_ / "nowhere", root_ / "dead");
  }
  // GoogleTest calls this even after a fatal failure in SetUp or in the test body, so the folder
  // and the path override do not outlive the test.
  void TearDown() override {
    platform::testing::SetExecutablePath(std::nullopt);
    fs::remove_all(root_);
  }
  static void Write(const fs::path& p, const std::string& bytes) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything reads it.
    std::ofstream(p, std::ios::binary) << bytes;
  }
  fs::path root_;
};

TEST_F(FolderFixture, ChildFindsOnlyPlainNamesOfExistingEntries) {
  struct Case {
    const char* name;
    bool found;
  } cases[] = {
      {"a.txt", true},          {"sub", true},       {"alive", true}, {"dead", true},
      {"missing", false},       {"", false},         {".", false},    {"..", false},
      {"sub/inner.txt", false}, {"../a.txt", false}, {"/etc", false}, {"a.txt/", false},
  };
  FolderItem folder(root_);
  for (const Case& c : cases) {
    auto child = folder.Child(c.name);
    EXPECT_EQ(child.has_value(), c.found) << '"' << c.name << '"';
    if (child) EXPECT_EQ(child->Path(), root_ / c.name);
  }
  // The length 7 keeps the NUL and the x after it. Code that passed the name on as a C string
  // would cut it to "a.txt" and find that file.
  std::string withNul("a.txt\0x", 7);
  EXPECT_FALSE(folder.Child(withNul));
}

TEST_F(FolderFixture, ChildOfSomethingThatIsNotAFolderIsEmpty) {
  EXPECT_FALSE(FolderItem(root_ / "a.txt").Child("anything"));
  EXPECT_FALSE(FolderItem(root_ / "missing").Child("a.txt"));
  EXPECT_FALSE(FolderItem(root_ / "dead").Child("a.txt"));
  auto inner = FolderItem(root_).Child("sub")->Child("inner.txt");
  ASSERT_TRUE(inner);
  EXPECT_TRUE(inner->Exists());
}

TEST_F(FolderFixture, ExistsFollowsLinks) {
  FolderItem folder(root_);
  EXPECT_TRUE(folder.Child("alive")->Exists());
  EXPECT_FALSE(folder.Child("dead")->Exists());
  EXPECT_TRUE(folder.Exists());
  EXPECT_FALSE(FolderItem(root_ / "missing").Exists());
}

TEST_F(FolderFixture, ParentClimbsToTheRootAndStops) {
  EXPECT_EQ(FolderItem(root_ / "sub").Parent()->Path(), root_);
  // Joining with "" leaves a trailing slash. parent_path() of "x/sub/" is "x/sub", so taking it
  // directly would give the folder itself and not its parent.
  EXPECT_EQ(FolderItem(root_ / "sub" / "").Parent()->Path(), root_);
  EXPECT_EQ(FolderItem("/tmp").Parent()->Path(), fs::path("/"));
  EXPECT_FALSE(FolderItem("/").Parent());
}

TEST_F(FolderFixture, TextFileIsReadWholeWithItsBytesUnchanged) {
  // The explicit length 16 carries the embedded NUL and the two bytes after it, which a plain
  // literal would lose. The mixed line ends show any newline translation.
  const std::string bytes("line\r\nmac\rend\0\xff\xfe", 16);
  Write(root_ / "bytes.txt", bytes);
  auto stream = FolderItem(root_ / "bytes.txt").OpenAsTextFile();
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->ReadAll(), bytes);
  stream->Close();
  EXPECT_TRUE(FolderItem(root_ / "alive").OpenAsTextFile());
  EXPECT_FALSE(FolderItem(root_ / "missing.txt").OpenAsTextFile());
  EXPECT_FALSE(FolderItem(root_ / "sub").OpenAsTextFile());
  EXPECT_FALSE(FolderItem(root_ / "dead").OpenAsTextFile());
}

TEST_F(FolderFixture, LongTextIsReadOnlyToItsCap) {
  const size_t cap = platform::TextInputStream::kMaxBytes;
  std::string big(cap * 3, 'x');
  // The one 'y' is the last byte within the cap, so both a text cut short and one shifted by a
  // byte differ from the expected prefix.
  big[cap - 1] = 'y';
  Write(root_ / "big.txt", big);
  auto stream = FolderItem(root_ / "big.txt").OpenAsTextFile();
  ASSERT_TRUE(stream);
  const std::string text = stream->ReadAll();
  EXPECT_EQ(text.size(), cap);
  EXPECT_EQ(text, big.substr(0, cap));
}

// Entries in a resource folder that are not regular files. Every service gives nothing for
// them, at once: a FIFO without a writer must not keep the caller waiting in open().
class HostileEntries : public FolderFixture {
 protected:
  void SetUp() override {
    // The base goes first because the entries below are made inside root_.
    FolderFixture::SetUp();
    ASSERT_EQ(mkfifo((root_ / "fifo").c_str(), 0600), 0);
    fs::create_symlink(root_ / "fifo", root_ / "link-to-fifo");
    fs::create_symlink("/dev/zero", root_ / "zero");
    fs::create_symlink("/dev/null", root_ / "null");
    fs::create_directory(root_ / "folder");
    socket_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = (root_ / "socket").string();
    // Strictly less, so that strcpy also has room for the terminating NUL.
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, path.c_str());
    // Binding is what creates the socket's entry in the folder; no listener is needed for that.
    ASSERT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  void TearDown() override {
    // Closing leaves the socket's entry on disk, and the base class then removes it with the
    // folder.
    close(socket_);
    FolderFixture::TearDown();
  }

  // Runs `open` on a thread and says whether it returned within a generous while. When it
  // did not, the FIFO gets a writer so that the blocked call can end.
  bool ReturnsWithoutWaiting(const std::function<bool()>& open, bool& gaveSomething) {
    // launch::async forces a separate thread. A deferred call would not start until get(), and
    // wait_for would report deferred and not ready.
    auto result = std::async(std::launch::async, open);
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // With O_NONBLOCK this open fails at once when the FIFO has no reader, so the rescue cannot
      // itself hang.
      const int writer = ::open((root_ / "fifo").c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) close(writer);
      gaveSomething = result.get();
      return false;
    }
    gaveSomething = result.get();
    return true;
  }

  int socket_ = -1;
};

TEST_F(HostileEntries, NoServiceReadsAnythingButARegularFile) {
  const char* entries[] = {"fifo", "link-to-fifo", "zero", "null", "folder", "socket"};
  struct Service {
    const char* name;
    std::function<bool(const FolderItem&)> open;
  } services[] = {
      {"OpenAsTextFile", [](const FolderItem& f) { return f.OpenAsTextFile() != nullptr; }},
      {"OpenAsPicture", [](const FolderItem& f) { return f.OpenAsPicture() != nullptr; }},
      {"OpenAsSound", [](const FolderItem& f) { return f.OpenAsSound() != nullptr; }},
  };
  for (const char* entry : entries) {
    for (const Service& service : services) {
      SCOPED_TRACE(std::string(service.name) + " of " + entry);
      const FolderItem item(root_ / entry);
      // Starts at the failing value, so the check below passes only once the call has reported
      // that it gave nothing.
      bool gaveSomething = true;
      // Capturing by reference works because the helper calls get() on both of its paths, so the
      // thread is done with item and service before they go out of scope.
      EXPECT_TRUE(ReturnsWithoutWaiting([&] { return service.open(item); }, gaveSomething))
          << "blocked";
      EXPECT_FALSE(gaveSomething);
    }
  }
}

TEST_F(FolderFixture, BareNamesResolveBesideTheBundleThatHoldsTheExecutable) {
  fs::path bundle = root_ / "Apps" / "Tintamar.app";
  fs::create_directories(bundle / "Contents" / "Linux");
  fs::create_directories(bundle / "Contents" / "Resources");
  Write(bundle / "Contents" / "Linux" / "tintamar", "");
  platform::testing::SetExecutablePath(bundle / "Contents" / "Linux" / "tintamar");

  EXPECT_EQ(platform::ExecutableFile().Path(), bundle / "Contents" / "Linux" / "tintamar");
  auto app = platform::GetFolderItem("Tintamar.app", 0);
  ASSERT_TRUE(app);
  EXPECT_EQ(app->Path(), bundle);
  EXPECT_FALSE(platform::GetFolderItem("Other.app", 0));
  // This path and the next both lead to existing folders, so they are refused for not being bare
  // names, unlike "Other.app", which does not exist.
  EXPECT_FALSE(platform::GetFolderItem("../Apps", 0));
  EXPECT_FALSE(platform::GetFolderItem("Tintamar.app/Contents", 0));
  EXPECT_FALSE(platform::GetFolderItem("Tintamar.app", 1));

  auto resources = platform::_GetApplicationBundleResources();
  ASSERT_TRUE(resources);
  EXPECT_EQ(resources->Path(), bundle / "Contents" / "Resources");
  // fs::remove deletes a directory only when it is empty, as this one is. The call after it must
  // notice the change and not repeat its earlier answer.
  fs::remove(bundle / "Contents" / "Resources");
  EXPECT_FALSE(platform::_GetApplicationBundleResources());
}

TEST_F(FolderFixture, ExecutableIsTheRunningProgramUnlessATestSaysOtherwise) {
  // On Linux this link names the running program's file. The comparison holds only while no
  // override is set.
  EXPECT_EQ(platform::ExecutableFile().Path(), fs::read_symlink("/proc/self/exe"));
  EXPECT_TRUE(platform::ExecutableFile().Exists());
}

}  // namespace
