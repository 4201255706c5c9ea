#include <fstream>
#include <system_error>
#include <vector>

#include "platform/Files.h"
#include "platform/Sound.h"

namespace platform {
namespace {

// Larger files are not sounds this program plays; refusing them keeps a stray file from
// filling memory.
constexpr uintmax_t kMaxSoundFileBytes = uintmax_t{64} << 20;

}  // namespace

SoundPtr FolderItem::OpenAsSound() const {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(Path(), ec)) return nullptr;
  const uintmax_t size = std::filesystem::file_size(Path(), ec);
  if (ec || size > kMaxSoundFileBytes) return nullptr;

  std::ifstream in(Path(), std::ios::binary);
  if (!in) return nullptr;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (static_cast<uintmax_t>(in.gcount()) != size) return nullptr;

  std::optional<std::vector<float>> samples = DecodeWav(bytes.data(), bytes.size());
  if (!samples) return nullptr;
  return Sound::FromSamples(std::move(*samples));
}

}  // namespace platform
