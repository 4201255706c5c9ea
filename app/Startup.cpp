#include "app/Startup.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/mGlobals.h"
#include "platform/Application.h"
#include "platform/Window.h"

namespace app {

namespace {

std::unique_ptr<::App> gApp;
std::function<void()> gReleaseHelpTexts;

// The framework's report of an error that no handler caught.
void ReportUnhandledException(const char* what) {
  std::fprintf(stderr, "Tintamar: unhandled exception: %s\n", what);
}

}  // namespace

int RunProgram(int& argc, char** argv, std::function<void()> releaseHelpTexts) {
  gReleaseHelpTexts = std::move(releaseHelpTexts);
  platform::SetQuitCleanup(&ReleaseProgramObjects);
  int status = _Main(argc, argv);
  ReleaseProgramObjects();
  platform::Shutdown();
  return status;
}

int _Main(int& argc, char** argv) {
  try {
    platform::Initialize(argc, argv, &_Startup);
    return platform::RunEventLoop();
  } catch (const std::exception& e) {
    ReportUnhandledException(e.what());
  } catch (...) {
    ReportUnhandledException("unknown error");
  }
  return 1;
}

void _Startup() {
  _InitFileTypes();
  _NewAppInstance();
  _ApplicationAddMenuHandlers();
  // App.Event_Open sets the font, the sound switch and the sounds that the main window's
  // Open reads, so it must have finished before the main window is made.
  platform::TheApplication()->RaiseOpenOnce();
  _MakeDefaultView();
}

// The program declares no file types.
void _InitFileTypes() {}

void _NewAppInstance() {
  auto made = std::make_unique<::App>();
  made->Constructor();
  made->SetMenuBar(&MenuBar1());
  platform::RegisterApplication(made.get());
  gApp = std::move(made);
}

void _ApplicationAddMenuHandlers() {
  ::App& a = TheApp();
  a._AddMenuHandler("mHelpWith", [&a] { return a._mHelpWith_Action(); });
  a._AddMenuHandler("HelpAbout", [&a] { return a._HelpAbout_Action(); });
  a._AddMenuHandler("EditPreferences", [&a] { return a._EditPreferences_Action(); });
}

void _MakeDefaultView() {
  platform::ImplicitInstance("wColoringPages.wColoringPages");
}

void ReleaseProgramObjects() {
  if (gReleaseHelpTexts) gReleaseHelpTexts();
  if (gApp) gApp->SetMenuBar(nullptr);
  ReleaseMenuBar1();
  mGlobals::sTheFont = std::string();
  mGlobals::sndPageForward.reset();
  mGlobals::sndPageBack.reset();
  mGlobals::sndStartProg.reset();
  mGlobals::sndRandom.reset();
}

}  // namespace app
