// The four sound loaders: every message code, one missing piece at a time, and the
// repeated look-up of the application folder.
#include <gtest/gtest.h>

#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/mGlobals.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/BundleFixture.h"

namespace fs = std::filesystem;

namespace {

// One row per loader: the function, the global it fills, the file it reads and the letter it puts
// into its message codes. The sound is held by reference, so a test can clear and read the real
// global through the row.
struct Loader {
  const char* name;
  void (*load)();
  platform::SoundPtr& sound;
  const char* file;
  char letter;
};
const Loader kLoaders[] = {
    {"StartProg", &mGlobals::mLoadStartProgSound, mGlobals::sndStartProg, "dSound.wav", 'C'},
    {"PageForward", &mGlobals::mLoadPageForwardSound, mGlobals::sndPageForward, "cSound.wav", 'F'},
    {"Random", &mGlobals::mLoadRandomSound, mGlobals::sndRandom, "eSound.wav", 'E'},
    {"PageBack", &mGlobals::mLoadPageBackSound, mGlobals::sndPageBack, "bSound.wav", 'D'},
};

// What is taken away from a complete bundle, and the code that reports it.
struct Damage {
  const char* name;
  const char* code;  // with X for the loader's letter
  std::function<void(const fixture::Bundle&, const std::string& file)> apply;
};
// Each row breaks the path to the sound one step further down: application folder, Contents,
// Resources, the file, and the file's link target. Everything above the broken step stays in
// place, so the code in the message shows how far the loader got.
const Damage kDamages[] = {
    {"NoApplicationFolder", "100X",
     [](const fixture::Bundle& b, const std::string&) {
       fs::rename(b.App(), b.Root() / "Elsewhere.app");
     }},
    {"NoContents", "101X",
     [](const fixture::Bundle& b, const std::string&) {
       fs::rename(b.App() / "Contents", b.Root() / "Contents");
     }},
    {"NoResources", "102X",
     [](const fixture::Bundle& b, const std::string&) { fs::remove_all(b.Resources()); }},
    {"NoSoundFile", "103X.1",
     [](const fixture::Bundle& b, const std::string& file) { fs::remove(b.Resources() / file); }},
    {"DanglingLink", "103X.2",
     [](const fixture::Bundle& b, const std::string& file) {
       fs::remove(b.Resources() / file);
       // The name is still present in Resources but leads nowhere, which must be told apart from a
       // missing name: suffix .2 instead of .1.
       fs::create_symlink(b.Root() / "nowhere.wav", b.Resources() / file);
     }},
};

// "103X.1" with the letter F becomes "103F.1". Only the first X is replaced, and the code must
// contain one, because the search result is used as an index unchecked.
std::string CodeFor(const Damage& d, char letter) {
  std::string code = d.code;
  code[code.find('X')] = letter;
  return code;
}

class SoundLoaderTest : public ::testing::TestWithParam<std::tuple<int, int>> {};

// The loader has to end the process itself; if it returned, EXPECT_EXIT would fail. The bundle is
// built and damaged inside the statement, so this happens in the child and the parent's state is
// untouched. PageBack with NoContents, for example, must print "Program resources damaged. [101D]"
// and exit with code 0.
TEST_P(SoundLoaderTest, EndsTheProgramWithItsCode) {
  const Loader& loader = kLoaders[std::get<0>(GetParam())];
  const Damage& damage = kDamages[std::get<1>(GetParam())];
  const std::string message = "Program resources damaged. [" + CodeFor(damage, loader.letter) + "]";
  EXPECT_EXIT(
      {
        fixture::MessageLog log;
        fixture::Bundle bundle;
        bundle.AddSounds();
        damage.apply(bundle, loader.file);
        loader.load();
      },
      ::testing::ExitedWithCode(0), fixture::MsgBoxPattern(message));
}

// Four loaders times five damages give 20 tests. The names, such as Random_DanglingLink, may hold
// only letters, digits and underscores, so the table names must keep to that.
INSTANTIATE_TEST_SUITE_P(AllLoadersAndSteps, SoundLoaderTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kLoaders))),
                                            ::testing::Range(0, int(std::size(kDamages)))),
                         [](const auto& info) {
                           return std::string(kLoaders[std::get<0>(info.param)].name) + "_" +
                                  kDamages[std::get<1>(info.param)].name;
                         });

TEST(SoundLoader, EachLoaderLoadsItsOwnFile) {
  fixture::MessageLog log;
  fixture::Bundle bundle;
  bundle.AddSounds();
  // Only the loader's own file is there besides a differently long one of another name.
  for (const Loader& loader : kLoaders) {
    SCOPED_TRACE(loader.name);
    // Cleared first, so a sound left over from an earlier test cannot satisfy the check after the
    // load.
    loader.sound = nullptr;
    loader.load();
    ASSERT_NE(loader.sound, nullptr);
    // The tolerance of 0.01 is well below the 0.05 seconds between the random sound and the other
    // three.
    EXPECT_NEAR(loader.sound->LengthSeconds(), loader.letter == 'E' ? 0.25 : 0.30, 0.01);
  }
  EXPECT_TRUE(log.texts.empty());
}

TEST(SoundLoader, AFileThatIsNoSoundLeavesTheGlobalEmptyWithoutAMessage) {
  fixture::MessageLog log;
  fixture::Bundle bundle;
  bundle.AddSounds();
  std::ofstream(bundle.Resources() / "cSound.wav") << "not a sound";
  mGlobals::sndPageForward = nullptr;
  mGlobals::mLoadPageForwardSound();
  EXPECT_EQ(mGlobals::sndPageForward, nullptr);
  EXPECT_TRUE(log.texts.empty());
}

// Counts the loader's yields: a zero-interval timer fires once per pass of the event loop.
class YieldCounter {
 public:
  // The count goes up before the callback runs, so the callback sees 1 on the first pass.
  explicit YieldCounter(std::function<void(int)> onYield = {}) : onYield_(std::move(onYield)) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      ++count;
      if (onYield_) onYield_(count);
    });
    timer_.start();
  }
  int count = 0;

 private:
  QTimer timer_;
  std::function<void(int)> onYield_;
};

TEST(SoundLoader, FindsTheApplicationFolderOnALaterLookUp) {
  fixture::MessageLog log;
  fixture::Bundle bundle;
  bundle.AddSounds();
  fs::rename(bundle.App(), bundle.Root() / "Away.app");
  // The folder comes back while the loader is looking for it, after 300 passes.
  YieldCounter yields([&](int n) {
    // Equality makes the rename happen once; a second one would throw, as Away.app is gone by
    // then.
    if (n == 300) fs::rename(bundle.Root() / "Away.app", bundle.App());
  });
  mGlobals::sndStartProg = nullptr;
  mGlobals::mLoadStartProgSound();
  EXPECT_NE(mGlobals::sndStartProg, nullptr);
  EXPECT_TRUE(log.texts.empty());
  EXPECT_GE(yields.count, 300);
  // Staying below 400 shows that the loader stops soon after the folder is back instead of using
  // up its 500 further look-ups.
  EXPECT_LT(yields.count, 400);
}

TEST(SoundLoader, GivesUpAfterFiveHundredFurtherLookUps) {
  EXPECT_EXIT(
      {
        fixture::MessageLog log;
        fixture::Bundle bundle;
        bundle.AddSounds();
        fs::rename(bundle.App(), bundle.Root() / "Away.app");
        YieldCounter yields;
        platform::testing::SetMessageBoxHook([&](const std::string& text) {
          // This hook replaces the one MessageLog installed but keeps its MsgBox form, so
          // MsgBoxPattern still matches. The count is read when the message appears, which pins
          // the number of yields before giving up to exactly 500.
          std::fprintf(stderr, "MsgBox<%s> after %d yields\n", text.c_str(), yields.count);
        });
        mGlobals::mLoadStartProgSound();
      },
      ::testing::ExitedWithCode(0),
      fixture::MsgBoxPattern("Program resources damaged. [100C]") + " after 500 yields");
}

}  // namespace
