#include "platform/Control.h"

namespace platform {

Control::~Control() = default;

}  // namespace platform
