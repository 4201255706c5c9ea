#pragma once

#include <functional>

// Start-up, run and shut-down of the program, in the framework's order.
namespace app {

// The whole run: _Main, then the releases at exit, then the framework's shut-down.
// `releaseHelpTexts` drops the cached help texts (they live in a layer above this one).
// Returns the exit status the framework gives.
int RunProgram(int& argc, char** argv, std::function<void()> releaseHelpTexts);

// Initialises the framework with _Startup and runs its event loop until the program quits.
// An exception that escapes either is reported and ends the run.
int _Main(int& argc, char** argv);

// Called back once by the framework while it initialises: the four steps below in order,
// with App.Event_Open raised after the handlers are bound and before the main window opens.
void _Startup();
void _InitFileTypes();
void _NewAppInstance();
void _ApplicationAddMenuHandlers();
void _MakeDefaultView();

// The releases at exit: help texts, MenuBar1, sTheFont, then the four sounds. Also run by
// Quit, so a fatal message releases the same objects.
void ReleaseProgramObjects();

}  // namespace app
