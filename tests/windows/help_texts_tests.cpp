/*
 * Checks that each help text is read from its file on first use and then kept for the run, whether
 * the read succeeded or not. Tests change the files behind the program's back, then compare both
 * the returned text and the number of times the file was opened. The kept texts outlive a test, so
 * the fixture resets them before and after, and it gives each test a Bundle of its own. Failure
 * cases cover missing, empty, unreadable, endless and oversized files, and a missing folder.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "platform/Testing.h"
#include "tests/support/OpenWatch.h"
#include "tests/windows/WindowsTestSupport.h"
#include "windows/HelpTexts.h"

namespace {

using windows_test::Bundle;

// Counts the opens of each file of a folder since the counter was made.
class OpenCounter {
 public:
  explicit OpenCounter(const std::filesystem::path& folder) : watch_(folder) {}
  int Opens(const std::string& name) {
    // Adds what the watch has seen to running totals, so opens of files not asked about now are
    // kept for a later call. A file never opened reads as 0.
    for (const auto& [file, n] : watch_.Take()) counts_[file] += n;
    return counts_[name];
  }

 private:
  test_support::OpenWatch watch_;
  std::map<std::string, int> counts_;
};

// Member order matters: the counter is built from the bundle's folder and after the bundle has
// written its files, so those writes are not counted. On the way out the counter goes before the
// folder does.
class HelpTexts : public ::testing::Test {
 protected:
  void SetUp() override { windows::testing::ResetHelpTexts(); }
  void TearDown() override { windows::testing::ResetHelpTexts(); }
  Bundle bundle;
  OpenCounter opens{bundle.Resources()};
};

// Pairs the function that returns a text with the file it must come from, so one loop can check
// them all.
struct Item {
  std::string (*text)();
  const char* file;
};
const Item kItems[] = {
    {&ReadMeFirstMac0, "ReadMeFirstMac0.txt"}, {&ReadMeFirstMac1, "ReadMeFirstMac1.txt"},
    {&ReadMeFirstMac2, "ReadMeFirstMac2.txt"}, {&ReadMeFirstMac3, "ReadMeFirstMac3.txt"},
    {&ReadMeFirstMac4, "ReadMeFirstMac4.txt"}, {&ReadMeFirstMac6, "ReadMeFirstMac6.txt"},
    {&ReadMeFirstMac7, "ReadMeFirstMac7.txt"}, {&ReadMeFirstMac8, "ReadMeFirstMac8.txt"},
};

TEST_F(HelpTexts, EachItemReadsItsOwnFileOnceAndKeepsItsText) {
  for (const Item& item : kItems) {
    SCOPED_TRACE(item.file);
    EXPECT_EQ(opens.Opens(item.file), 0) << "read before its first use";
    EXPECT_EQ(item.text(), Bundle::HelpText(item.file));
    // One read may open the file more than once, so the count is kept as a baseline instead of
    // being fixed at 1.
    const int firstRead = opens.Opens(item.file);
    EXPECT_GE(firstRead, 1);
    bundle.Write(item.file, "changed on disk");  // opens it once more
    EXPECT_EQ(item.text(), Bundle::HelpText(item.file));
    bundle.Remove(item.file);
    EXPECT_EQ(item.text(), Bundle::HelpText(item.file));
    // The one extra open is the test's own Write. Removing a file does not open it, so any further
    // open would be a second read.
    EXPECT_EQ(opens.Opens(item.file), firstRead + 1) << "read again after its first use";
  }
}

TEST_F(HelpTexts, AnItemNeverCalledNeverOpensItsFile) {
  ReadMeFirstMac0();
  ReadMeFirstMac6();
  // Taken after the first use of both texts, so the repeated calls below have to leave it
  // unchanged.
  const int firstRead = opens.Opens("ReadMeFirstMac0.txt");
  EXPECT_GE(firstRead, 1);
  ReadMeFirstMac0();
  ReadMeFirstMac6();
  EXPECT_EQ(opens.Opens("ReadMeFirstMac0.txt"), firstRead);
  EXPECT_GE(opens.Opens("ReadMeFirstMac6.txt"), 1);
  for (const char* other : {"ReadMeFirstMac1.txt", "ReadMeFirstMac2.txt", "ReadMeFirstMac3.txt",
                            "ReadMeFirstMac4.txt", "ReadMeFirstMac7.txt", "ReadMeFirstMac8.txt"}) {
    EXPECT_EQ(opens.Opens(other), 0) << other;
  }
}

TEST_F(HelpTexts, AMissingFileIsEmptyForTheRestOfTheRunEvenAfterItAppears) {
  bundle.Remove("ReadMeFirstMac3.txt");
  EXPECT_EQ(ReadMeFirstMac3(), "");
  bundle.Write("ReadMeFirstMac3.txt", "now it is there");
  // Read after the Write above, so the test's own open is already in the baseline.
  const int opensSoFar = opens.Opens("ReadMeFirstMac3.txt");
  EXPECT_EQ(ReadMeFirstMac3(), "");
  EXPECT_EQ(ReadMeFirstMac3(), "");
  EXPECT_EQ(opens.Opens("ReadMeFirstMac3.txt"), opensSoFar) << "looked for a second time";
  // The other items are not affected.
  EXPECT_EQ(ReadMeFirstMac2(), Bundle::HelpText("ReadMeFirstMac2.txt"));
}

TEST_F(HelpTexts, AnEmptyFileGivesTheEmptyText) {
  bundle.Write("ReadMeFirstMac4.txt", "");
  EXPECT_EQ(ReadMeFirstMac4(), "");
}

TEST_F(HelpTexts, AFileThatCannotBeReadIsEmptyWithoutASecondAttempt) {
  // A folder where the file should be: there is an entry, but no text to read.
  bundle.Remove("ReadMeFirstMac7.txt");
  std::filesystem::create_directory(bundle.File("ReadMeFirstMac7.txt"));
  EXPECT_EQ(ReadMeFirstMac7(), "");
  // The folder has to go before a regular file can take its name. By then the failed read has been
  // remembered, so the readable file changes nothing.
  std::filesystem::remove(bundle.File("ReadMeFirstMac7.txt"));
  bundle.Write("ReadMeFirstMac7.txt", "too late");
  EXPECT_EQ(ReadMeFirstMac7(), "");
}

TEST_F(HelpTexts, AHostileFileGivesAnEmptyOrCutTextAtOnce) {
  // The cap is 1048576 bytes and the long text three times that. The letter changes exactly at the
  // cap, so the expected text is all 'a' and a single byte too many would bring in a 'b'.
  constexpr size_t kCap = size_t(1) << 20;
  const std::string longText = std::string(kCap, 'a') + std::string(2 * kCap, 'b');
  struct Case {
    const char* file;
    std::function<void(const std::filesystem::path&)> make;
    std::string expected;
  } cases[] = {
      // No writer ever comes: opening it for reading would wait for good.
      {"ReadMeFirstMac1.txt", [](const auto& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, ""},
      // Endless: reading it whole would fill memory.
      {"ReadMeFirstMac2.txt",
       [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); }, ""},
      {"ReadMeFirstMac3.txt", [&](const auto& p) { std::ofstream(p) << longText; },
       longText.substr(0, kCap)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The bundle's own file must be gone first, as neither a fifo nor a symlink can be created
    // over an existing name.
    bundle.Remove(c.file);
    c.make(bundle.File(c.file));
  }
  EXPECT_EQ(ReadMeFirstMac1(), cases[0].expected);
  EXPECT_EQ(ReadMeFirstMac2(), cases[1].expected);
  const std::string cut = ReadMeFirstMac3();
  // Size and equality are checked apart, so a failure does not print a megabyte of text.
  EXPECT_EQ(cut.size(), cases[2].expected.size());
  EXPECT_TRUE(cut == cases[2].expected);
}

TEST_F(HelpTexts, TheBytesArePassedOnUnchanged) {
  // Holds CRLF line ends and the lone byte E9, which is not valid UTF-8, so a conversion of line
  // ends or of encoding on the way would show.
  const std::string crlfAndLatin1 = "Line one\r\nLine two \xe9t\xe9\r\n\r\nEnd";
  bundle.Write("ReadMeFirstMac1.txt", crlfAndLatin1);
  EXPECT_EQ(ReadMeFirstMac1(), crlfAndLatin1);
}

TEST_F(HelpTexts, WithoutAResourceFolderEveryTextIsEmptyAndStaysSo) {
  // Moves the whole folder aside, so no file is found at the first use of any text.
  std::filesystem::rename(bundle.Resources(), bundle.Resources().parent_path() / "Elsewhere");
  for (const Item& item : kItems) EXPECT_EQ(item.text(), "") << item.file;
  // The files are back in place, but the empty results of the first round must hold.
  std::filesystem::rename(bundle.Resources().parent_path() / "Elsewhere", bundle.Resources());
  for (const Item& item : kItems) EXPECT_EQ(item.text(), "") << item.file;
}

TEST_F(HelpTexts, ReleaseAtExitDropsTheTextsAndReadsNothingAgain) {
  ASSERT_EQ(ReadMeFirstMac0(), Bundle::HelpText("ReadMeFirstMac0.txt"));
  const int firstRead = opens.Opens("ReadMeFirstMac0.txt");
  // After the release the text is empty even though the file still exists, and the unchanged count
  // shows that it was not opened again.
  ReleaseHelpTexts();
  EXPECT_EQ(ReadMeFirstMac0(), "");
  EXPECT_EQ(opens.Opens("ReadMeFirstMac0.txt"), firstRead);
}

}  // namespace
