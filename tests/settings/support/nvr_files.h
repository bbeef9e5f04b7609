// The settings files built and read from their documented layout, so that
// tests check the format independently of the code that writes it: a value
// file of little-endian 32-bit words, one per slot (slot n at byte 4n), and a
// bitmap of 1,459 little-endian words where bit n%32 of word n/32 marks slot n.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "types.h"

namespace nvrfile {

constexpr uint32_t kNver = 46656, kCrev = 46657, kFfst = 46658;

// The slot of an 'S' id, from its three base-36 digits.
inline uint32_t slotOf(const char (&id)[5]) {
  auto digit = [](char c) -> uint32_t { return c <= '9' ? uint32_t(c - '0') : uint32_t(c - 'A' + 10); };
  return digit(id[1]) * 1296 + digit(id[2]) * 36 + digit(id[3]);
}

inline void putU32(std::vector<unsigned char> &v, size_t off, uint32_t x) {
  if (v.size() < off + 4) v.resize(off + 4, 0);
  for (int i = 0; i < 4; ++i) v[off + i] = static_cast<unsigned char>(x >> (8 * i));
}

inline uint32_t getU32(const std::vector<unsigned char> &v, size_t off) {
  if (v.size() < off + 4) return 0xDEADDEADu;
  return uint32_t(v[off]) | uint32_t(v[off + 1]) << 8 | uint32_t(v[off + 2]) << 16 | uint32_t(v[off + 3]) << 24;
}

// Both files for a map of slot -> value.
struct Files {
  std::vector<unsigned char> entries;
  std::vector<unsigned char> statbit = std::vector<unsigned char>(5836, 0);
};

inline Files build(const std::map<uint32_t, uint32_t> &slots) {
  Files f;
  for (const auto &[slot, value] : slots) {
    putU32(f.entries, 4 * size_t(slot), value);
    const size_t w = slot / 32;
    putU32(f.statbit, 4 * w, getU32(f.statbit, 4 * w) | (1u << (slot % 32)));
  }
  return f;
}

// Both files for the slots written into a data directory (made when missing);
// FALSE when they could not be written.
inline bool writeFiles(const std::string &dataDir, const std::map<uint32_t, uint32_t> &slots) {
  const Files f = build(slots);
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  std::ofstream entries(dataDir + "/nvr_entries.dat", std::ios::binary);
  entries.write(reinterpret_cast<const char *>(f.entries.data()), static_cast<std::streamsize>(f.entries.size()));
  std::ofstream statbit(dataDir + "/nvr_statbit.dat", std::ios::binary);
  statbit.write(reinterpret_cast<const char *>(f.statbit.data()), static_cast<std::streamsize>(f.statbit.size()));
  return entries.good() && statbit.good();
}

inline bool bitSet(const std::vector<unsigned char> &statbit, uint32_t slot) {
  if (statbit.size() < 4 * size_t(slot / 32) + 4) return false;  // words not yet written are clear
  return (getU32(statbit, 4 * size_t(slot / 32)) >> (slot % 32)) & 1u;
}

// A float setting as its slot holds it: the value's bits.
inline uint32_t floatBits(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// A slot's value in the settings files of a data directory, when its bit marks
// it stored.
inline bool stored(const std::string &dataDir, uint32_t slot, uint32_t *pValue) {
  auto read = [](const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  };
  const std::vector<unsigned char> statbit = read(dataDir + "/nvr_statbit.dat");
  const std::vector<unsigned char> entries = read(dataDir + "/nvr_entries.dat");
  if (!bitSet(statbit, slot) || entries.size() < 4 * size_t(slot) + 4) return false;
  *pValue = getU32(entries, 4 * size_t(slot));
  return true;
}

}  // namespace nvrfile
