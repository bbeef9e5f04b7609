// Any bytes as a stream of VDM sentences from several ports: the field split,
// the checks, the assembly and the merge into one pool; also the library's
// sentence check. Each record of the input is either a sentence as it came
// (the bytes up to a newline) or, so that plain random bytes reach the
// assembly too, a well-formed sentence whose fields the bytes choose.
#include <cstddef>
#include <cstdint>
#include <string>

#include "AIS_Manager.h"
#include "AISReader.h"
#include "ais/ais_exe.h"

namespace {

std::string Shaped(const uint8_t *d, size_t n) {
  auto at = [&](size_t i) -> uint8_t { return i < n ? d[i] : 0; };
  std::string s = "AIVDM," + std::to_string(1 + at(0) % 3) + "," + std::to_string(1 + at(1) % 3) + ",";
  if (at(2) % 4 != 0) s += std::to_string(at(2) % 4);
  s += ",";
  s += "AB12"[at(3) % 4];
  s += ",";
  for (size_t i = 5; i < n; ++i) s += AISReader::_6Bit_2_8Bit(static_cast<char>(d[i]));
  return s + "," + std::to_string(at(4) % 7) + "*00";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static AISPOOL pool;
  static const bool bInit = (ais_InitStruct(&pool), true);
  (void)bInit;
  size_t i = 0;
  U32 time = 0;
  while (i < size) {
    const uint8_t head = data[i++];
    const size_t start = i;
    while (i < size && data[i] != '\n') ++i;
    const std::string raw(reinterpret_cast<const char *>(data) + start, i - start);
    ++i;
    time += head >> 4;
    std::string line = (head & 4) != 0 ? raw : Shaped(data + start, raw.size());
    U32 count = 0, number = 0;
    ais_DecodeVDM(&pool, &count, &number, line.data(), &time, head & 3);
    std::string check = "!" + line + "\r\n";
    ais_manager::enCode_ais code = ais_manager::AIS_NO_CODE;
    ais_MsgCheck(check.data(), &code);
  }
  if (pool.NumOfTargets > AIS_POOL_SIZE) __builtin_trap();
  for (U32 k = 1; k < pool.NumOfTargets; ++k)
    if (pool.TargetStruct[k - 1].aisInfo.MMSI > pool.TargetStruct[k].aisInfo.MMSI) __builtin_trap();
  return 0;
}
