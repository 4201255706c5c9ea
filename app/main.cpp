/*
 * Registers the window classes before the run, because start-up makes the main window by class
 * name.
 */
#include "app/Startup.h"
#include "coloring/RegisterColoringWindows.h"
#include "windows/HelpTexts.h"
#include "windows/RegisterAuxWindows.h"

int main(int argc, char** argv) {
  RegisterColoringWindows();
  RegisterAuxWindows();
  return app::RunProgram(argc, argv, &ReleaseHelpTexts);
}
