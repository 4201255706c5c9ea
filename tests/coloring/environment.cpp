/*
 * Registers the program environment during static initialization, before any test runs.
 */
#include "tests/coloring/ColoringTestSupport.h"

namespace {
[[maybe_unused]] ::testing::Environment* const kProgram =
    ::testing::AddGlobalTestEnvironment(new coloring_test::ProgramEnvironment);
}  // namespace
