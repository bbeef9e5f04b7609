// How the lake-chart fuzz targets turn an input into a file: with the low bit
// of data[1] set the rest of the input is the file; otherwise it is written
// over the good file from an offset data[1] gives, growing it at the end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lakegen.h"

inline lakegen::Bytes FuzzedFile(const lakegen::Bytes &original, const uint8_t *data, size_t size) {
  if (data[1] & 1) return lakegen::Bytes(data + 2, data + size);
  lakegen::Bytes bytes = original;
  const size_t at = original.empty() ? 0 : data[1] % original.size();
  for (size_t i = 2; i < size; ++i) {
    if (at + i - 2 >= bytes.size()) bytes.push_back(data[i]);
    else bytes[at + i - 2] = data[i];
  }
  return bytes;
}
