#include "platform/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

bool ReadRegularFile(const std::filesystem::path& path, size_t maxBytes, std::string& bytes,
                     bool* truncated) {
  bytes.clear();
  if (truncated) *truncated = false;
  // Looked at before opening: opening a FIFO waits for a writer, and opening a device may
  // do things of its own.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return false;
  // O_NONBLOCK in case the entry was swapped for a FIFO since; fstat then says what was
  // opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return false;
  }
  const size_t size = static_cast<size_t>(opened.st_size);
  if (size > maxBytes && !truncated) {
    ::close(fd);
    return false;
  }
  // The size is a hint only: the file may change while it is read.
  bytes.resize(std::min(size, maxBytes));
  size_t got = 0;
  bool ok = true;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  if (ok && got == maxBytes) {
    // Whether anything lies beyond the cap.
    char probe;
    ssize_t n;
    do n = ::read(fd, &probe, 1);
    while (n < 0 && errno == EINTR);
    if (n > 0) {
      if (truncated)
        *truncated = true;
      else
        ok = false;
    }
  }
  ::close(fd);
  if (!ok) bytes.clear();
  return ok;
}

}  // namespace platform
