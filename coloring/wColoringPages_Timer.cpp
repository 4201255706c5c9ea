#include "app/mGlobals.h"
#include "coloring/wColoringPages.h"
#include "platform/Application.h"

void wColoringPages::Timer2_Action(platform::Timer&) {
  if (mGlobals::bPlay) {
    if (mGlobals::bSoundOn) NotePlayer1().PlayNote(mGlobals::iTone, 127);
    mGlobals::bPlay = false;
    return;
  }
  // One period after the note: silence the whole range, then rest until the next note.
  for (int note = 50; note <= 90; ++note) {
    NotePlayer1().PlayNote(note, 0);
    platform::Yield();
  }
  // A click handled during the yields above has queued a note: keep the clock for it.
  if (!mGlobals::bPlay) Timer2().SetMode(0);
}
