// Our chart cell writer: little-endian records of the cell format, for test
// fixtures and the host tool velmar-chartgen. Written from the format's
// description alone, so that the engine's reader is checked against an
// independent writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace chartgen {

// Version 1 of the writer's cells: bytes 0-7 are a record of type 63 (a type
// no walk knows) with a 2-byte length, whose body starts with the signature;
// then the chain of records follows.
constexpr int kWriterVersion = 1;
constexpr uint32_t kSignature = 0x081273ABu;
constexpr uint32_t kChainEnd = 0xFFFFFFFFu;

constexpr uint8_t kLink = 0;
constexpr uint8_t kMapDirectory = 4;
constexpr uint8_t kMapHeader = 17;

struct MapHeader {
  uint16_t code = 0;
  int16_t type = 0;
  int32_t left = 0, bottom = 0, right = 0, top = 0;  // Mercator metres
  uint16_t title = 0, notes = 0;
  int32_t resolutionX = 0, resolutionY = 0;  // card-grid units
  uint16_t intendedUsage = 0, usageLimitations = 0;
  int32_t rangeUpper = 0, rangeLower = 0;
  uint32_t spatialDataAddress = 0, firstLayerAddress = 0;
};

// The map used by the tests: a 50 by 50 km square off the coast, a grid of
// 50,000 by 50,000 units.
MapHeader FixtureMap();

// The 52-byte body of a map-header record.
std::vector<uint8_t> MapHeaderBody(const MapHeader &map);

struct Record {
  uint8_t type = 0;  // 0 to 63
  std::vector<uint8_t> body;
  bool valid = true;      // header bit 15
  int lengthBytes = 0;    // 1, 2 or 4; 0 = the smallest that holds the length
  uint16_t typeBits = 0;  // header bits 8-14
};

class CellWriter {
 public:
  // Starts the cell with the signature record.
  CellWriter();
  // Appends a record; its address.
  uint32_t Add(const Record &record);
  // Appends a link record to target (kChainEnd ends the chain); its address.
  uint32_t AddLink(uint32_t target, bool valid = true);
  // Appends bytes that are no record (a gap the chain jumps over).
  void AddBytes(const std::vector<uint8_t> &bytes);
  void PatchLong(uint32_t address, uint32_t value);
  uint32_t Size() const { return static_cast<uint32_t>(m_bytes.size()); }
  const std::vector<uint8_t> &Bytes() const { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
};

// The address of the body of the record at address (its header and length read back).
uint32_t BodyAddress(const std::vector<uint8_t> &cell, uint32_t address);

// A cell of the given maps: after the signature a deleted map directory, a
// link over a gap, the map headers, the map directory, the end of the chain.
std::vector<uint8_t> BuildCell(const std::vector<MapHeader> &maps);

void PutWord(std::vector<uint8_t> &out, uint16_t v);
void PutLong(std::vector<uint8_t> &out, uint32_t v);

bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes);

}  // namespace chartgen
