#pragma once

#include <string>

#include "platform/Picture.h"

// The program's named pictures, read from the resource folder on first use. Once a picture
// has loaded, every call returns that same picture and the file is never read again; while
// it cannot be loaded, every call tries the file again.
namespace pages {

platform::PicturePtr bear();  // "bear.pict"
platform::PicturePtr Logo();  // "Logo.pict"

// The item of page n, 1..100 ("Picture7" reads "Picture7.bmp"); none for any other n.
platform::PicturePtr PagePicture(int n);
// The name of page n's item: "Picture" and n's decimal digits.
std::string PageItemName(int n);

}  // namespace pages
