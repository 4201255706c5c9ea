#pragma once

#include <string>

namespace pages {

// The caption of page n, 1..100; empty for any other n.
std::string Caption(int n);

}  // namespace pages
