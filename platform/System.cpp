/*
 * Small system helpers: a query answered from test state, random integers, number text and opening
 * web addresses.
 */
#include "platform/System.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/ControlWidget.h"
#include "platform/TestingState.h"

namespace platform {

bool System::Gestalt(const std::string& selector, int32_t& value) {
  // When the answer is false, value is left untouched.
  if (selector == "sysv") {
    if (auto v = testing::state::SystemVersion()) {
      value = *v;
      return true;
    }
  }
  return false;
}

Random::Random() : engine_(std::random_device{}()) {}

int Random::InRange(int low, int high) {
  // The distribution requires low <= high; InRange(6, 1) therefore draws from 1 to 6.
  if (high < low) std::swap(low, high);
  return std::uniform_int_distribution<int>(low, high)(engine_);
}

std::string Str(int64_t n) {
  return std::to_string(n);
}

void ShowURL(const std::string& address) {
  // Only web addresses: a file or a program must never be opened from here.
  QUrl url(ToQString(address), QUrl::StrictMode);
  // Strict parsing rejects malformed text, and an address without a host is dropped silently.
  if (!url.isValid() || url.host().isEmpty()) return;
  const QString scheme = url.scheme().toLower();
  if (scheme != "http" && scheme != "https") return;
  QDesktopServices::openUrl(url);
}

}  // namespace platform
