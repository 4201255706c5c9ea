/*
 * Checks that clicking the boxes in the preferences window changes what the running program does.
 * For sound, a table of actions is played through with sound on, off and on again, and the
 * rendered audio is measured. For printing, FilePrint is sent to a window and must lead either to
 * a PDF or to the print message window. The print dialogs are answered in advance with a path for
 * that PDF, so a file at that path is the sign that printing took place.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/mGlobals.h"
#include "coloring/wColoringPages.h"
#include "platform/AudioEngine.h"
#include "platform/Testing.h"
#include "tests/windows/WindowsTestSupport.h"
#include "windows/wHelp.h"
#include "windows/wPreferences.h"
#include "windows/wPrintMsg.h"

namespace fs = std::filesystem;

namespace {

// The main window with the Preferences window beside it, switched by real clicks.
class ProgramEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no sound is judged before the
    // synthesizer is ready.
    ASSERT_TRUE(platform::AudioEngine::WaitForSynth(20000));
    windows_test::CloseAllWindows();
    mGlobals::bSoundOn = true;
    mGlobals::bPrintOK = false;
    mGlobals::bCurrColorWinOpen = mGlobals::bPrintWinOpen = false;
    // The member initializer has already started the program once. This call comes after the
    // windows were closed and has to leave the main window that is looked up below.
    windows_test::StartProgram(true);
    windows_test::Render(3);  // the start sound
    main = dynamic_cast<wColoringPages*>(platform::LiveWindow(wColoringPages::kClassName));
    ASSERT_NE(main, nullptr);
    prefs = &platform::ImplicitInstance<wPreferences>();
    windows_test::ProcessEvents();  // the activations of both windows, before any hint opens
    // The process id keeps test programs that run at the same time from sharing a file.
    pdf =
        fs::temp_directory_path() / ("tintamar-windows-print-" + std::to_string(getpid()) + ".pdf");
    // Stays in force until TearDown clears it.
    platform::testing::SetPrintAnswers(platform::testing::PrintAnswers{.pdf = pdf});
  }
  void TearDown() override {
    platform::testing::SetPrintAnswers(std::nullopt);
    windows_test::CloseAllWindows();
    fs::remove(pdf);
    mGlobals::bSoundOn = true;
    mGlobals::bPrintOK = false;
  }
  // Clicks the box instead of setting the global, so the window's own handling is part of the
  // test. Each call flips the state, so two calls restore it.
  void SwitchSound() { windows_test::Click(prefs->CheckBox1()); }
  void SwitchPrinting() { windows_test::Click(prefs->CheckBox2()); }

  windows_test::Bundle& bundle = windows_test::StartProgram();
  wColoringPages* main = nullptr;
  wPreferences* prefs = nullptr;
  fs::path pdf;
};

// What each sounding event gives to hear, rendered from the engine.
struct Effect {
  const char* name;
  // Returns the captured samples and has to leave the window ready for another run, since the test
  // calls each entry three times in a row.
  std::function<std::vector<float>(wColoringPages&)> provoke;
};
const Effect kEffects[] = {
    {"the note of a click on the page",
     [](wColoringPages& w) {
       QTest::mousePress(w.Canvas1().Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
       QTest::mouseRelease(w.Canvas1().Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
       w.Timer2_Action(w.Timer2());  // the tick that plays a queued note
       std::vector<float> heard = windows_test::Render(0.5);
       w.Timer2_Action(w.Timer2());  // and the one that silences it
       windows_test::Render(3.0);    // the note's release
       return heard;
     }},
    {"the page-forward sound",
     [](wColoringPages& w) {
       windows_test::Click(w.bbNext());
       std::vector<float> heard = windows_test::Render(1.0);
       // Goes back so that the next run starts from the same page, and the render after it keeps
       // this sound out of the next capture.
       windows_test::Click(w.bbPrevious());
       windows_test::Render(1.0);
       return heard;
     }},
    {"the spoken caption",
     [](wColoringPages& w) {
       windows_test::Click(w.stCaption());
       return windows_test::RenderSpeech();
     }},
    {"the spoken hint",
     [](wColoringPages& w) {
       windows_test::Click(w.ovlCurrentColor());
       std::vector<float> heard = windows_test::RenderSpeech();
       // The hint opens with sound off as well, so it is closed after each run. Left open, it
       // would stay silent the next time.
       if (platform::Window* hint = platform::LiveWindow("wCurrentColorMsg.wCurrentColorMsg")) {
         hint->Close();
         // Cleared by hand because the window is closed directly here and not through its OK
         // button.
         mGlobals::bCurrColorWinOpen = false;
       }
       windows_test::ProcessEvents();
       return heard;
     }},
};

TEST_F(ProgramEffects, SoundOffInPreferencesSilencesNotesSoundsAndSpeechUntilSwitchedOn) {
  for (const Effect& effect : kEffects) {
    SCOPED_TRACE(effect.name);
    EXPECT_GT(windows_test::Peak(effect.provoke(*main)), 0.01f) << "not heard with sound on";
    SwitchSound();
    // Fatal, because if the click had no effect the next check would measure the wrong state.
    ASSERT_FALSE(mGlobals::bSoundOn);
    EXPECT_LT(windows_test::Peak(effect.provoke(*main)), 1e-4f) << "heard with sound off";
    SwitchSound();
    ASSERT_TRUE(mGlobals::bSoundOn);
    EXPECT_GT(windows_test::Peak(effect.provoke(*main)), 0.01f) << "not heard once back on";
  }
}

// Sends FilePrint with printing off, on and off again. Each time both signs are checked, the file
// and the message window, and exactly one of them must be there.
TEST_F(ProgramEffects, EnablePrintingLeadsFilePrintToTheDialogsInsteadOfTheHint) {
  main->HandleMenuItem("FilePrint");
  windows_test::ProcessEvents();
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_NE(platform::LiveWindow(wPrintMsg::kClassName), nullptr);
  platform::testing::Activate(*main);  // closes the hint
  windows_test::ProcessEvents();

  SwitchPrinting();
  ASSERT_TRUE(mGlobals::bPrintOK);
  main->HandleMenuItem("FilePrint");
  windows_test::ProcessEvents();
  EXPECT_TRUE(fs::exists(pdf));
  EXPECT_EQ(platform::LiveWindow(wPrintMsg::kClassName), nullptr);

  // Removed so that a file found after the next command can only have come from that command.
  fs::remove(pdf);
  SwitchPrinting();
  main->HandleMenuItem("FilePrint");
  windows_test::ProcessEvents();
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_NE(platform::LiveWindow(wPrintMsg::kClassName), nullptr);
}

// The printed sheet as an image at one pixel per point.
QImage Rasterize(const fs::path& pdf) {
  // pdftoppm adds ".png" to the name it is given, so the name is passed without it and the file is
  // read with it.
  const fs::path png = pdf.string() + "-page";
  const std::string command =
      "pdftoppm -r 72 -png -singlefile '" + pdf.string() + "' '" + png.string() + "'";
  // The null image tells the caller that the conversion failed, for example because there was no
  // PDF to read.
  if (std::system(command.c_str()) != 0) return {};
  QImage image(QString::fromStdString(png.string() + ".png"));
  fs::remove(png.string() + ".png");
  return image;
}

TEST_F(ProgramEffects, FilePrintInHelpWithPrintingOnPrintsTheColoringPageAsTheMainWindowDoes) {
  SwitchPrinting();
  // Color the inside of the page's ring, so the sheet shows the child's page.
  windows_test::Click(main->Rectangle(1));
  QTest::mousePress(main->Canvas1().Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
  QTest::mouseRelease(main->Canvas1().Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));

  main->HandleMenuItem("FilePrint");
  const QImage fromMain = Rasterize(pdf);
  ASSERT_FALSE(fromMain.isNull());
  // Without this, a help window that printed nothing would leave the first sheet in place, to be
  // compared with itself.
  fs::remove(pdf);

  wHelp& help = platform::ImplicitInstance<wHelp>();
  EXPECT_FALSE(help.HandleMenuItem("FilePrint"));
  windows_test::ProcessEvents();
  EXPECT_EQ(platform::LiveWindow(wPrintMsg::kClassName), nullptr);
  const QImage fromHelp = Rasterize(pdf);
  ASSERT_FALSE(fromHelp.isNull());
  // Compares the size and the pixels, so the two sheets have to match exactly.
  EXPECT_EQ(fromHelp, fromMain);
  // The colored inside of the ring, at 35 + 0.6 * 400, 35 + 0.6 * 300.
  EXPECT_NE(fromHelp.pixel(275, 215) & 0xffffff, 0xffffffu);
}

}  // namespace
