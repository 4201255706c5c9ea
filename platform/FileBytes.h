#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

// Reads up to `maxBytes` of a regular file (links followed) into `bytes`. False for anything
// else (a FIFO, a device, a folder, a socket), which is never opened, so no read can block
// for want of a writer; false too when the file cannot be read. `truncated` tells whether
// the file held more than was read; pass null to refuse such a file instead.
bool ReadRegularFile(const std::filesystem::path& path, size_t maxBytes, std::string& bytes,
                     bool* truncated);

}  // namespace platform
