// Page buttons, the page road, RANDOM, the page sounds and the caption's speech.
#include <QElapsedTimer>
#include <QTest>
#include <set>

#include "pages/PageProbeTable.h"
#include "platform/Speech.h"
#include "tests/coloring/ColoringTestSupport.h"

namespace {

using coloring_test::ColoringTest;
using coloring_test::ToneLevel;
using fixture::SoundPitches;

// The click goes through Qt to the widget itself, so the control's own mouse handling has to lead
// to the action. Pending events run before returning, so callers can check the result at once.
void Click(platform::RectControl& control) {
  QTest::mouseClick(control.Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  QCoreApplication::processEvents();
}

TEST_F(ColoringTest, NextAndPreviousWrapAroundBetweenOneAndHundred) {
  struct Step {
    platform::BevelButton& (wColoringPages::*button)() const;
    int page;
    const char* label;
    const char* caption;
  };
  // The steps depend on each other: each starts from the page the last one left, so the run goes
  // 1, 100, 1, 2, 1 and crosses the wrap in both directions.
  const Step steps[] = {
      {&wColoringPages::bbPrevious, 100, "Page 100 of 100", "How many flowers are there?"},
      {&wColoringPages::bbNext, 1, "Page 1 of 100", "A is for airplane."},
      {&wColoringPages::bbNext, 2, "Page 2 of 100", "B is for baseball."},
      {&wColoringPages::bbPrevious, 1, "Page 1 of 100", "A is for airplane."},
  };
  mGlobals::bSoundOn = false;
  for (const Step& s : steps) {
    // Kept so the change can be seen to install another picture object rather than repaint the
    // same one.
    platform::PicturePtr before = w->p;
    Click((w->*s.button)());
    EXPECT_EQ(w->iPageNumber, s.page);
    EXPECT_EQ(w->stPage().Text(), s.label);
    EXPECT_EQ(w->stCaption().Text(), s.caption);
    EXPECT_EQ(w->sFileName, "Picture" + std::to_string(s.page));
    EXPECT_NE(w->p, before);
    EXPECT_EQ(w->Canvas1().Backdrop(), w->p);
    // The label and caption could be right over the wrong picture, so the pixels are compared with
    // the fixture's image for that page.
    EXPECT_EQ(coloring_test::PixelsOf(w->p),
              coloring_test::PixelsOf(platform::Picture::FromImage(fixture::PageImage(s.page))));
  }
}

TEST_F(ColoringTest, APageChangeKeepsColorNoteAndHeightAndResetsTheInstrument) {
  w->RectangleN_MouseUp(w->Rectangle(1), 1);
  w->imyYPos = 123;
  // Any value other than 9 would do here; it makes the reset to 9 visible after the page change.
  mGlobals::iInstrument = 3;
  // Read after the swatch click, because that click sets the note too: swatch 1 gives 88.
  const int tone = mGlobals::iTone;
  Click(w->bbNext());
  EXPECT_EQ(w->cSelectedColor, (platform::Color{255, 0, 0}));
  EXPECT_EQ(w->imyYPos, 123);
  EXPECT_EQ(mGlobals::iTone, tone);
  EXPECT_EQ(mGlobals::iInstrument, 9);
}

TEST_F(ColoringTest, ComingBackShowsThePageCleanWithoutReadingItsFileAgain) {
  const auto clean = coloring_test::PixelsOf(w->p);
  w->RectangleN_MouseUp(w->Rectangle(1), 1);
  w->Canvas1_MouseUp(w->Canvas1(), fixture::kLeftRoomX, fixture::kLeftRoomY);
  // Without a fill that really changed the page, the comparison with the clean pixels below would
  // pass for nothing.
  ASSERT_NE(coloring_test::PixelsOf(w->p), clean);

  // The watch starts after page 1 was loaded and colored, so it reports just the files opened by
  // the two clicks. Going to page 2 and back must not open Picture1.bmp, yet the fill must be
  // gone, so the clean pixels have to come from a copy the fill did not touch.
  coloring_test::OpenWatch watch(coloring_test::ProgramEnvironment::Bundle().Resources());
  mGlobals::bSoundOn = false;
  Click(w->bbNext());
  Click(w->bbPrevious());
  EXPECT_EQ(coloring_test::PixelsOf(w->p), clean);
  EXPECT_EQ(watch.Take().count("Picture1.bmp"), 0u);
}

TEST_F(ColoringTest, LoadingTheSamePageAgainGivesAFreshCopy) {
  const auto clean = coloring_test::PixelsOf(w->p);
  w->RectangleN_MouseUp(w->Rectangle(7), 7);
  w->Canvas1_MouseUp(w->Canvas1(), fixture::kRightRoomX, fixture::kRightRoomY);
  // Holding on to the colored picture lets the next check tell a new object from the old one wiped
  // clean.
  platform::PicturePtr colored = w->p;
  w->mLoadPicture();
  EXPECT_NE(w->p, colored);
  EXPECT_EQ(coloring_test::PixelsOf(w->p), clean);
}

TEST_F(ColoringTest, APageNumberOutsideTheBookGivesABlankPageAndNoCaption) {
  fixture::MessageLog messages;
  // These are the nearest numbers beyond each end of the book, 1 to 100.
  for (int n : {0, 101}) {
    w->iPageNumber = n;
    w->mLoadPicture();
    w->mSetCaption();
    EXPECT_EQ(w->sFileName, "Picture" + std::to_string(n));
    EXPECT_EQ(w->stCaption().Text(), "");
    // A single distinct pixel value means the page is blank, whatever that color is.
    std::set<uint32_t> colors;
    for (uint32_t px : coloring_test::PixelsOf(w->p)) colors.insert(px);
    EXPECT_EQ(colors.size(), 1u);
    EXPECT_FALSE(w->mVerify());
  }
  // One message for each of the two page numbers, so neither is passed over in silence nor
  // reported twice.
  EXPECT_EQ(messages.texts, (std::vector<std::string>{"Error [MV100]", "Error [MV100]"}));
}

TEST_F(ColoringTest, RandomNeverStaysAndReachesEveryOtherPage) {
  mGlobals::bSoundOn = false;
  // Indexed by page number, so slot 0 stays unused and slot 100 exists.
  std::vector<int> counts(101, 0);
  constexpr int kDraws = 1000;
  for (int i = 0; i < kDraws; ++i) {
    const int old = w->iPageNumber;
    w->BevelButton1_Action(w->BevelButton1());
    ASSERT_NE(w->iPageNumber, old);
    // The range is asserted rather than expected because the page number indexes counts below; a
    // wrong one must stop the test before that.
    ASSERT_GE(w->iPageNumber, 1);
    ASSERT_LE(w->iPageNumber, 100);
    ASSERT_EQ(w->stPage().Text(), "Page " + std::to_string(w->iPageNumber) + " of 100");
    ++counts[w->iPageNumber];
  }
  // Uniform over the other 99 pages: each page is expected about kDraws / 100 times.
  double chi2 = 0;
  const double expected = kDraws / 100.0;
  for (int n = 1; n <= 100; ++n) {
    EXPECT_GT(counts[n], 0) << "page " << n << " never came up";
    // Each page adds its squared distance from the expected count, divided by that count. With 10
    // expected, a page drawn 14 times adds 16 / 10 = 1.6, and one drawn 10 times adds nothing.
    chi2 += (counts[n] - expected) * (counts[n] - expected) / expected;
  }
  EXPECT_LT(chi2, 160.0);  // 99 degrees of freedom; 160 is beyond p = 0.0001
}

TEST_F(ColoringTest, EachPageButtonPlaysItsOwnSound) {
  struct Case {
    platform::BevelButton& (wColoringPages::*button)() const;
    double hears, notHears;
  };
  const Case cases[] = {
      {&wColoringPages::bbNext, SoundPitches::kForward, SoundPitches::kBack},
      {&wColoringPages::bbPrevious, SoundPitches::kBack, SoundPitches::kForward},
  };
  for (const Case& c : cases) {
    Click((w->*c.button)());
    const std::vector<float> heard = coloring_test::RenderSeconds(0.2);
    // The two limits lie a factor of ten apart, so the right pitch must be clearly present and the
    // other one practically absent.
    EXPECT_GT(ToneLevel(heard, c.hears), 0.1);
    EXPECT_LT(ToneLevel(heard, c.notHears), 0.01);
    EXPECT_EQ(mGlobals::sndPageForward->Volume(), 100);
    // Both are stopped so that the tail of one button's sound cannot be heard in the next case,
    // where that pitch must be missing.
    mGlobals::sndPageForward->Stop();
    mGlobals::sndPageBack->Stop();
  }
}

TEST_F(ColoringTest, WithSoundOffPageButtonsPlayNothing) {
  mGlobals::bSoundOn = false;
  Click(w->bbNext());
  Click(w->bbPrevious());
  Click(w->BevelButton1());
  // The overall level is measured instead of single pitches, so a sound of any frequency from any
  // of the three buttons would show.
  EXPECT_LT(coloring_test::Rms(coloring_test::RenderSeconds(0.3)), 1e-4);
}

TEST_F(ColoringTest, RandomWaitsForItsSoundThenPlaysTheDirectionSound) {
  for (int i = 0; i < 4; ++i) {
    const int old = w->iPageNumber;
    w->BevelButton1_Action(w->BevelButton1());
    // The draw never repeats the old page, so not higher means lower, and exactly one of the two
    // direction sounds is due.
    const bool higher = w->iPageNumber > old;
    // The random sound has run its course; the direction sound has just started.
    EXPECT_FALSE(mGlobals::sndRandom->IsPlaying());
    EXPECT_EQ(mGlobals::sndPageForward->IsPlaying(), higher);
    EXPECT_EQ(mGlobals::sndPageBack->IsPlaying(), !higher);
    const std::vector<float> heard = coloring_test::RenderSeconds(0.25);
    EXPECT_GT(ToneLevel(heard, higher ? SoundPitches::kForward : SoundPitches::kBack), 0.1);
    EXPECT_LT(ToneLevel(heard, higher ? SoundPitches::kBack : SoundPitches::kForward), 0.01);
    EXPECT_GT(ToneLevel(heard, SoundPitches::kRandom), 0.1);
    // Left running, this round's direction sound could leak into the next round, which may expect
    // the other one.
    for (auto* s : {&mGlobals::sndPageForward, &mGlobals::sndPageBack}) (*s)->Stop();
  }
}

TEST_F(ColoringTest, ClickingTheCaptionSpeaksItOnlyWithSoundAndSpeech) {
  struct Case {
    bool soundOn, speechAvailable, speaks;
  };
  // Speech needs both switches: each of the last two cases turns off just one of them.
  const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  coloring_test::QuietAudio(*w);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.soundOn << c.speechAvailable);
    mGlobals::bSoundOn = c.soundOn;
    mGlobals::bSpeechAvailable = c.speechAvailable;
    Click(w->stCaption());
    std::vector<float> heard;
    QElapsedTimer clock;
    clock.start();
    // The body runs before the condition is tested, so the silent cases also have 0.1 s of audio
    // to measure. Speech is collected until it ends, and the time limit keeps a voice that never
    // finishes from hanging the test.
    do {
      std::vector<float> part = coloring_test::RenderSeconds(0.1);
      heard.insert(heard.end(), part.begin(), part.end());
    } while (platform::IsSpeaking() && clock.elapsed() < 10000);
    if (c.speaks) {
      EXPECT_GT(coloring_test::Rms(heard), 0.001);
    } else {
      EXPECT_LT(coloring_test::Rms(heard), 1e-4);
    }
  }
}

// ---- A damaged page ends the program with the button's code ----------------------

// A bundle whose pages all pass, but for the ones `damage` spoils.
void UseBundleWith(fixture::Bundle& bundle, const std::vector<int>& blankPages) {
  bundle.AddSounds();
  bundle.AddPages();
  // Must come after AddPages, so that the white images replace the good pages and are not replaced
  // by them.
  for (int n : blankPages) {
    QImage white(800, 600, QImage::Format_RGB32);
    white.fill(Qt::white);
    bundle.WritePage(n, white);
  }
}

using ColoringDeathTest = ColoringTest;

TEST_F(ColoringDeathTest, DamagedPagesEndTheProgramWithTheButtonsCode) {
  // The block runs in a child process, so neither its bundle nor the program's exit affects this
  // one. The pattern is matched against the child's stderr. Since the exit code is 0, the message
  // is what identifies the failure: V101 for previous, V102 for next, V103 for random, then the
  // page number.
  EXPECT_EXIT(
      {
        fixture::MessageLog log;
        fixture::Bundle bundle;
        UseBundleWith(bundle, {100});
        w->bbPrevious_Action(w->bbPrevious());
      },
      ::testing::ExitedWithCode(0),
      fixture::MsgBoxPattern("Program resources damaged.  [V101-100]"));
  EXPECT_EXIT(
      {
        fixture::MessageLog log;
        fixture::Bundle bundle;
        UseBundleWith(bundle, {2});
        w->bbNext_Action(w->bbNext());
      },
      ::testing::ExitedWithCode(0), fixture::MsgBoxPattern("Program resources damaged.  [V102-2]"));
  // Page 1 is current and a draw never stays there, so with pages 2 to 100 blank every draw meets
  // a damaged one. Which one is unknown, hence the digits pattern in place of a fixed number.
  EXPECT_EXIT(
      {
        fixture::MessageLog log;
        fixture::Bundle bundle;
        std::vector<int> others;
        for (int n = 2; n <= 100; ++n) others.push_back(n);
        UseBundleWith(bundle, others);
        w->BevelButton1_Action(w->BevelButton1());
      },
      ::testing::ExitedWithCode(0), "MsgBox<Program resources damaged\\.  \\[V103-[0-9]+\\]>");
}

// The file is removed after the bundle is written, and the outcome must match that of a damaged
// page: same message, same code.
TEST_F(ColoringDeathTest, AMissingPageFileEndsTheProgramToo) {
  EXPECT_EXIT(
      {
        fixture::MessageLog log;
        fixture::Bundle bundle;
        UseBundleWith(bundle, {});
        std::filesystem::remove(bundle.Resources() / "Picture2.bmp");
        w->bbNext_Action(w->bbNext());
      },
      ::testing::ExitedWithCode(0), fixture::MsgBoxPattern("Program resources damaged.  [V102-2]"));
}

// One probe pixel of the shipped file changed by one step: the page is damaged.
class OneProbeChanged : public ColoringTest, public ::testing::WithParamInterface<int> {};

TEST_P(OneProbeChanged, FailsThePage) {
  // Rows count from 0, so row 1 belongs to page 2, the page that next reaches from page 1. Black
  // is raised from 0 to 1 and white lowered from 255 to 254 in each channel, so a check with even
  // the smallest tolerance would let the page pass and fail this test.
  const pages::PageProbe probe = pages::kPageProbes[1][GetParam()];
  EXPECT_EXIT(
      {
        fixture::MessageLog log;
        fixture::Bundle bundle;
        UseBundleWith(bundle, {});
        QImage page = fixture::PageImage(2);
        page.setPixel(probe.x, probe.y,
                      probe.expected == 'b' ? qRgb(1, 1, 1) : qRgb(254, 254, 254));
        bundle.WritePage(2, page);
        w->bbNext_Action(w->bbNext());
      },
      ::testing::ExitedWithCode(0), fixture::MsgBoxPattern("Program resources damaged.  [V102-2]"));
}

// The range excludes its end, giving probes 0 to 5.
INSTANTIATE_TEST_SUITE_P(EachOfTheSix, OneProbeChanged, ::testing::Range(0, 6));

}  // namespace
