#include "platform/FloodFill.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/FloodFillBitmap.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace floodfill {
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

// The bitmap fill. One bit per pixel that still matches the seed, 64 a word, rows framed by
// zero words and zero rows so no step needs a bounds test. Work items are words with seed bits
// in them; a step paints the runs its seeds touch with carry arithmetic and pushes the
// neighbouring words those runs reach, all without data-dependent branches. Two stacks are
// worked in turns so that two chains of dependent steps overlap: on a maze the fill is one
// long path, and a single chain would wait on every step.

struct Item {
  uint64_t bits;
  uint32_t word;
};

struct ItemStack {
  // items[base] is always an empty item: popping an empty stack yields a step that does
  // nothing instead of a branch.
  Item* items = nullptr;
  size_t base = 0;
  size_t top = 0;
  size_t capacity = 0;
  uint32_t nothing = 0;

  explicit ItemStack(uint32_t emptyWord) : nothing(emptyWord) {
    items = static_cast<Item*>(std::malloc(kInitial * sizeof(Item)));
    if (items) {
      capacity = kInitial;
      items[0] = Item{0, nothing};
    }
  }
  ~ItemStack() { std::free(items); }
  ItemStack(const ItemStack&) = delete;
  ItemStack& operator=(const ItemStack&) = delete;

  bool Empty() const { return top == base; }
  size_t Size() const { return top - base; }

  // Room for n pushes; false when memory runs out.
  bool Reserve(size_t n) {
    if (top + n < capacity) return true;
    if (base >= capacity / 2) {
      std::memmove(items, items + base, (top - base + 1) * sizeof(Item));
      top -= base;
      base = 0;
      return true;
    }
    auto* bigger = static_cast<Item*>(std::realloc(items, 2 * capacity * sizeof(Item)));
    if (!bigger) return false;
    items = bigger;
    capacity *= 2;
    return true;
  }

  static constexpr size_t kInitial = 4096;
};

inline void Step(ItemStack& stack, uint64_t* bitmap, ptrdiff_t rowWords) {
  const Item item = stack.items[stack.top];
  stack.top -= stack.top != stack.base;
  uint64_t* at = bitmap + item.word;
  const uint64_t m = *at;
  const uint64_t s = item.bits & m;
  // Upward in bit order the carry of m + s runs from each seed to the end of its run.
  const uint64_t right = (((m + s) ^ m) & m) | s;
  // Downward there is no carry: take the run of the lowest seed down to the unmatched bit
  // below it, and leave the other runs' lower parts to a step of their own.
  const uint64_t below = (s & (0 - s)) - 1;
  const int barrier = 63 - __builtin_clzll((~m & below) | 1);
  const uint64_t start = (uint64_t(1) << barrier) << ((~m >> barrier) & 1);
  const uint64_t left = below & ~(start - 1) & (0 - uint64_t(s != 0));
  const uint64_t painted = right | left;
  const uint64_t rest = (right >> 1) & m & ~painted;
  *at = m & ~painted;

  const uint64_t up = painted & at[-rowWords];
  const uint64_t down = painted & at[rowWords];
  const uint64_t next = (painted >> 63) & at[1];
  const uint64_t prev = (painted << 63) & at[-1];
  Item* items = stack.items;
  size_t top = stack.top;
  items[top + 1] = Item{up, uint32_t(item.word - rowWords)};
  top += up != 0;
  items[top + 1] = Item{down, uint32_t(item.word + rowWords)};
  top += down != 0;
  items[top + 1] = Item{next, item.word + 1};
  top += next != 0;
  items[top + 1] = Item{prev, item.word - 1};
  top += prev != 0;
  items[top + 1] = Item{rest, item.word};
  top += rest != 0;
  stack.top = top;
}

inline int BitCount(uint64_t v) {
  v = v - ((v >> 1) & 0x5555555555555555ull);
  v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
  v = (v + (v >> 4)) & 0x0f0f0f0f0f0f0f0full;
  return int((v * 0x0101010101010101ull) >> 56);
}

// Bits of the pixels that match key, row by row into the framed bitmap (already zero).
void BuildBitmap(const uint32_t* pixels, int width, int height, int stride, uint32_t key,
                 uint64_t* bitmap, ptrdiff_t rowWords) {
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = pixels + size_t(y) * size_t(stride);
    uint64_t* words = bitmap + (y + 1) * rowWords + 1;
    int x = 0;
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi32(int(kRgbMask));
    const __m128i k = _mm_set1_epi32(int(key));
    auto eq = [&](int at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at));
      return _mm_cmpeq_epi32(_mm_and_si128(v, mask), k);
    };
    for (; x + 16 <= width; x += 16) {
      const __m128i lo = _mm_packs_epi32(eq(x), eq(x + 4));
      const __m128i hi = _mm_packs_epi32(eq(x + 8), eq(x + 12));
      const uint64_t bits = uint32_t(_mm_movemask_epi8(_mm_packs_epi16(lo, hi)));
      words[x >> 6] |= bits << (x & 63);
    }
#endif
    for (; x < width; ++x) words[x >> 6] |= uint64_t(Matches(row[x], key)) << (x & 63);
  }
}

// Writes value where a bit was cleared, that is where the fill went; returns how many.
int64_t PaintFromBitmap(uint32_t* pixels, int width, int height, int stride, const uint64_t* before,
                        const uint64_t* after, ptrdiff_t rowWords, uint32_t value) {
#if defined(__SSE2__)
  alignas(16) static const uint32_t kLanes[16][4] = {
      {0, 0, 0, 0},     {~0u, 0, 0, 0},     {0, ~0u, 0, 0},     {~0u, ~0u, 0, 0},
      {0, 0, ~0u, 0},   {~0u, 0, ~0u, 0},   {0, ~0u, ~0u, 0},   {~0u, ~0u, ~0u, 0},
      {0, 0, 0, ~0u},   {~0u, 0, 0, ~0u},   {0, ~0u, 0, ~0u},   {~0u, ~0u, 0, ~0u},
      {0, 0, ~0u, ~0u}, {~0u, 0, ~0u, ~0u}, {0, ~0u, ~0u, ~0u}, {~0u, ~0u, ~0u, ~0u}};
  const __m128i v = _mm_set1_epi32(int(value));
#endif
  const int fullWords = width / 64;
  const int words = int((ptrdiff_t(width) + 63) / 64);
  int64_t painted = 0;
  for (int y = 0; y < height; ++y) {
    uint32_t* row = pixels + size_t(y) * size_t(stride);
    const ptrdiff_t at = (y + 1) * rowWords + 1;
    for (int i = 0; i < words; ++i) {
      uint64_t f = before[at + i] ^ after[at + i];
      if (!f) continue;
      painted += BitCount(f);
      uint32_t* p = row + i * 64;
#if defined(__SSE2__)
      if (i < fullWords) {
        // Pixels outside the fill are written back unchanged.
        for (int g = 0; g < 64; g += 4) {
          const __m128i lanes =
              _mm_load_si128(reinterpret_cast<const __m128i*>(kLanes[(f >> g) & 15]));
          __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + g));
          px = _mm_or_si128(_mm_andnot_si128(lanes, px), _mm_and_si128(lanes, v));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(p + g), px);
        }
        continue;
      }
#endif
      for (; f; f &= f - 1) p[__builtin_ctzll(f)] = value;
    }
  }
  (void)fullWords;
  return painted;
}

// Fills on from seed ranges (row, x1..x2; dy unused) whose matching pixels are not painted
// yet. Returns the pixels painted, or -1 when it cannot run (picture too large for its word
// numbers, or no memory), having changed nothing.
int64_t BitmapFill(uint32_t* pixels, int width, int height, int stride, uint32_t key,
                   uint32_t value, const Span* seeds, size_t count, const Span* oneMore) {
  const ptrdiff_t rowWords = (ptrdiff_t(width) + 63) / 64 + 2;
  const size_t words = size_t(rowWords) * (size_t(height) + 2);
  if (words > size_t(std::numeric_limits<uint32_t>::max()) / 2) return -1;
  auto* before = static_cast<uint64_t*>(std::calloc(2 * words, sizeof(uint64_t)));
  if (!before) return -1;
  uint64_t* bitmap = before + words;
  // The left frame word of the first row: an empty item there reads only frame words.
  const uint32_t nowhere = uint32_t(rowWords);
  ItemStack a(nowhere), b(nowhere);
  if (!a.items || !b.items) {
    std::free(before);
    return -1;
  }
  BuildBitmap(pixels, width, height, stride, key, bitmap, rowWords);
  std::memcpy(before, bitmap, words * sizeof(uint64_t));

  bool full = false;
  auto seed = [&](const Span& s, ItemStack& to) {
    for (int w = s.x1 >> 6; w <= s.x2 >> 6; ++w) {
      const int lo = std::max(s.x1 - 64 * w, 0);
      const int hi = std::min(s.x2 - 64 * w, 63);
      if (!to.Reserve(1)) {
        full = true;
        return;
      }
      to.items[++to.top] = Item{(~uint64_t(0) << lo) & (~uint64_t(0) >> (63 - hi)),
                                uint32_t((s.y + 1) * rowWords + 1 + w)};
    }
  };
  for (size_t i = 0; i < count; ++i) seed(seeds[i], i % 2 ? b : a);
  if (oneMore) seed(*oneMore, count % 2 ? b : a);

  while (!full) {
    if (a.Empty() || b.Empty()) {
      ItemStack& idle = a.Empty() ? a : b;
      ItemStack& busy = a.Empty() ? b : a;
      if (busy.Empty()) break;
      // The oldest item likely leads to the largest part still unexplored.
      if (busy.Size() >= 2) {
        idle.items[++idle.top] = busy.items[busy.base + 1];
        busy.items[++busy.base] = Item{0, nowhere};
      }
    }
    // Five pushes a step at most. Out of memory, the fill stops where it got to.
    if (!a.Reserve(5) || !b.Reserve(5)) break;
    Step(a, bitmap, rowWords);
    Step(b, bitmap, rowWords);
  }
  const int64_t painted =
      PaintFromBitmap(pixels, width, height, stride, before, bitmap, rowWords, value);
  std::free(before);
  return painted;
}

enum class Start { Scanline, Bitmap };

int64_t Fill(uint32_t* pixels, int width, int height, int stridePixels, int x, int y,
             uint32_t newValue, Handover handover, Start start) {
  assert((pixels != nullptr || width <= 0 || height <= 0) && "FloodFill needs a pixel buffer");
  assert((stridePixels >= width || width <= 0 || height <= 0) &&
         "FloodFill: stridePixels must be at least width");
  if (!pixels || width <= 0 || height <= 0 || stridePixels < width) return 0;
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;

  auto rowAt = [&](int r) { return pixels + size_t(r) * size_t(stridePixels); };
  const uint32_t key = rowAt(y)[x] & kRgbMask;
  if (key == (newValue & kRgbMask)) return 0;

  if (start == Start::Bitmap) {
    const Span seed{y, x, x, 0};
    const int64_t painted =
        BitmapFill(pixels, width, height, stridePixels, key, newValue, &seed, 1, nullptr);
    if (painted >= 0) return painted;
  }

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

  // Every `window` spans, the pixels they painted decide whether to hand the rest to the
  // bitmap fill, which the stacked spans seed: they hold every unpainted pixel next to a
  // painted one.
  int64_t spans = 0;
  int64_t nextCheck = handover.window > 0 ? handover.window : -1;
  int64_t changedAtCheck = changed;

  // Each span: its row is explored under x1..x2; every run found is painted, its row onward
  // is pushed, and where the run reaches past x1..x2 the row it came from is pushed back for
  // the part that was never under the parent.
  for (;;) {
    if (++spans == nextCheck) {
      nextCheck += handover.window;
      if ((hasNext || used > 0) &&
          changed - changedAtCheck < int64_t(handover.minPixelsPerSpan) * handover.window) {
        const int64_t more = BitmapFill(pixels, width, height, stridePixels, key, newValue,
                                        store.base, used, hasNext ? &next : nullptr);
        if (more >= 0) return changed + more;
        nextCheck = -1;
      }
      changedAtCheck = changed;
    }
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

}  // namespace

int64_t FillWithHandover(uint32_t* pixels, int width, int height, int stridePixels, int x, int y,
                         uint32_t newValue, Handover handover) {
  return Fill(pixels, width, height, stridePixels, x, y, newValue, handover, Start::Scanline);
}

int64_t FillByBitmap(uint32_t* pixels, int width, int height, int stridePixels, int x, int y,
                     uint32_t newValue) {
  return Fill(pixels, width, height, stridePixels, x, y, newValue, Handover{}, Start::Bitmap);
}

}  // namespace floodfill

int64_t FloodFill(uint32_t* pixels, int width, int height, int stridePixels, int x, int y,
                  uint32_t newValue) {
  return floodfill::FillWithHandover(pixels, width, height, stridePixels, x, y, newValue,
                                     floodfill::Handover{});
}

}  // namespace platform
