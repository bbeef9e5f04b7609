// A sentence as a receiver writes it: the start character, the body, the
// checksum over the body and the line end.
#pragma once

#include <cstdio>
#include <string>

namespace systemtest {

inline std::string NmeaSentence(const std::string &body, char start = '$') {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum & 0xFF);
  return start + body + tail;
}

}  // namespace systemtest
