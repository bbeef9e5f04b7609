// Values taken one after another from a fuzz input; past its end they are 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct READER {
  const uint8_t *p;
  size_t n;
  template <class T>
  T get() {
    T v{};
    const size_t k = n < sizeof v ? n : sizeof v;
    std::memcpy(&v, p, k);
    p += k;
    n -= k;
    return v;
  }
};
