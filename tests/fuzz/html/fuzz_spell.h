// Inputs spelled in pieces of the format under test: each byte after the
// first chooses one piece, so that random bytes still meet its syntax often.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

template <size_t N>
std::string FuzzSpell(const uint8_t *data, size_t size, const char *const (&pieces)[N]) {
  std::string out;
  for (size_t i = 1; i < size; ++i) out += pieces[data[i] % N];
  return out;
}
