// libFuzzer target: the PICT reader on arbitrary bytes.

#include <cstddef>
#include <cstdint>

#include "platform/PictReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto image = platform::ReadPict(data, size);
  if (image) {
    // A picture that comes back must be whole and opaque.
    if (image->width <= 0 || image->height <= 0 ||
        image->pixels.size() != size_t(image->width) * size_t(image->height))
      __builtin_trap();
    for (uint32_t p : image->pixels)
      if ((p >> 24) != 0xff) __builtin_trap();
  }
  return 0;
}
