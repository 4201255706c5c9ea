#include <string>

#include "platform/FileBytes.h"
#include "platform/Files.h"
#include "platform/Sound.h"

namespace platform {
namespace {

// Larger files are not sounds this program plays; refusing them keeps a stray file from
// filling memory.
constexpr size_t kMaxSoundFileBytes = size_t{64} << 20;

}  // namespace

SoundPtr FolderItem::OpenAsSound() const {
  std::string bytes;
  if (!ReadRegularFile(Path(), kMaxSoundFileBytes, bytes, nullptr)) return nullptr;
  std::optional<std::vector<float>> samples =
      DecodeWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  bytes = std::string();  // the file's bytes go before the sound is kept
  if (!samples) return nullptr;
  return Sound::FromSamples(std::move(*samples));
}

}  // namespace platform
