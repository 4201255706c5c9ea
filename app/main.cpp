#include "app/Startup.h"
#include "coloring/RegisterColoringWindows.h"

int main(int argc, char** argv) {
  RegisterColoringWindows();
  return app::RunProgram(argc, argv, {});
}
