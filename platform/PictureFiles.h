#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Picture.h"

namespace platform {

// Decodes a picture file's bytes: an extension of ".pict" (any case) through the PICT
// reader, anything else through Qt's image reader, which looks at the bytes themselves.
// Null when the bytes are not a picture. No file system access: FolderItem::OpenAsPicture
// reads the file and hands its bytes here. Pixels a damaged file leaves undecoded (a
// truncated BMP) are white. With a needed size, only the top-left neededWidth x
// neededHeight is kept, and a picture of more than four times that many pixels is refused.
PicturePtr DecodePictureBytes(const uint8_t* data, size_t size, std::string_view extension,
                              int neededWidth = 0, int neededHeight = 0);

}  // namespace platform
