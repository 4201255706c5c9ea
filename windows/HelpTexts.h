#pragma once

#include <string>

// The Help window's texts, one item per file in the resource folder. Each item reads its
// file on its first call only and keeps that text for the rest of the run: a file that is
// missing then stays empty until the program is started again, and a file changed later
// is never seen. Nothing is reported.

std::string ReadMeFirstMac0();  // the opening text
std::string ReadMeFirstMac1();  // "General Information"
std::string ReadMeFirstMac2();  // "System Requirements"
std::string ReadMeFirstMac3();  // "What's new in this version?"
std::string ReadMeFirstMac4();  // "Frequently Asked Questions"
std::string ReadMeFirstMac6();  // "Support"
std::string ReadMeFirstMac7();  // "Use and Distribution"
std::string ReadMeFirstMac8();  // "Other Titles"

// Drops the eight kept texts at exit, ReadMeFirstMac8 first and ReadMeFirstMac0 last. The
// items stay read: a call after this returns the empty text.
void ReleaseHelpTexts();

namespace windows::testing {
// Puts every item back as it is at program start (unread, empty), for tests that need a
// fresh run.
void ResetHelpTexts();
}  // namespace windows::testing
