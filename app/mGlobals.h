#pragma once

#include <cstdint>
#include <string>

#include "platform/Sound.h"

// The program-wide state: alive from start to exit, read and written on the UI thread only.
namespace mGlobals {

// Font for all windows.
extern std::string sTheFont;
extern int32_t iTheFontSize;

extern bool bSoundOn;
extern bool bPrintOK;
extern bool bSpeechAvailable;
extern bool bStaticToneForColor;
// A note is queued for the next tick of the main window's note timer.
extern bool bPlay;
// The next note's number: 0 at start, 50..90 once a note has been chosen.
extern int32_t iTone;
extern int32_t iInstrument;

// True exactly while the hint window is open.
extern bool bCurrColorWinOpen;
extern bool bDarkerWinOpen;
extern bool bLighterCWinOpen;
extern bool bPrintWinOpen;

extern platform::SoundPtr sndStartProg;
extern platform::SoundPtr sndPageForward;
extern platform::SoundPtr sndPageBack;
extern platform::SoundPtr sndRandom;

void mLoadStartProgSound();
void mLoadPageForwardSound();
void mLoadRandomSound();
void mLoadPageBackSound();

void mRandomTone();
void mRandomInstrument();
void mPlayTone();

}  // namespace mGlobals

// The product web page, a build setting: quoted by the minimum-system message and opened
// from the Help and About windows.
extern const std::string sProductPageURL;
