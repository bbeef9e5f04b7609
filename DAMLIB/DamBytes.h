// Little-endian field readers for the terrain formats. Callers check that the
// bytes are there before they read (the readers take no length).
#pragma once

#include <cstdint>
#include <cstring>

namespace dambytes {

inline uint16_t Le16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int16_t LeS16(const uint8_t *p) { return static_cast<int16_t>(Le16(p)); }
inline uint32_t Le32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t LeS32(const uint8_t *p) { return static_cast<int32_t>(Le32(p)); }
inline float LeF32(const uint8_t *p) {
  uint32_t u = Le32(p);
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}
inline double LeF64(const uint8_t *p) {
  uint64_t u = static_cast<uint64_t>(Le32(p)) | (static_cast<uint64_t>(Le32(p + 4)) << 32);
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

}  // namespace dambytes
