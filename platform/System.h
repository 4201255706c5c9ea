#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace platform {

namespace System {
// Answers a system query. "sysv" (the packed system version) has no meaning on Linux,
// so it answers false unless a test has given it a value.
bool Gestalt(const std::string& selector, int32_t& value);
}  // namespace System

// Random integers from a generator seeded from the system's entropy.
class Random {
 public:
  Random();
  // Uniform over low..high, both included.
  int InRange(int low, int high);

 private:
  std::mt19937 engine_;
};

// The decimal digits of n.
std::string Str(int64_t n);

// Opens the address in the user's web browser (Qt's desktop services, no shell).
// Reports nothing back. Only http and https addresses are opened, never a file or a program.
void ShowURL(const std::string& address);

}  // namespace platform
