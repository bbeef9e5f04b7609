// Any bytes as AIS payloads: the factory and the conversion of what it makes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "AISReader.h"
#include "AIS_Manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const int fill = data[0] % 8;
  const std::string payload(reinterpret_cast<const char *>(data) + 1, size - 1);
  AISMessage *m = AISReader().ReadAISBlob(payload.c_str(), fill);
  if (m != nullptr) {
    aisTargetINFO info{};
    ais_manager::AISManager::DecodeData(m, info);
  }
  AIS_vDestroyMessage(m);
  return 0;
}
