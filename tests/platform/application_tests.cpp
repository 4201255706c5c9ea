/*
 * These tests pin down how a program on the platform layer starts, yields, reports errors and
 * ends, with smaller checks of its message, version, random, text and URL helpers. Whatever should
 * end the process runs through EXPECT_EXIT in a child process, where handlers write marker lines
 * to stderr and the parent matches the exit status together with the markers that must or must not
 * appear. The other tests run in the test process itself and share its registered application, its
 * hooks and Log(), so they put back or clear what they touch. The tests with windows click real
 * widgets and let queued events run through Yield or Settle.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QDesktopServices>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <stdexcept>

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Menu.h"
#include "platform/System.h"
#include "platform/Testing.h"
#include "tests/platform/UiTestSupport.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using ui_test::Log;

// Receives what ShowURL hands to the desktop.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  // Kept in order of arrival, because the test compares entries by index.
  QList<QUrl> opened;
 public slots:
  // Qt invokes this slot by its name, given as the string "open" to setUrlHandler, so a rename
  // here has to be made there as well.
  void open(const QUrl& url) { opened << url; }
};

namespace {

void QuitWithCleanup() {
  // The marker goes to stderr because that is the stream a death test captures and matches.
  platform::SetQuitCleanup([] { std::fprintf(stderr, "cleanup ran\n"); });
  platform::Quit(0);
  // Reached only if Quit returns to its caller, which the test rules out by requiring that this
  // text is absent.
  std::fprintf(stderr, "after quit\n");
}

TEST(Quit, EndsTheProcessWithTheStatusAfterTheCleanup) {
  EXPECT_EXIT(QuitWithCleanup(), testing::ExitedWithCode(0),
              AllOf(HasSubstr("cleanup ran"), Not(HasSubstr("after quit"))));
  // A second, non-zero status shows that the argument really becomes the exit code.
  EXPECT_EXIT(platform::Quit(3), testing::ExitedWithCode(3), "");
}

// The start-up road of a program whose App.Event_Open finds the system too old.
ui_test::ScriptedApp* gFatalApp = nullptr;
// The order matters: the application is registered first, so its Open handler has to quit before
// the next statement can create the main window and print "main opened".
void FatalStartup() {
  platform::RegisterApplication(gFatalApp);
  platform::ImplicitInstance(ui_test::RegisterScripted(
      "wMain", {.open = [](platform::Window&) { std::fprintf(stderr, "main opened\n"); }}));
}

// What the program does when it starts on a system that is too old.
void StartOnOldSystem() {
  // With the hook in place the text lands on stderr, where the test can match it, and no dialog
  // waits for a click.
  platform::testing::SetMessageBoxHook(
      [](const std::string& text) { std::fprintf(stderr, "message: %s\n", text.c_str()); });
  // Static storage keeps the application alive beyond this frame, since gFatalApp goes on pointing
  // at it.
  static ui_test::ScriptedApp app;
  app.open = [] {
    platform::MsgBox("This program requires a newer system.");
    platform::Quit(0);
  };
  gFatalApp = &app;
  // Qt keeps using argc and argv for as long as its application object exists, so they must not be
  // ordinary locals of a function that might be left earlier.
  static int argc = 1;
  static char name[] = "tintamar";
  static char* argv[] = {name, nullptr};
  platform::Initialize(argc, argv, &FatalStartup);
  // Start-up has to end the process inside Initialize, so neither this line nor the event loop
  // below should be reached.
  std::fprintf(stderr, "after start-up\n");
  platform::RunEventLoop();
}

TEST(Quit, FatalMessageInAppOpenEndsTheProgramBeforeAnythingElseRuns) {
  EXPECT_EXIT(StartOnOldSystem(), testing::ExitedWithCode(0),
              AllOf(HasSubstr("message: This program requires a newer system."),
                    Not(HasSubstr("main opened")), Not(HasSubstr("after start-up"))));
}

// A program with a window open receives `sig` while its event loop runs.
void SignalledWhileRunning(int sig) {
  platform::SetQuitCleanup([] { std::fprintf(stderr, "cleanup ran\n"); });
  static ui_test::ScriptedApp app;
  static int argc = 1;
  static char name[] = "tintamar";
  static char* argv[] = {name, nullptr};
  platform::Initialize(argc, argv, [] {
    platform::RegisterApplication(&app);
    platform::ImplicitInstance(ui_test::RegisterScripted("wMain", {}));
  });
  // A zero timer fires only once events are processed, so the signal arrives inside RunEventLoop
  // and not before it.
  QTimer::singleShot(0, [sig] { raise(sig); });
  const int status = platform::RunEventLoop();
  // Printed only if the loop returns normally; the tests demand that the signal ends the process
  // without coming back here.
  std::fprintf(stderr, "loop ended with %d\n", status);
  std::exit(status);
}

TEST(Application, TerminationSignalsQuitWithTheCleanupAndNoMore) {
  // The two signals differ in status: SIGTERM counts as a normal end with 0, while SIGINT gives
  // 130, the shell convention of 128 plus signal number 2.
  EXPECT_EXIT(SignalledWhileRunning(SIGTERM), testing::ExitedWithCode(0),
              AllOf(HasSubstr("cleanup ran"), Not(HasSubstr("loop ended"))));
  EXPECT_EXIT(SignalledWhileRunning(SIGINT), testing::ExitedWithCode(130),
              AllOf(HasSubstr("cleanup ran"), Not(HasSubstr("loop ended"))));
}

// A signal that comes while a loop of the program yields ends it there.
void SignalledInAYieldLoop() {
  platform::SetQuitCleanup([] { std::fprintf(stderr, "cleanup ran\n"); });
  static int argc = 1;
  static char name[] = "tintamar";
  static char* argv[] = {name, nullptr};
  platform::Initialize(argc, argv, [] {
    raise(SIGTERM);
    // The bound keeps a missed signal from hanging the test: after 500 yields the marker is
    // printed and the exit with 7 fails the expected status 0.
    for (int i = 0; i < 500; ++i) platform::Yield();
    std::fprintf(stderr, "the loop went on\n");
  });
  std::exit(7);
}

TEST(Application, ASignalDuringStartUpEndsItAtTheNextYield) {
  EXPECT_EXIT(SignalledInAYieldLoop(), testing::ExitedWithCode(0),
              AllOf(HasSubstr("cleanup ran"), Not(HasSubstr("the loop went on"))));
}

TEST(Application, StartUpRunsOnceAndTheLoopRaisesOpenWhenNoWindowDidIt) {
  static int startups = 0;
  int argc = 1;
  char name[] = "tintamar";
  char* argv[] = {name, nullptr};
  platform::Initialize(argc, argv, [] { ++startups; });
  EXPECT_EQ(startups, 1);
  // Closing the last window must not end the program; with Qt's default of true it would.
  EXPECT_FALSE(QApplication::quitOnLastWindowClosed());

  // The log is shared between tests, so entries left by earlier ones would spoil the counts below.
  Log().clear();
  ui_test::ScriptedApp app;
  platform::RegisterApplication(&app);
  auto bar = std::make_unique<platform::MenuBar>();
  auto file = std::make_unique<platform::MenuItem>();
  file->SetName("FileMenu");
  auto quit = std::make_unique<platform::QuitMenuItem>();
  quit->SetName("FileQuit");
  // The raw pointer is taken before the moves. Ownership passes to the File menu and then to the
  // bar, but the item itself stays at the same address, and the bar lives until the test ends.
  platform::MenuItem* quitItem = quit.get();
  file->Append(std::move(quit));
  bar->Append(std::move(file));
  // Queued before the loop starts, because RunEventLoop blocks until something quits it. Here the
  // quit comes back as the loop's return value, so the test can go on.
  QTimer::singleShot(0, [quitItem] { quitItem->Action()->trigger(); });
  EXPECT_EQ(platform::RunEventLoop(), 0);
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "App.Open"), 1);
  // Open was already raised by the loop, so this call must add nothing and the count stays at 1.
  app.RaiseOpenOnce();
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "App.Open"), 1);
  // The application is a local object, so it is unregistered before it goes out of scope.
  platform::RegisterApplication(nullptr);
}

TEST(Yield, RunsPendingEventsAndTimersButKeepsAClosedWindowUntilItsHandlerEnds) {
  ui_test::ScriptedApp app;
  platform::RegisterApplication(&app);
  int destroyed = 0;
  bool timerRan = false;
  std::string stillThere;
  std::string cls = ui_test::RegisterScripted(
      "wRandom",
      {.createControls =
           [&](platform::Window& w) {
             auto& b = w._AddControl<platform::BevelButton>("BevelButton1");
             b.ApplyDesign(
                 {.Left = 136, .Top = 46, .Width = 75, .Height = 22, .Caption = "RANDOM"});
             b.Action = [&](platform::BevelButton& sender) {
               // The window closes from within its own button's handler, and the handler keeps
               // using the button afterwards. Destroying the window at once would leave sender
               // dangling.
               sender.Window().Close();
               QTimer::singleShot(0, [&] { timerRan = true; });
               // Stops as soon as the timer has fired, or after 20 yields so that a timer that
               // never runs fails the test instead of hanging it.
               for (int i = 0; i < 20 && !timerRan; ++i) platform::Yield();
               stillThere = sender.Caption();
             };
           },
       .destroyed = &destroyed});
  platform::Window& w = platform::ImplicitInstance(cls);
  QTest::mouseClick(w._ControlByName<platform::BevelButton>("BevelButton1").Widget(),
                    Qt::LeftButton);
  EXPECT_TRUE(timerRan);
  EXPECT_EQ(stillThere, "RANDOM");
  // The handler has returned by now, yet destruction is still pending; Settle then lets it happen,
  // exactly once.
  EXPECT_EQ(destroyed, 0);
  ui_test::Settle();
  EXPECT_EQ(destroyed, 1);
  platform::RegisterApplication(nullptr);
}

void ThrowFromAHandler() {
  ui_test::ScriptedApp app;
  platform::RegisterApplication(&app);
  std::string cls = ui_test::RegisterScripted(
      "wThrow", {.createControls = [](platform::Window& w) {
        auto& b = w._AddControl<platform::PushButton>("PushButton1");
        b.ApplyDesign({.Left = 0, .Top = 0, .Caption = "OK"});
        b.Action = [](platform::PushButton&) { throw std::runtime_error("nil object"); };
      }});
  platform::Window& w = platform::ImplicitInstance(cls);
  QTest::mouseClick(w._ControlByName<platform::PushButton>("PushButton1").Widget(), Qt::LeftButton);
  // Reached only if the exception were swallowed; the test expects exit status 1 and the
  // exception's text on stderr.
  std::fprintf(stderr, "went on\n");
}

TEST(Application, ErrorEscapingAHandlerIsReportedAndEndsTheProgram) {
  EXPECT_EXIT(ThrowFromAHandler(), testing::ExitedWithCode(1),
              AllOf(HasSubstr("nil object"), Not(HasSubstr("went on"))));
}

TEST(Application, MenuHandlersAreFoundByItemName) {
  ui_test::ScriptedApp app;
  std::vector<std::string> calls;
  app._AddMenuHandler("HelpAbout", [&] {
    calls.push_back("about");
    return false;
  });
  app._AddMenuHandler("mHelpWith", [&] {
    calls.push_back("help");
    return true;
  });
  EXPECT_FALSE(app.HandleMenuItem("HelpAbout"));
  EXPECT_TRUE(app.HandleMenuItem("mHelpWith"));
  // A name without a handler gives false and calls nothing, as the list of calls below confirms. A
  // handler's own result is passed through, so false alone does not tell the two cases apart.
  EXPECT_FALSE(app.HandleMenuItem("FilePrint"));
  EXPECT_THAT(calls, ElementsAre("about", "help"));
}

TEST(MsgBox, HookSeesTheTextInsteadOfADialog) {
  std::vector<std::string> shown;
  platform::testing::SetMessageBoxHook([&](const std::string& t) { shown.push_back(t); });
  platform::MsgBox("Program resources damaged.  [V102-7]");
  // The hook refers to the local vector, so it is removed before that vector is destroyed.
  platform::testing::SetMessageBoxHook(nullptr);
  EXPECT_THAT(shown, ElementsAre("Program resources damaged.  [V102-7]"));
}

TEST(System, SystemVersionAnswersOnlyWhenATestGivesOne) {
  // An arbitrary starting value shows that a failed query leaves the output argument untouched.
  int32_t value = 17;
  EXPECT_FALSE(platform::System::Gestalt("sysv", value));
  EXPECT_EQ(value, 17);
  platform::testing::SetSystemVersion(0x1068);
  EXPECT_TRUE(platform::System::Gestalt("sysv", value));
  EXPECT_EQ(value, 0x1068);
  // Supplying a system version answers "sysv" alone; other selectors still fail.
  EXPECT_FALSE(platform::System::Gestalt("cput", value));
  platform::testing::SetSystemVersion(std::nullopt);
  EXPECT_FALSE(platform::System::Gestalt("sysv", value));
}

TEST(Random, InRangeIncludesBothEndsAndNothingElse) {
  platform::Random r;
  std::set<int> seen;
  // With five equally likely values, the chance that 2000 draws miss one of them is negligible, so
  // the size check below does not fail by bad luck.
  for (int i = 0; i < 2000; ++i) {
    int n = r.InRange(1, 5);
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 5);
    seen.insert(n);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(r.InRange(100, 100), 100);
}

TEST(Str, GivesTheDecimalDigits) {
  struct Case {
    int64_t n;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {100, "100"}, {-12, "-12"}, {INT64_MAX, "9223372036854775807"}};
  for (const Case& c : cases) EXPECT_EQ(platform::Str(c.n), c.text);
}

TEST(ShowURL, OpensWebAddressesOnlyThroughTheDesktop) {
  UrlCatcher catcher;
  // Schemes that should be refused are caught too, so a URL let through by mistake is recorded and
  // fails the count instead of launching a real program.
  for (const char* scheme : {"http", "https", "file", "javascript", "mailto"})
    QDesktopServices::setUrlHandler(scheme, &catcher, "open");
  platform::ShowURL("https://tintamar.example.org/");
  platform::ShowURL("http://example.org/page?x=1");
  platform::ShowURL("file:///etc/passwd");
  platform::ShowURL("/usr/bin/xterm");
  platform::ShowURL("javascript:alert(1)");
  platform::ShowURL("https://");
  // The handlers point at a local object and have to be removed before it is destroyed.
  for (const char* scheme : {"http", "https", "file", "javascript", "mailto"})
    QDesktopServices::unsetUrlHandler(scheme);
  // This must be an ASSERT, since the lines below index into the list.
  ASSERT_EQ(catcher.opened.size(), 2);
  EXPECT_EQ(catcher.opened[0], QUrl("https://tintamar.example.org/"));
  EXPECT_EQ(catcher.opened[1], QUrl("http://example.org/page?x=1"));
}

}  // namespace

#include "application_tests.moc"

namespace {

double ThreadCpuSeconds() {
  // RUSAGE_THREAD counts the calling thread alone, so work done by other threads does not distort
  // the measurement. User and system time are added because a busy loop of yields would spend
  // both.
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

// RANDOM waits for its sound by yielding until the sound has ended.
TEST(Yield, ALoopThatWaitsByYieldingCostsLittleProcessorTimeAndStillRunsTimers) {
  using namespace std::chrono;
  bool timerRan = false;
  QTimer::singleShot(300, [&] { timerRan = true; });
  const auto start = steady_clock::now();
  const double cpuBefore = ThreadCpuSeconds();
  long passes = 0;
  while (steady_clock::now() - start < seconds(1)) {
    platform::Yield();
    ++passes;
  }
  // The real elapsed time is measured again because the last yield can run past the one-second
  // mark. For 1.0 s of wall time the limit is 0.3 s of processor time.
  const double wall = duration<double>(steady_clock::now() - start).count();
  const double cpu = ThreadCpuSeconds() - cpuBefore;
  EXPECT_TRUE(timerRan);
  EXPECT_LT(cpu, 0.3 * wall) << passes << " yields used " << cpu << " s of processor time in "
                             << wall << " s";
}

// Exits 0 when, after Initialize, a write to a pipe nobody reads fails with EPIPE.
[[noreturn]] void WriteToAClosedPipeAfterInitialize() {
  int argc = 1;
  char name[] = "application_tests";
  char* argv[] = {name, nullptr};
  platform::Initialize(argc, argv, nullptr);
  int fds[2];
  // Separate statuses tell the failures apart: 2 means no pipe could be made, 3 that the write did
  // not fail with EPIPE. Under the default SIGPIPE action the child would die by signal and have
  // no exit status at all.
  if (pipe(fds) != 0) std::_Exit(2);
  close(fds[0]);
  // errno means something only after a failed write, so it is read behind the &&.
  const bool failed = write(fds[1], "x", 1) < 0 && errno == EPIPE;
  std::_Exit(failed ? 0 : 3);
}

TEST(InitializeDeathTest, AWriteToAClosedPipeFailsInsteadOfEndingTheProgram) {
  // In this style the child starts the test binary afresh and runs just this test, so it does not
  // inherit application state left by earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(WriteToAClosedPipeAfterInitialize(), testing::ExitedWithCode(0), "");
}
