// A board's factory data (scripts/board) read from its settings files by their
// documented layout, and settings added to those files beside it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "nvr_files.h"

namespace boardfactory {

using Bytes = std::vector<unsigned char>;

inline Bytes ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool WriteBytes(const std::string &path, const Bytes &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out.good();
}

// What the factory programmed into a board's settings, read by the files' layout.
struct Factory {
  uint32_t date = 0, line = 0, serial = 0, id = 0;
  bool complete = false;
  // The unit's serial number as the self-test page writes it.
  std::string SerialNumber() const {
    char text[40];
    std::snprintf(text, sizeof text, "%d%02d%04d", static_cast<int>(date), static_cast<int>(line),
                  static_cast<int>(serial));
    return text;
  }
  // The default network name: date code, line and serial number, 12 characters.
  std::string Name() const {
    char text[40];
    std::snprintf(text, sizeof text, "%06d%02d%04d", static_cast<int>(date), static_cast<int>(line),
                  static_cast<int>(serial));
    return std::string(text).substr(0, 12);
  }
};

inline Factory ReadFactory(const std::string &dataDir) {
  const Bytes entries = ReadBytes(dataDir + "/nvr_entries.dat"), statbit = ReadBytes(dataDir + "/nvr_statbit.dat");
  Factory f;
  f.complete = true;
  const std::pair<const char(&)[5], uint32_t *> items[] = {
      {"SEDU", &f.date}, {"SEIU", &f.line}, {"SENU", &f.serial}, {"SMAC", &f.id}};
  for (const auto &[id, value] : items) {
    const uint32_t slot = nvrfile::slotOf(id);
    if (!nvrfile::bitSet(statbit, slot)) {
      f.complete = false;
      continue;
    }
    *value = nvrfile::getU32(entries, 4 * size_t(slot));
  }
  return f;
}

// Adds settings to a data directory's files, keeping what they hold.
inline bool AddSettings(const std::string &dataDir, const std::map<uint32_t, uint32_t> &slots) {
  Bytes entries = ReadBytes(dataDir + "/nvr_entries.dat"), statbit = ReadBytes(dataDir + "/nvr_statbit.dat");
  if (statbit.size() < 5836) statbit.resize(5836, 0);
  for (const auto &[slot, value] : slots) {
    nvrfile::putU32(entries, 4 * size_t(slot), value);
    const size_t w = 4 * size_t(slot / 32);
    nvrfile::putU32(statbit, w, nvrfile::getU32(statbit, w) | (1u << (slot % 32)));
  }
  return WriteBytes(dataDir + "/nvr_entries.dat", entries) && WriteBytes(dataDir + "/nvr_statbit.dat", statbit);
}

}  // namespace boardfactory
