#pragma once

// Platform-internal: the values the test seams of Testing.h set.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/Testing.h"

namespace platform::testing::state {

std::function<void(const std::string&)>& MessageBoxHook();
std::optional<int32_t>& SystemVersion();
std::optional<std::filesystem::path>& ExecutablePath();
std::optional<PrintAnswers>& PrintAnswersSetting();

}  // namespace platform::testing::state
