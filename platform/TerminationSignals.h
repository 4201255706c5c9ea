#pragma once

namespace platform {

// From now on SIGTERM (a desktop logout, `kill`) ends the program with status 0 and SIGINT
// (Ctrl+C in the terminal it was started from) with status 130, the shell's figure for an
// interrupted command, so a script that started it stops too. Both go through Quit (the
// quit cleanup runs, no message is shown), from the event loop, also while a modal dialog
// or a Yield loop runs; before the loop first runs they wait for it. Needs the
// QApplication; call once.
void EndOnTerminationSignals();

}  // namespace platform
