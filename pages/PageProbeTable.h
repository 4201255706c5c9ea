#pragma once

#include <cstdint>

namespace pages {

// One pixel that a shipped page picture must show exactly: 'b' pure black, 'w' pure white.
struct PageProbe {
  int32_t x;
  int32_t y;
  char expected;
};

constexpr int kPageCount = 100;
constexpr int kProbesPerPage = 6;

// Row N-1 holds the probes of page N. Made by tools/pages from the shipped pictures.
extern const PageProbe kPageProbes[kPageCount][kProbesPerPage];

}  // namespace pages
