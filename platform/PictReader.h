#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xffRRGGBB, row after row, width a row
};

// Reads a QuickDraw PICT version 2 file (with or without its 512-byte file header):
// DirectBitsRect and PackBitsRect / BitsRect pixel maps of 1, 2, 4, 8, 16 and 32 bits,
// as ImageMagick writes them. Anything corrupt, truncated or unsupported gives nullopt;
// never reads outside `data`.
std::optional<DecodedImage> ReadPict(const uint8_t* data, size_t size);

}  // namespace platform
