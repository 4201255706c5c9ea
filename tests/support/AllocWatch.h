#pragma once

// The largest single allocation a piece of code asks for, so a test can bound what a hostile
// file makes the program allocate at once. It replaces the global operator new: include it
// in exactly one source file of a test program.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace alloc_watch {
// The largest single allocation made while `watching`, in bytes.
inline std::atomic<bool> watching{false};
inline std::atomic<size_t> largest{0};
}  // namespace alloc_watch

void* operator new(size_t size) {
  if (alloc_watch::watching && size > alloc_watch::largest) alloc_watch::largest = size;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
