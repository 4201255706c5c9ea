#include "platform/FloodFill.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

constexpr uint32_t kRgbMask = 0x00ffffff;

// A span still to look at: row y, columns x1..x2, reached from row y - dy.
struct Span {
  int y;
  int x1;
  int x2;
  int dy;
};

// Storage of the span stack. The fill keeps its cursor in locals, so pushes and pops stay
// in registers; only growing goes through here.
struct SpanStore {
  Span* base = nullptr;
  size_t capacity = 0;

  SpanStore() {
    base = static_cast<Span*>(std::malloc(kInitial * sizeof(Span)));
    capacity = base ? kInitial : 0;
  }
  ~SpanStore() { std::free(base); }
  SpanStore(const SpanStore&) = delete;
  SpanStore& operator=(const SpanStore&) = delete;

  // Doubles the store; false when memory runs out (the store is then unchanged).
  __attribute__((noinline)) bool Grow() {
    auto* bigger = static_cast<Span*>(std::realloc(base, 2 * capacity * sizeof(Span)));
    if (!bigger) return false;
    base = bigger;
    capacity *= 2;
    return true;
  }

  static constexpr size_t kInitial = 1024;
};

inline bool Matches(uint32_t pixel, uint32_t key) {
  return (pixel & kRgbMask) == key;
}

// The first column at or after x, below end, that does not match; end when all do.
inline int RunEnd(const uint32_t* row, int x, int end, uint32_t key) {
  if (x >= end || !Matches(row[x], key)) return x;
  ++x;
#if defined(__SSE2__)
  const __m128i mask = _mm_set1_epi32(int(kRgbMask));
  const __m128i k = _mm_set1_epi32(int(key));
  for (; x + 8 <= end; x += 8) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 4));
    __m128i ea = _mm_cmpeq_epi32(_mm_and_si128(a, mask), k);
    __m128i eb = _mm_cmpeq_epi32(_mm_and_si128(b, mask), k);
    int m = _mm_movemask_ps(_mm_castsi128_ps(ea)) | (_mm_movemask_ps(_mm_castsi128_ps(eb)) << 4);
    if (m != 0xff) return x + __builtin_ctz(~m & 0xff);
  }
  for (; x + 4 <= end; x += 4) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    int m = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(a, mask), k)));
    if (m != 0xf) return x + __builtin_ctz(~m & 0xf);
  }
#endif
  while (x < end && Matches(row[x], key)) ++x;
  return x;
}

// The lowest column l <= x such that every column l..x matches; row[x] must match.
inline int RunStart(const uint32_t* row, int x, uint32_t key) {
  if (x == 0 || !Matches(row[x - 1], key)) return x;
  --x;
#if defined(__SSE2__)
  const __m128i mask = _mm_set1_epi32(int(kRgbMask));
  const __m128i k = _mm_set1_epi32(int(key));
  // Columns x-4..x-1 in one load; x itself is known to match.
  while (x >= 4) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x - 4));
    int m = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(a, mask), k)));
    if (m != 0xf) return x - 4 + (32 - __builtin_clz(~m & 0xf));
    x -= 4;
  }
#endif
  while (x > 0 && Matches(row[x - 1], key)) --x;
  return x;
}

// The first column in x..last (inclusive) that matches; last + 1 when none does.
inline int NextMatch(const uint32_t* row, int x, int last, uint32_t key) {
  while (x <= last && !Matches(row[x], key)) ++x;
  return x;
}

inline void Paint(uint32_t* row, int from, int to, uint32_t value) {
  if (to - from <= 4) {
    for (int x = from; x < to; ++x) row[x] = value;
  } else {
    std::fill(row + from, row + to, value);
  }
}

}  // namespace

int64_t FloodFill(uint32_t* pixels, int width, int height, int stridePixels, int x, int y,
                  uint32_t newValue) {
  assert((pixels != nullptr || width <= 0 || height <= 0) && "FloodFill needs a pixel buffer");
  assert((stridePixels >= width || width <= 0 || height <= 0) &&
         "FloodFill: stridePixels must be at least width");
  if (!pixels || width <= 0 || height <= 0 || stridePixels < width) return 0;
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;

  auto rowAt = [&](int r) { return pixels + size_t(r) * size_t(stridePixels); };
  const uint32_t key = rowAt(y)[x] & kRgbMask;
  if (key == (newValue & kRgbMask)) return 0;

  SpanStore store;
  if (!store.base) return 0;
  size_t used = 0;
  // The span pushed last is held in `next` instead of the store: most spans have one span
  // ahead and nothing else, and that is the one the next round takes anyway.
  Span next{};
  bool hasNext = false;
  auto push = [&](int py, int px1, int px2, int pdy) {
    if (hasNext) {
      if (used == store.capacity && !store.Grow()) return false;
      store.base[used++] = next;
      // A stacked span is taken up later, often after its row has left the cache.
      __builtin_prefetch(rowAt(next.y) + next.x1);
    }
    next = Span{py, px1, px2, pdy};
    hasNext = true;
    return true;
  };

  // The seed's own run, then its two neighbours.
  uint32_t* seedRow = rowAt(y);
  int l = RunStart(seedRow, x, key);
  int r = RunEnd(seedRow, x, width, key);
  Paint(seedRow, l, r, newValue);
  int64_t changed = r - l;
  if (y > 0) push(y - 1, l, r - 1, -1);
  if (y + 1 < height) push(y + 1, l, r - 1, 1);

  // Each span: its row is explored under x1..x2; every run found is painted, its row onward
  // is pushed, and where the run reaches past x1..x2 the row it came from is pushed back for
  // the part that was never under the parent.
  for (;;) {
    Span s;
    if (hasNext) {
      s = next;
      hasNext = false;
    } else if (used > 0) {
      s = store.base[--used];
    } else {
      break;
    }
    uint32_t* row = rowAt(s.y);
    if (s.x1 == s.x2) {
      // A one-pixel tube (a thin gap between two lines): while the pixel matches and neither
      // side does, the general step would only paint it and push the same column one row
      // on, so walk it here without the stack.
      const int tx = s.x1;
      const bool hasLeft = tx > 0;
      const bool hasRight = tx + 1 < width;
      const ptrdiff_t step = ptrdiff_t(s.dy) * stridePixels;
      while (Matches(row[tx], key) && !(hasLeft && Matches(row[tx - 1], key)) &&
             !(hasRight && Matches(row[tx + 1], key))) {
        row[tx] = newValue;
        ++changed;
        s.y += s.dy;
        if (s.y < 0 || s.y >= height) break;
        row += step;
      }
      if (s.y < 0 || s.y >= height) continue;
    }
    const int ahead = s.y + s.dy;
    const int back = s.y - s.dy;
    const bool aheadIn = ahead >= 0 && ahead < height;
    int cx = NextMatch(row, s.x1, s.x2, key);
    if (cx > s.x2) continue;
    l = cx == s.x1 ? RunStart(row, cx, key) : cx;
    for (;;) {
      r = RunEnd(row, cx + 1, width, key);
      Paint(row, l, r, newValue);
      changed += r - l;
      if (l < s.x1 && !push(back, l, s.x1 - 1, -s.dy)) return changed;
      if (r > s.x2 + 1 && !push(back, s.x2 + 1, r - 1, -s.dy)) return changed;
      if (aheadIn && !push(ahead, l, r - 1, s.dy)) return changed;
      cx = NextMatch(row, r + 1, s.x2, key);
      if (cx > s.x2) break;
      l = cx;
    }
  }
  return changed;
}

}  // namespace platform
