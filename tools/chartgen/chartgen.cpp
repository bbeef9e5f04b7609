#include "chartgen.h"

#include <cstdio>
#include <stdexcept>

namespace chartgen {

void PutWord(std::vector<uint8_t> &out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutLong(std::vector<uint8_t> &out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

MapHeader FixtureMap() {
  MapHeader m;
  m.code = 7;
  m.left = -142000;
  m.bottom = 6507000;
  m.right = -92000;
  m.top = 6557000;
  m.resolutionX = 50000;
  m.resolutionY = 50000;
  return m;
}

std::vector<uint8_t> MapHeaderBody(const MapHeader &m) {
  std::vector<uint8_t> b;
  PutWord(b, m.code);
  PutWord(b, static_cast<uint16_t>(m.type));
  for (int32_t v : {m.left, m.bottom, m.right, m.top}) PutLong(b, static_cast<uint32_t>(v));
  PutWord(b, m.title);
  PutWord(b, m.notes);
  PutLong(b, static_cast<uint32_t>(m.resolutionX));
  PutLong(b, static_cast<uint32_t>(m.resolutionY));
  PutWord(b, m.intendedUsage);
  PutWord(b, m.usageLimitations);
  PutLong(b, static_cast<uint32_t>(m.rangeUpper));
  PutLong(b, static_cast<uint32_t>(m.rangeLower));
  PutLong(b, m.spatialDataAddress);
  PutLong(b, m.firstLayerAddress);
  return b;
}

CellWriter::CellWriter() {
  Record signature;
  signature.type = 63;
  signature.lengthBytes = 2;
  PutLong(signature.body, kSignature);
  Add(signature);
}

uint32_t CellWriter::Add(const Record &r) {
  if (r.type > 63) throw std::invalid_argument("record type above 63");
  const uint32_t address = Size();
  const size_t length = r.body.size();
  int bytes = r.lengthBytes;
  if (bytes == 0) bytes = length <= 0xFF ? 1 : length <= 0xFFFF ? 2 : 4;
  const uint16_t sizeBits = bytes == 1 ? 0 : bytes == 2 ? 1 : 2;
  const uint16_t header =
      static_cast<uint16_t>((r.valid ? 0x8000 : 0) | ((r.typeBits & 0x7F) << 8) | (sizeBits << 6) | r.type);
  PutWord(m_bytes, header);
  if (bytes == 1) {
    m_bytes.push_back(static_cast<uint8_t>(length));
  } else if (bytes == 2) {
    PutWord(m_bytes, static_cast<uint16_t>(length));
  } else {
    PutLong(m_bytes, static_cast<uint32_t>(length));
  }
  m_bytes.insert(m_bytes.end(), r.body.begin(), r.body.end());
  return address;
}

uint32_t CellWriter::AddLink(uint32_t target, bool valid) {
  Record link;
  link.type = kLink;
  link.valid = valid;
  PutLong(link.body, target);
  return Add(link);
}

void CellWriter::AddBytes(const std::vector<uint8_t> &bytes) {
  m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void CellWriter::PatchLong(uint32_t address, uint32_t value) {
  for (int i = 0; i < 4; ++i) m_bytes.at(address + i) = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t BodyAddress(const std::vector<uint8_t> &cell, uint32_t address) {
  const uint16_t header = static_cast<uint16_t>(cell.at(address) | (cell.at(address + 1) << 8));
  const int sizeBits = (header >> 6) & 3;
  return address + 2 + (sizeBits == 0 ? 1 : sizeBits == 1 ? 2 : 4);
}

std::vector<uint8_t> BuildCell(const std::vector<MapHeader> &maps) {
  CellWriter w;
  // A deleted directory comes first: a walk must pass over it.
  Record deleted;
  deleted.type = kMapDirectory;
  deleted.valid = false;
  PutLong(deleted.body, 0xDEADBEEF);
  w.Add(deleted);
  // A link over bytes that are no record.
  const uint32_t link = w.AddLink(0);
  w.AddBytes({0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE});
  w.PatchLong(BodyAddress(w.Bytes(), link), w.Size());
  Record directory;
  directory.type = kMapDirectory;
  for (const MapHeader &m : maps) {
    Record header;
    header.type = kMapHeader;
    header.body = MapHeaderBody(m);
    PutLong(directory.body, w.Add(header));
  }
  w.Add(directory);
  w.AddLink(kChainEnd);
  return w.Bytes();
}

bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace chartgen
