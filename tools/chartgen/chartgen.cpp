/*
 * Builds chart cells, whole charts and photo indexes in memory as little-endian byte vectors, from
 * plain descriptions of their contents. CellWriter appends records one after another, and a
 * record's address is its offset from the start of the cell. Where a record must point to
 * something not yet written, it gets a placeholder that PatchLong fills in later. BuildChart
 * therefore writes each map's runs, features and layer records in that order, each stage using the
 * addresses of the one before, and then patches the map header. Input that the format cannot hold
 * is mostly refused with std::invalid_argument, and WriteFile puts a finished vector on disk.
 */
#include "chartgen.h"

#include <cstdio>
#include <stdexcept>

#include "CHARTLIB/ch2_tables.h"

namespace chartgen {

// Low byte first, whatever the host's byte order: 0x1234 is stored as 34 12. The 16-bit fields of
// records go through here.
void PutWord(std::vector<uint8_t> &out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutLong(std::vector<uint8_t> &out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The extents are 50,000 in both directions (-142000 to -92000 and 6507000 to 6557000), equal to
// the resolutions, so one grid covers the square exactly.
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

// The order and widths of these fields fix the offsets that others rely on. The body is 52 bytes
// long and firstLayerAddress is its last field, at offset 48, which is where BuildChart patches
// it. A field added or widened before it moves that offset.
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

// The signature record comes first, at address 0. With its length forced to 2 bytes, the header
// takes 2 bytes and the length 2, so the signature's four bytes stand at offset 4, where
// BuildPhotoIndex overwrites them.
CellWriter::CellWriter() {
  Record signature;
  signature.type = 63;
  signature.lengthBytes = 2;
  PutLong(signature.body, kSignature);
  Add(signature);
}

// Appends header word, length and body and returns the address of the header. The check on the
// type comes before anything is written, so a refused record leaves the cell unchanged.
uint32_t CellWriter::Add(const Record &r) {
  if (r.type > 63) throw std::invalid_argument("record type above 63");
  const uint32_t address = Size();
  const size_t length = r.body.size();
  int bytes = r.lengthBytes;
  // A lengthBytes of 0 picks the narrowest width that holds the body: 255 bytes take a 1-byte
  // length, 256 take 2. A caller that sets the width itself must see to it that the length fits.
  if (bytes == 0) bytes = length <= 0xFF ? 1 : length <= 0xFFFF ? 2 : 4;
  // The width is stored as a code in bits 6 and 7, which BodyAddress decodes again: 0 for one
  // byte, 1 for two, 2 for four.
  const uint16_t sizeBits = bytes == 1 ? 0 : bytes == 2 ? 1 : 2;
  // Bit 15 is the valid flag, bits 8 to 14 the type bits and bits 0 to 5 the type. A valid record
  // of type 24 with type bits 0x40 and a 2-byte length gets 0x8000 + 0x4000 + 0x40 + 0x18 =
  // 0xC058.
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

// Returns the address of the link record, not of its target field. To change the target later,
// pass the result through BodyAddress and patch there.
uint32_t CellWriter::AddLink(uint32_t target, bool valid) {
  Record link;
  link.type = kLink;
  link.valid = valid;
  PutLong(link.body, target);
  return Add(link);
}

// Puts bytes into the cell without header or length, so a reader that walks the records needs a
// link to get past them.
void CellWriter::AddBytes(const std::vector<uint8_t> &bytes) {
  m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

// Overwrites four bytes in place, so no address handed out earlier changes. The at() call throws
// std::out_of_range when the field reaches beyond what has been written.
void CellWriter::PatchLong(uint32_t address, uint32_t value) {
  for (int i = 0; i < 4; ++i) m_bytes.at(address + i) = static_cast<uint8_t>(value >> (8 * i));
}

// Skips the 2-byte header and the length field, whose width it reads from the header: a record at
// 100 with a 2-byte length has its body at 104. The record must already be in the cell.
uint32_t BodyAddress(const std::vector<uint8_t> &cell, uint32_t address) {
  const uint16_t header = static_cast<uint16_t>(cell.at(address) | (cell.at(address + 1) << 8));
  const int sizeBits = (header >> 6) & 3;
  return address + 2 + (sizeBits == 0 ? 1 : sizeBits == 1 ? 2 : 4);
}

// Makes a small cell for testing a directory walk: besides the map headers and their directory it
// holds a deleted directory and a stretch of filler that only a link leads across.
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
  // Patched once the filler is in, so that Size() is the address of the first record behind it.
  w.PatchLong(BodyAddress(w.Bytes(), link), w.Size());
  Record directory;
  directory.type = kMapDirectory;
  // The headers are written before their directory because the directory's body is the list of
  // their addresses. With no maps the directory is written with an empty body.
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
  // An empty vector's data() may be null, which fwrite must not be given.
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands on the left so that it runs even after a short write. Its result counts too, as
  // buffered data may only reach the disk at this point.
  return std::fclose(f) == 0 && ok;
}

// ---------------------------------------------------------------------------
// Attribute values.

Value Value::Number(uint32_t n) {
  // The kind is left at its default. PutValue takes the value for a number only as long as that
  // default is kNumber.
  Value v;
  v.number = n;
  return v;
}

Value Value::Bytes(std::vector<uint8_t> bytes) {
  Value v;
  v.kind = Kind::kBytes;
  v.bytes = std::move(bytes);
  return v;
}

Value Value::Text(const std::string &s) { return Bytes(Text8(s)); }

Value Value::Display(std::vector<DisplayEntry> entries) {
  Value v;
  v.kind = Kind::kDisplay;
  v.display = std::move(entries);
  return v;
}

// An absent value still sets its bit in the presence masks, and the marker of its storage type is
// written in its place.
Value Value::Absent() {
  Value v;
  v.kind = Kind::kAbsent;
  return v;
}

Value Value::Unknown() {
  Value v;
  v.kind = Kind::kUnknown;
  return v;
}

// The search starts at 1 because code 0 is not an attribute: a 0 ends the attribute lists of the
// object classes, as Position reads them.
uint16_t AttributeCode(const std::string &acronym) {
  for (uint16_t c = 1; c <= CH2_MAX_ATTRIBUTE_CODE; ++c) {
    if (acronym == sglS57AttributeEncodingTable[c].acAcronym) return c;
  }
  throw std::invalid_argument("no attribute " + acronym);
}

uint8_t ClassCode(const std::string &acronym) {
  for (int c = 1; c < CH2_OBJECT_CLASS_ROWS; ++c) {
    if (acronym == sglS57ObjectClassTable[c].acAcronym) return static_cast<uint8_t>(c);
  }
  throw std::invalid_argument("no object class " + acronym);
}

namespace {

char StorageType(uint16_t code) {
  if (code < 1 || code > CH2_MAX_ATTRIBUTE_CODE) throw std::invalid_argument("unknown attribute code");
  return sglS57AttributeEncodingTable[code].cStorageType;
}

// Returns the attribute's index in the class's list, or -1 when the class does not have it. The
// list ends at the first 0 or after CH2_ATTRIBUTE_POSITIONS entries. The index decides both the
// mask bit and the place of the value in the encoded data.
int Position(uint8_t objectClass, uint16_t code) {
  const U16 *list = sglS57ObjectClassTable[objectClass].usAttributeCode;
  for (int p = 0; p < CH2_ATTRIBUTE_POSITIONS && list[p] != 0; ++p) {
    if (list[p] == code) return p;
  }
  return -1;
}

// Position 0 is the top bit of the first mask, 31 its lowest, and 32 the top bit of the second.
// Position 40 is thus bit 23 of the second mask. PresenceMasks sets bits by the same rule.
bool Present(std::pair<uint32_t, uint32_t> masks, int p) {
  return p < 32 ? ((masks.first >> (31 - p)) & 1) != 0 : ((masks.second >> (63 - p)) & 1) != 0;
}

// The absent (0) or unknown (1) marker of a storage type, and its width.
void PutMarker(std::vector<uint8_t> &out, char type, int which) {
  switch (type) {
    case 'A':
    case 'S':
    case 'L':
    case 'E':
      out.push_back(static_cast<uint8_t>(255 - which));
      return;
    case 'B':
    case 'T':
    case 'G':
      PutWord(out, static_cast<uint16_t>(1 + which));
      return;
    case 'H':
      PutWord(out, static_cast<uint16_t>(0x7FFF - which));
      return;
    case 'J':
    case 'O':
      PutWord(out, static_cast<uint16_t>(0xFFFF - which));
      return;
    case 'K':
    case 'P':
      PutLong(out, 0xFFFFFFFFu - static_cast<uint32_t>(which));
      return;
    case 'M':
    case 'I':
      PutLong(out, 0x7FFFFFFFu - static_cast<uint32_t>(which));
      return;
    default:
      // Types D and N end up here. An attribute of such a type must be given by all features or
      // elements of its class within a layer, since one that lacks it would need an absent marker.
      throw std::invalid_argument(std::string("storage type ") + type + " has no absent or unknown marker");
  }
}

void PutValue(std::vector<uint8_t> &out, char type, const Value &v) {
  if (type == 'C' || type == 'F' || type == 'Q' || type == 'R') {
    throw std::invalid_argument(std::string("storage type ") + type + " is not supported");
  }
  // Handled before the type switch, so either marker is accepted for a type whatever kind of value
  // it otherwise takes.
  if (v.kind == Value::Kind::kAbsent || v.kind == Value::Kind::kUnknown) {
    PutMarker(out, type, v.kind == Value::Kind::kAbsent ? 0 : 1);
    return;
  }
  switch (type) {
    case 'A':
    case 'S':
    case 'L':
      // The length byte shares its range with the markers: 255 is absent and 254 unknown, which
      // leaves 0 to 253 for real lengths.
      if (v.kind != Value::Kind::kBytes || v.bytes.size() > 253) {
        throw std::invalid_argument("a string or list value is up to 253 bytes");
      }
      out.push_back(static_cast<uint8_t>(v.bytes.size()));
      out.insert(out.end(), v.bytes.begin(), v.bytes.end());
      return;
    case 'D':
      if (v.kind != Value::Kind::kDisplay) throw std::invalid_argument("a display-control value is its entries");
      // The first entry is written in full even if it is flagged as a repeat, since nothing
      // precedes it. A later repeat shrinks to the single byte 255. The entry 0x12, 0x0234, 5, -5
      // followed by two repeats gives 12 34 02 05 FB FF FF.
      for (size_t i = 0; i < v.display.size(); ++i) {
        const DisplayEntry &e = v.display[i];
        if (i > 0 && e.repeat) {
          out.push_back(255);
          continue;
        }
        if (i > 0 && e.flags == 255)
          throw std::invalid_argument("a display-control entry of flags 255 reads as a repeat");
        out.push_back(e.flags);
        PutWord(out, e.sizeAndRotation);
        out.push_back(static_cast<uint8_t>(e.dx));
        out.push_back(static_cast<uint8_t>(e.dy));
      }
      return;
    default:
      break;
  }
  if (v.kind != Value::Kind::kNumber) throw std::invalid_argument("a numeric attribute takes a number");
  switch (type) {
    case 'E':
      // Numbers are narrowed to the width of the storage type, here one byte: 300 would be stored
      // as 44.
      out.push_back(static_cast<uint8_t>(v.number));
      return;
    case 'B':
    case 'T':
    case 'G':
    case 'H':
    case 'J':
    case 'N':
    case 'O':
      PutWord(out, static_cast<uint16_t>(v.number));
      return;
    case 'I':
    case 'K':
    case 'M':
    case 'P':
      PutLong(out, v.number);
      return;
    default:
      throw std::invalid_argument(std::string("unknown storage type ") + type);
  }
}

}  // namespace

// Sets one bit for each attribute given, by its position in the class's list. Values do not matter
// here, only keys. An attribute the class does not list is refused, as it would have no position
// in the data.
std::pair<uint32_t, uint32_t> PresenceMasks(uint8_t objectClass, const Attributes &attributes) {
  std::pair<uint32_t, uint32_t> masks{0, 0};
  for (const auto &[code, value] : attributes) {
    const char type = StorageType(code);
    if (type == 'C' || type == 'F' || type == 'Q' || type == 'R') {
      throw std::invalid_argument(std::string("storage type ") + type + " is not supported");
    }
    const int p = Position(objectClass, code);
    if (p < 0) {
      throw std::invalid_argument("class " + std::to_string(objectClass) + " has no attribute " + std::to_string(code));
    }
    if (p < 32) {
      masks.first |= 1u << (31 - p);
    } else {
      masks.second |= 1u << (63 - p);
    }
  }
  return masks;
}

// Writes the values in the order of the class's list, not of the map's keys, with nothing between
// them to tell them apart. A reader can only find them through the masks, so these must be the
// ones stored in the layer record.
std::vector<uint8_t> EncodeAttributes(uint8_t objectClass, std::pair<uint32_t, uint32_t> masks,
                                      const Attributes &attributes) {
  std::vector<uint8_t> out;
  const U16 *list = sglS57ObjectClassTable[objectClass].usAttributeCode;
  for (int p = 0; p < CH2_ATTRIBUTE_POSITIONS; ++p) {
    if (!Present(masks, p) || list[p] == 0) continue;
    // The masks cover all features of the class in the layer. A bit set by another feature gets an
    // absent marker here, which keeps the following values in place.
    const auto it = attributes.find(list[p]);
    PutValue(out, StorageType(list[p]), it == attributes.end() ? Value::Absent() : it->second);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Coordinate runs.

namespace {

// -8 is left out because its nibble is 8, the value that marks the longer step forms.
bool InNibble(int v) { return v >= -7 && v <= 7; }
bool InByte(int v) { return v >= -128 && v <= 127; }
uint8_t Nibble(int v) { return static_cast<uint8_t>(v & 15); }

}  // namespace

// True when either difference needs more than a signed byte. EncodeStep then stores the target
// point instead of the difference.
bool IsAbsoluteStep(int dx, int dy) { return !InByte(dx) || !InByte(dy); }

// Picks the first form that holds the step, shortest first. (3, -2) becomes 3E, (20, -6) becomes
// 8A 14, (3, 40) becomes 38 28 and (20, -7) becomes 89 14 F9. The order of the tests keeps the
// two-byte forms from producing 0x88 or 0x89 as first byte, which introduce the longer ones.
std::vector<uint8_t> EncodeStep(int dx, int dy, GridPoint target) {
  // A step of (0, 0) would give the byte 0, which ends a run. It falls through to the next form
  // and is written as 80 00.
  if (InNibble(dx) && InNibble(dy) && (dx != 0 || dy != 0)) {
    return {static_cast<uint8_t>(Nibble(dx) << 4 | Nibble(dy))};
  }
  // 0x8L: dx in the next byte, dy in the low nibble (not 8 or 9).
  if (InByte(dx) && dy >= -6 && dy <= 7) return {static_cast<uint8_t>(0x80 | Nibble(dy)), static_cast<uint8_t>(dx)};
  // H8: dx in the high nibble (not 8), dy in the next byte.
  if (InNibble(dx) && InByte(dy)) return {static_cast<uint8_t>(Nibble(dx) << 4 | 8), static_cast<uint8_t>(dy)};
  if (!IsAbsoluteStep(dx, dy)) return {0x89, static_cast<uint8_t>(dx), static_cast<uint8_t>(dy)};
  // The step from (103, 98) to (240, 96) has dx = 137, too large for a signed byte, so the target
  // itself is stored: 88 F0 00 60 00.
  std::vector<uint8_t> out = {0x88};
  PutWord(out, target.x);
  PutWord(out, target.y);
  return out;
}

// Stores the first point as two words, each further point as a step from the one before, and a
// closing 0. A single point is allowed and gives 5 bytes.
std::vector<uint8_t> EncodeRun(const std::vector<GridPoint> &points) {
  if (points.empty()) throw std::invalid_argument("a run has a start point");
  std::vector<uint8_t> out;
  PutWord(out, points[0].x);
  PutWord(out, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) {
    const std::vector<uint8_t> step =
        EncodeStep(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y, points[i]);
    out.insert(out.end(), step.begin(), step.end());
  }
  // No step starts with 0, so the terminator is unambiguous at a step boundary. Inside a step a 0
  // can occur, as in 80 00, so the end must be found by decoding, not by searching for the byte.
  out.push_back(0);
  return out;
}

// ---------------------------------------------------------------------------
// Texts.

std::vector<uint8_t> Text8(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Each UTF-16 unit is written low byte first, so the byte length is twice the number of units.
std::vector<uint8_t> Text16(const std::u16string &s) {
  std::vector<uint8_t> out;
  for (char16_t unit : s) PutWord(out, static_cast<uint16_t>(unit));
  return out;
}

// ---------------------------------------------------------------------------
// Whole charts.

namespace {

constexpr size_t kEndRecordBytes = 7;  // header, 1-byte length, the link

void PutCount(std::vector<uint8_t> &out, uint64_t n, int bytes) {
  if (bytes == 1) {
    out.push_back(static_cast<uint8_t>(n));
  } else if (bytes == 2) {
    PutWord(out, static_cast<uint16_t>(n));
  } else {
    PutLong(out, static_cast<uint32_t>(n));
  }
}

// Tells whether n fits an unsigned field of that width: for one byte 255 passes and 256 does not.
bool Fits(uint64_t n, int bytes) { return bytes == 4 ? n <= 0xFFFFFFFFu : n < (uint64_t{1} << (8 * bytes)); }

// The chart's runs, laid out in one record per map: each run's pointer.
class RunStore {
 public:
  // The base must be the address at which the record's body will really start, as the pointers are
  // computed before the record is written.
  explicit RunStore(uint32_t bodyAddress) : m_base(bodyAddress) {}
  uint32_t Add(const Run &run) {
    const uint32_t address = m_base + static_cast<uint32_t>(m_bytes.size());
    // Bits 30 and 31 of a pointer carry the flags, so only addresses up to 0x3FFFFFFF can be
    // expressed.
    if (address > 0x3FFFFFFFu) throw std::invalid_argument("a run lies beyond the pointers' 30 bits");
    const std::vector<uint8_t> bytes = run.raw ? *run.raw : EncodeRun(run.points);
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    // A run at 0x1000 that is hidden and starts a new ring gets the pointer 0xC0001000.
    return address | (run.hidden ? 0x40000000u : 0) | (run.newRing ? 0x80000000u : 0);
  }
  const std::vector<uint8_t> &Bytes() const { return m_bytes; }

 private:
  uint32_t m_base;
  std::vector<uint8_t> m_bytes;
};

using Pointers = std::map<const Run *, uint32_t>;

// The body of a feature record whose counts take `bytes` bytes; false when a
// count does not fit them.
class FeatureBody {
 public:
  // Encodes the whole body at once. The pointers and masks are kept by reference and must outlive
  // the object.
  FeatureBody(const Feature &f, const Pointers &pointers, const std::map<uint8_t, std::pair<uint32_t, uint32_t>> &masks,
              int bytes)
      : m_pointers(pointers), m_masks(masks), m_bytes(bytes) {
    Build(f);
  }
  bool Ok() const { return m_ok; }
  const std::vector<uint8_t> &Bytes() const { return m_out; }

 private:
  void Count(uint64_t n) {
    // A count that does not fit only clears the flag and encoding goes on with a truncated one.
    // The caller has to test Ok() before using the bytes, and FeatureRecord then tries the next
    // width.
    if (!Fits(n, m_bytes)) m_ok = false;
    PutCount(m_out, n, m_bytes);
  }
  void Attributes(uint8_t objectClass, const chartgen::Attributes &a, const std::optional<std::vector<uint8_t>> &raw) {
    std::vector<uint8_t> data;
    // Raw attribute data is copied as given, without regard to the masks. AddMasks skips such data
    // as well, so masks to match it have to come from the layer's extraMasks.
    if (raw) {
      data = *raw;
    } else {
      const auto it = m_masks.find(objectClass);
      data = EncodeAttributes(objectClass, it == m_masks.end() ? std::pair<uint32_t, uint32_t>{0, 0} : it->second, a);
    }
    Count(data.size());
    m_out.insert(m_out.end(), data.begin(), data.end());
  }
  void Runs(const std::vector<Run> &runs) {
    Count(runs.size());
    // at() throws std::out_of_range for a run that was not stored first. The key is the run's
    // address, so the feature must be the same object that EachRun visited, not a copy.
    for (const Run &r : runs) PutLong(m_out, m_pointers.at(&r));
  }
  void Grid(const GridBox &b) {
    for (uint16_t v : {b.x1, b.y1, b.x2, b.y2}) PutWord(m_out, v);
  }
  void Metres(const MetreBox &b) {
    PutLong(m_out, static_cast<uint32_t>(b.x));
    PutLong(m_out, static_cast<uint32_t>(b.y));
    PutWord(m_out, b.dx);
    PutWord(m_out, b.dy);
  }
  void Build(const Feature &f) {
    std::vector<uint8_t> &o = m_out;
    // The record type decides which fields exist and whether they belong to the record or to each
    // element. A type added here whose elements carry attributes must also be added to
    // elementsCarry in AddMasks, or those attributes will be missing from the masks.
    switch (f.type) {
      case 24:
      case 32:
        Grid(f.grid);
        o.push_back(f.objectClass);
        o.push_back(f.zoom);
        Attributes(f.objectClass, f.attributes, f.rawAttributes);
        Runs(f.runs);
        return;
      case 25:
      case 26:
      case 33:
      case 34:
        Grid(f.grid);
        o.push_back(f.objectClass);
        // Types 26 and 34 have one zoom byte for the record, types 25 and 33 one for each element.
        // Types 25 and 26 also give each element a second run list.
        if (f.type == 26 || f.type == 34) o.push_back(f.zoom);
        for (const Element &e : f.elements) {
          if (f.type == 25 || f.type == 33) o.push_back(e.zoom);
          Attributes(f.objectClass, e.attributes, e.rawAttributes);
          Runs(e.runs);
          if (f.type == 25 || f.type == 26) Runs(e.secondRuns);
        }
        return;
      case 40:
      case 44:
        o.push_back(f.objectClass);
        o.push_back(f.zoom);
        Attributes(f.objectClass, f.attributes, f.rawAttributes);
        if (f.type == 44) PutWord(o, f.valueWord);
        PutLong(o, static_cast<uint32_t>(f.x));
        PutLong(o, static_cast<uint32_t>(f.y));
        return;
      case 41:
      case 42:
      case 45:
        Metres(f.metres);
        if (f.type != 41) o.push_back(f.objectClass);
        o.push_back(f.zoom);
        if (f.type == 45) Attributes(f.objectClass, f.attributes, f.rawAttributes);
        for (const Element &e : f.elements) {
          if (f.type == 41) o.push_back(e.objectClass);
          // Type 41 names an object class for each element, so its attributes follow that class's
          // list. Type 42 uses the record's class for all its elements, and type 45 has its
          // attributes once, ahead of the elements.
          if (f.type != 45) Attributes(f.type == 41 ? e.objectClass : f.objectClass, e.attributes, e.rawAttributes);
          if (f.type == 45) PutWord(o, e.valueWord);
          PutWord(o, e.dx);
          PutWord(o, e.dy);
        }
        return;
      case 54:
        o.push_back(f.objectClass);
        Attributes(f.objectClass, f.attributes, f.rawAttributes);
        for (const auto &[b, l] : f.relations) {
          o.push_back(b);
          PutLong(o, l);
        }
        return;
      default:
        throw std::invalid_argument("feature record type " + std::to_string(f.type) + " is not one the writer knows");
    }
  }

  const Pointers &m_pointers;
  const std::map<uint8_t, std::pair<uint32_t, uint32_t>> &m_masks;
  int m_bytes;
  bool m_ok = true;
  std::vector<uint8_t> m_out;
};

Record FeatureRecord(const Feature &f, const Pointers &pointers,
                     const std::map<uint8_t, std::pair<uint32_t, uint32_t>> &masks) {
  Record r;
  r.type = f.type;
  r.valid = f.valid;
  r.typeBits = f.group ? 0x40 : 0;
  // All counts in a body share the width of the record's length field, so the body is rebuilt for
  // each candidate. The first width that holds every count and the body itself wins. 300 runs fail
  // with 1-byte counts and are encoded again with 2. A width fixed by the feature is the only one
  // tried.
  for (int bytes : {1, 2, 4}) {
    if (f.lengthBytes != 0 && f.lengthBytes != bytes) continue;
    FeatureBody body(f, pointers, masks, bytes);
    if (body.Ok() && Fits(body.Bytes().size(), bytes)) {
      r.body = body.Bytes();
      r.lengthBytes = bytes;
      return r;
    }
  }
  throw std::invalid_argument("a feature record does not fit its length field");
}

// Every run of a feature, and the classes and attributes whose masks the
// layer carries.
template <typename FN>
void EachRun(const Feature &f, FN &&fn) {
  // The callback must receive references to the runs in the chart itself, since their addresses
  // become the keys under which the pointers are stored.
  for (const Run &r : f.runs) fn(r);
  for (const Element &e : f.elements) {
    for (const Run &r : e.runs) fn(r);
    for (const Run &r : e.secondRuns) fn(r);
  }
}

void AddMasks(const Feature &f, std::map<uint8_t, std::pair<uint32_t, uint32_t>> &masks) {
  const auto add = [&](uint8_t objectClass, const Attributes &a, bool raw) {
    if (raw) return;
    const std::pair<uint32_t, uint32_t> m = PresenceMasks(objectClass, a);
    // Masks are merged by OR for each class, so one entry serves all features of that class in the
    // layer.
    masks[objectClass].first |= m.first;
    masks[objectClass].second |= m.second;
  };
  const bool elementsCarry =
      f.type == 25 || f.type == 26 || f.type == 33 || f.type == 34 || f.type == 41 || f.type == 42;
  if (!elementsCarry) add(f.objectClass, f.attributes, f.rawAttributes.has_value());
  if (elementsCarry) {
    for (const Element &e : f.elements) {
      add(f.type == 41 ? e.objectClass : f.objectClass, e.attributes, e.rawAttributes.has_value());
    }
  }
}

Record EndRecord(uint32_t address) {
  Record end;
  end.type = kLink;
  // Fixed at one byte so that the record is exactly kEndRecordBytes long: 2 for the header, 1 for
  // the length, 4 for the link.
  end.lengthBytes = 1;
  // The marker links to the address right behind itself: one at 500 holds 507. The address passed
  // in must therefore be the writer's size at the moment the record is added.
  PutLong(end.body, address + static_cast<uint32_t>(kEndRecordBytes));
  return end;
}

// Adds the items of a sequence (add gives a box's skip field, else 0), then
// its end marker; a box's skip address is the item `skipOf` items after it,
// or the end marker.
template <typename ITEM, typename ADD, typename SKIP>
std::vector<uint32_t> AddSequence(CellWriter &w, const std::vector<ITEM> &items, ADD &&add, SKIP &&skipOf) {
  std::vector<uint32_t> addresses;
  std::vector<std::pair<uint32_t, size_t>> skips;
  for (size_t i = 0; i < items.size(); ++i) {
    addresses.push_back(w.Size());
    const uint32_t field = add(items[i]);
    // A skip of 0 leads to the next item and a skip of 1 passes over one. A returned field of 0
    // can mean "no box" because address 0 belongs to the signature.
    if (field != 0) skips.push_back({field, i + 1 + skipOf(items[i])});
  }
  // The end marker's address is added to the list as the target for boxes that skip to or beyond
  // the end, and is removed again before returning. In a list of a box with skip 1 and one
  // feature, the box's target is index 2, the marker.
  addresses.push_back(w.Size());
  w.Add(EndRecord(w.Size()));
  // Patched after the whole sequence is written, because the targets lie behind the boxes that
  // refer to them.
  for (const auto &[field, target] : skips) w.PatchLong(field, addresses[std::min(target, items.size())]);
  addresses.pop_back();
  return addresses;
}

// A bounding-box record: four values, then the skip address (patched later);
// the address of its skip field.
uint32_t AddBox(CellWriter &w, bool words, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t typeBits) {
  Record r;
  r.type = kBoundingBox;
  r.typeBits = typeBits;
  for (int32_t v : {x1, y1, x2, y2}) {
    if (words) {
      PutWord(r.body, static_cast<uint16_t>(v));
    } else {
      PutLong(r.body, static_cast<uint32_t>(v));
    }
  }
  PutLong(r.body, 0);
  r.lengthBytes = 1;
  const uint32_t address = w.Add(r);
  // The skip address is the last four bytes of the body: offset 8 in the word form, 16 in the long
  // form.
  return BodyAddress(w.Bytes(), address) + static_cast<uint32_t>(r.body.size()) - 4;
}

}  // namespace

std::vector<uint8_t> BuildChart(const Chart &chart, ChartLayout *layout) {
  ChartLayout local;
  ChartLayout &out = layout != nullptr ? *layout : local;
  // A layout passed in by the caller is cleared first, so nothing from an earlier chart remains.
  // It may be null when the addresses are not wanted.
  out = {};
  CellWriter w;
  uint32_t languageBody = 0;
  if (!chart.languages.empty()) {
    Record directory;
    directory.type = kLanguageDirectory;
    for (const Language &l : chart.languages) {
      if (l.code.size() != 2) throw std::invalid_argument("a language code has two letters");
      directory.body.push_back(static_cast<uint8_t>(l.code[0]));
      directory.body.push_back(static_cast<uint8_t>(l.code[1]));
      directory.body.push_back(l.unicode ? 1 : 0);
      // A placeholder for the address of the language's first text record. An entry takes 7 bytes:
      // two letters, the Unicode flag and this address.
      PutLong(directory.body, 0);
    }
    const uint32_t address = w.Add(directory);
    out.languageDirectory.push_back(address);
    languageBody = BodyAddress(w.Bytes(), address);
  }
  uint32_t portTableEntries = 0;  // the port directory's entries of the port tables
  if (chart.portDirectory || !chart.portTables.empty()) {
    Record ports;
    ports.type = kPortDirectory;
    if (chart.portDirectory) {
      for (uint32_t a : *chart.portDirectory) PutLong(ports.body, a);
    }
    const uint32_t given = static_cast<uint32_t>(ports.body.size());
    // Each port table gets a zero entry behind the addresses given by the caller. With two given
    // addresses the first such entry is 8 bytes into the body.
    for (size_t i = 0; i < chart.portTables.size(); ++i) PutLong(ports.body, 0);
    portTableEntries = BodyAddress(w.Bytes(), w.Add(ports)) + given;
  }
  Record directory;
  directory.type = kMapDirectory;
  for (const Map &m : chart.maps) {
    Record header;
    header.type = kMapHeader;
    header.body = MapHeaderBody(m.header);
    const uint32_t address = w.Add(header);
    out.mapHeaders.push_back(address);
    PutLong(directory.body, address);
  }
  w.Add(directory);

  for (const Map &m : chart.maps) {
    // The runs first, so that the features know their pointers.
    Record runData;
    runData.type = kRunData;
    runData.lengthBytes = 4;
    // The 6 is the 2-byte header plus the 4-byte length of the run record. The width is fixed
    // above because the pointers must be known before the body's size is, and nothing may be added
    // to the cell until the record is written.
    RunStore store(w.Size() + 6);
    Pointers pointers;
    for (const LayerItem &item : m.layers) {
      if (const Layer *layer = std::get_if<Layer>(&item)) {
        for (const FeatureItem &fi : layer->features) {
          if (const Feature *f = std::get_if<Feature>(&fi))
            EachRun(*f, [&](const Run &r) { pointers[&r] = store.Add(r); });
        }
      }
    }
    runData.body = store.Bytes();
    w.Add(runData);

    // Each layer's masks: every class and attribute its features carry.
    std::vector<std::map<uint8_t, std::pair<uint32_t, uint32_t>>> masks;
    for (const LayerItem &item : m.layers) {
      // Boxes and ready-made records get an empty entry too, so that masks and layers share their
      // indexes.
      masks.emplace_back();
      if (const Layer *layer = std::get_if<Layer>(&item)) {
        // Bits set here that no feature uses make the encoder write absent markers for them.
        masks.back() = layer->extraMasks;
        for (const FeatureItem &fi : layer->features) {
          if (const Feature *f = std::get_if<Feature>(&fi)) AddMasks(*f, masks.back());
        }
      }
    }

    std::vector<uint32_t> firstFeature(m.layers.size(), 0);
    std::vector<uint32_t> features;
    for (size_t li = 0; li < m.layers.size(); ++li) {
      const Layer *layer = std::get_if<Layer>(&m.layers[li]);
      if (layer == nullptr) continue;
      // Taken before anything is added. A layer without features then points to the end marker of
      // its empty sequence.
      firstFeature[li] = w.Size();
      const std::vector<uint32_t> addresses = AddSequence(
          w, layer->features,
          [&](const FeatureItem &fi) -> uint32_t {
            if (const Feature *f = std::get_if<Feature>(&fi)) {
              w.Add(FeatureRecord(*f, pointers, masks[li]));
              return 0;
            }
            if (const FeatureBox *b = std::get_if<FeatureBox>(&fi)) {
              // Type bit 1 marks the metre form with its 32-bit corners. Without it the corners
              // are words in grid units.
              return AddBox(w, !b->metreForm, b->x1, b->y1, b->x2, b->y2, b->metreForm ? 1 : 0);
            }
            w.Add(std::get<Record>(fi));
            return 0;
          },
          [](const FeatureItem &fi) -> size_t {
            const FeatureBox *b = std::get_if<FeatureBox>(&fi);
            return b != nullptr ? b->skip : 0;
          });
      // The addresses of boxes and ready-made records are included, in the order written, across
      // all layers of the map.
      features.insert(features.end(), addresses.begin(), addresses.end());
    }
    out.featureRecords.push_back(features);

    const uint32_t firstLayer = w.Size();
    size_t li = 0;
    AddSequence(
        w, m.layers,
        [&](const LayerItem &item) -> uint32_t {
          // Counts along with AddSequence, which calls this once for each item in order, so that
          // it matches the indexes of firstFeature and masks.
          const size_t at = li++;
          if (const Layer *layer = std::get_if<Layer>(&item)) {
            Record r;
            r.type = layer->recordType;
            r.typeBits = layer->unitBits & 7;
            r.body.push_back(layer->code);
            PutWord(r.body, layer->description);
            PutLong(r.body, firstFeature[at]);
            PutLong(r.body, layer->spatialOrCategory);
            PutLong(r.body, static_cast<uint32_t>(layer->lower));
            PutLong(r.body, static_cast<uint32_t>(layer->upper));
            // The fixed part of the layer record is 19 bytes. Each class adds 9: its code and the
            // two masks with which EncodeAttributes wrote its features.
            for (const auto &[objectClass, mask] : masks[at]) {
              r.body.push_back(objectClass);
              PutLong(r.body, mask.first);
              PutLong(r.body, mask.second);
            }
            w.Add(r);
            return 0;
          }
          if (const LayerBox *b = std::get_if<LayerBox>(&item)) return AddBox(w, false, b->x1, b->y1, b->x2, b->y2, 0);
          w.Add(std::get<Record>(item));
          return 0;
        },
        [](const LayerItem &item) -> size_t {
          const LayerBox *b = std::get_if<LayerBox>(&item);
          return b != nullptr ? b->skip : 0;
        });
    // The map header's last field is the address of its first layer record.
    const uint32_t header = out.mapHeaders[static_cast<size_t>(&m - chart.maps.data())];
    // Offset 48 is firstLayerAddress in MapHeaderBody. Whatever the caller put there is replaced,
    // even for a map without layers, which gets the address of the end marker.
    w.PatchLong(BodyAddress(w.Bytes(), header) + 48, firstLayer);
  }

  for (size_t i = 0; i < chart.languages.size(); ++i) {
    const Language &l = chart.languages[i];
    // Done before any text is written, so Size() is the address of the first text record, or of
    // the end marker if the language has none. The address field of the second language lies at 7
    // + 3 = 10.
    w.PatchLong(languageBody + static_cast<uint32_t>(7 * i + 3), w.Size());
    std::vector<uint32_t> records;
    for (const TextRecord &t : l.records) {
      Record r;
      r.type = kTextResources;
      PutWord(r.body, t.minId);
      PutWord(r.body, t.maxId);
      for (const auto &[id, text] : t.entries) {
        // The length of a text is stored in a word, counted in bytes rather than characters.
        if (text.size() > 0xFFFF) throw std::invalid_argument("a text is at most 65,535 bytes");
        PutWord(r.body, id);
        PutWord(r.body, static_cast<uint16_t>(text.size()));
        r.body.insert(r.body.end(), text.begin(), text.end());
      }
      records.push_back(w.Add(r));
    }
    w.Add(EndRecord(w.Size()));
    out.textRecords.push_back(records);
  }
  for (size_t i = 0; i < chart.portTables.size(); ++i) {
    Record r;
    r.type = kPortTable;
    r.lengthBytes = 4;
    r.body = chart.portTables[i];
    // The directory entry holds the address of the table's body, behind header and length, unlike
    // the map directory, which lists record addresses.
    w.PatchLong(portTableEntries + static_cast<uint32_t>(4 * i), BodyAddress(w.Bytes(), w.Add(r)));
  }
  w.AddLink(kChainEnd);
  return w.Bytes();
}

// Gives each of the record types 24, 25, 33, 40, 41, 42, 44, 45 and 54 at least one feature, along
// with boxes at layer and feature level, two languages and a port directory.
Chart SampleChart() {
  const auto a = [](const char *acronym) { return AttributeCode(acronym); };
  const auto square = [](uint16_t x, uint16_t y, uint16_t side) {
    return std::vector<GridPoint>{{x, y},
                                  {static_cast<uint16_t>(x + side), y},
                                  {static_cast<uint16_t>(x + side), static_cast<uint16_t>(y + side)},
                                  {x, static_cast<uint16_t>(y + side)},
                                  {x, y}};
  };
  Map map;
  map.header = FixtureMap();

  Layer depth;  // depth areas 0-10 m with a hole, in metres
  depth.code = 38;
  depth.lower = 0;
  depth.upper = 100;
  Feature area;
  area.type = 24;
  area.objectClass = ClassCode("DEPARE");
  area.grid = {1000, 1000, 9000, 9000};
  area.attributes = {{a("DRVAL1"), Value::Number(0)}, {a("DRVAL2"), Value::Number(100)}};
  area.runs = {{square(1000, 1000, 8000), false, true}, {square(4000, 4000, 500), false, true}};
  depth.features.push_back(area);

  Layer contours;  // depth contours as elements of one record, behind a grid box
  contours.code = 37;
  Feature lines;
  lines.type = 33;
  lines.objectClass = ClassCode("DEPCNT");
  lines.grid = {0, 0, 20000, 20000};
  for (uint32_t valdco : {20, 50}) {
    Element e;
    e.zoom = 0x2F;
    e.attributes = {{a("VALDCO"), Value::Number(valdco)}};
    // The first step, (3, -2), fits one byte. The other three have a difference beyond a signed
    // byte and are written as absolute points, so this run covers both the shortest and the
    // longest form.
    e.runs = {{{{100, 100}, {103, 98}, {240, 96}, {19000, 96}, {19000, 19000}}, false, true}};
    lines.elements.push_back(e);
  }
  // The skip of 1 passes over the one feature behind the box, so the address patched in is that of
  // the end marker.
  contours.features.push_back(FeatureBox{false, 0, 0, 20000, 20000, 1});
  contours.features.push_back(lines);

  Layer land;  // a land area of elements with a second run list
  land.code = 62;
  Feature landArea;
  landArea.type = 25;
  landArea.objectClass = ClassCode("LNDARE");
  landArea.grid = {20000, 20000, 30000, 30000};
  Element island;
  island.zoom = 0x0F;
  island.runs = {{square(20000, 20000, 10000), false, true}};
  // With both flags set, the pointer to this run has its two top bits on.
  island.secondRuns = {{{{20000, 20000}, {30000, 20000}}, true, true}};
  landArea.elements.push_back(island);
  land.features.push_back(landArea);

  Layer soundings;  // spot soundings with value words, behind a metre box
  soundings.code = 140;
  Feature spots;
  spots.type = 45;
  spots.objectClass = ClassCode("SOUNDG");
  spots.metres = {-130000, 6520000, 20000, 20000};
  spots.attributes = {{a("QUASOU"), Value::Bytes({1})}};
  for (uint16_t i = 0; i < 4; ++i) {
    Element e;
    // The four values are 50, 60, 70 and 80, that is 5.0 to 8.0 m.
    e.valueWord = static_cast<uint16_t>(0x0000 | (50 + 10 * i));  // 5.0 m and deeper, in tenths
    e.dx = static_cast<uint16_t>(1000 + 4000 * i);
    e.dy = static_cast<uint16_t>(2000 + 3000 * i);
    spots.elements.push_back(e);
  }
  soundings.features.push_back(FeatureBox{true, -131000, 6519000, -100000, 6550000, 1});
  soundings.features.push_back(spots);

  Layer navaids;  // a lateral buoy with its light (a group), a wreck and a named annotation
  navaids.code = 88;
  Feature buoy;
  buoy.type = 40;
  buoy.group = true;
  buoy.objectClass = ClassCode("BOYLAT");
  buoy.x = -117000;
  buoy.y = 6532000;
  buoy.attributes = {{a("BOYSHP"), Value::Number(2)},
                     {a("CATLAM"), Value::Number(1)},
                     {a("COLOUR"), Value::Bytes({3})},
                     {a("OBJNAM"), Value::Number(10)}};
  // Copied for its position, so that buoy and light stand at the same point. Whatever must differ
  // is set again below, the group flag included.
  Feature light = buoy;
  light.group = false;
  light.objectClass = ClassCode("LIGHTS");
  light.attributes = {{a("COLOUR"), Value::Bytes({3})},
                      {a("LITCHR"), Value::Number(2)},
                      {a("SIGPER"), Value::Number(400)},  // 4 s
                      {a("VALNMR"), Value::Number(30)},   // 3 miles
                      {a("HEIGHT"), Value::Unknown()}};
  navaids.features.push_back(buoy);
  navaids.features.push_back(light);

  Layer wrecks;
  wrecks.code = 176;
  Feature wreck;
  wreck.type = 44;
  wreck.objectClass = ClassCode("WRECKS");
  wreck.valueWord = 0x4000 | 12;  // 12 m
  wreck.x = -110000;
  wreck.y = 6540000;
  wreck.attributes = {{a("CATWRK"), Value::Number(2)}, {a("VALSOU"), Value::Number(1200)}};
  wrecks.features.push_back(wreck);

  Layer annotations;
  annotations.code = 16;
  annotations.spatialOrCategory = 208;
  Feature names;
  names.type = 42;
  names.objectClass = ClassCode("annota");
  names.zoom = 0x35;
  names.metres = {-125000, 6525000, 100, 100};
  Element name;
  name.attributes = {{a("OBJNAM"), Value::Number(9)},
                     {a("dspcnt"), Value::Display({{0x12, 0x0234, 5, -5}, {0, 0, 0, 0, true}, {0, 0, 0, 0, true}})}};
  name.dx = 50;
  name.dy = 50;
  names.elements.push_back(name);
  annotations.features.push_back(names);

  Layer marks;  // mooring facilities of two classes in one record, and a relation
  marks.code = 104;
  Feature moorings;
  moorings.type = 41;
  moorings.zoom = 0x0F;
  moorings.metres = {-120000, 6530000, 3000, 3000};
  for (const char *cls : {"MORFAC", "PONTON"}) {
    Element e;
    e.objectClass = ClassCode(cls);
    e.attributes = {{a("OBJNAM"), Value::Number(11)}};
    e.dx = cls[0] == 'M' ? 100 : 2500;
    e.dy = 200;
    moorings.elements.push_back(e);
  }
  Feature relation;
  relation.type = 54;
  relation.objectClass = ClassCode("C_AGGR");
  relation.relations = {{1, 0x1234}, {2, 0x5678}};
  marks.features.push_back(moorings);
  marks.features.push_back(relation);

  // The box has a skip of 0, so its address leads to the depth layer right behind it. Its corners
  // are those of FixtureMap.
  map.layers = {LayerBox{-142000, 6507000, -92000, 6557000, 0},
                depth,
                contours,
                land,
                soundings,
                navaids,
                wrecks,
                annotations,
                marks};

  Chart chart;
  chart.maps.push_back(map);
  Language english{"EN", false, {}};
  // The ids are the numbers that the OBJNAM attributes above carry. German has only 9 and 10, so
  // id 11 exists in English alone.
  english.records.push_back({9, 11, {{9, Text8("Fixture Bay")}, {10, Text8("Red One")}, {11, Text8("Pier")}}});
  Language german{"DE", true, {}};
  german.records.push_back({9, 10, {{9, Text16(u"Testbucht")}, {10, Text16(u"Rote Eins")}}});
  chart.languages = {english, german};
  // Two literal addresses and no port tables, so the directory is written as given and nothing in
  // it is patched.
  chart.portDirectory = std::vector<uint32_t>{0x100, 0x200};
  return chart;
}

}  // namespace chartgen

namespace chartgen {

namespace {

Record PhotoRecord(const Photo &p) {
  MapHeader m;
  m.left = p.left;
  m.bottom = p.bottom;
  m.right = p.right;
  m.top = p.top;
  m.resolutionX = p.resolutionX;
  m.resolutionY = p.resolutionY;
  m.rangeUpper = p.rangeUpper;
  m.rangeLower = p.rangeLower;
  Record r;
  r.type = 17;
  r.body = MapHeaderBody(m);
  r.body.push_back(p.blocks);
  // Each block is 16 bytes of filler: with blocks = 2, 32 bytes stand between the count and the
  // path length.
  r.body.insert(r.body.end(), static_cast<size_t>(p.blocks) * 16, 0xA5);
  // The length is a single byte, so a path may have at most 255 bytes.
  r.body.push_back(static_cast<uint8_t>(p.path.size()));
  r.body.insert(r.body.end(), p.path.begin(), p.path.end());
  return r;
}

}  // namespace

std::vector<uint8_t> BuildPhotoIndex(const std::vector<Photo> &loose, const std::vector<PhotoGroup> &groups) {
  CellWriter w;
  // Offset 4 is the body of the signature record that the constructor wrote with a 2-byte length.
  // The chart signature is replaced there before anything else is added.
  w.PatchLong(4, kPhotoSignature);
  Record header;
  header.type = 16;
  header.body.assign(130, 0);
  w.Add(header);
  Record first;
  first.type = 4;
  PutLong(first.body, 0);
  const uint32_t firstAt = w.Add(first);
  // Makes the record point to the address right behind itself, where the loose photos start, or
  // the first group if there are none.
  w.PatchLong(BodyAddress(w.Bytes(), firstAt), w.Size());
  for (const Photo &p : loose) w.Add(PhotoRecord(p));
  for (const PhotoGroup &g : groups) {
    Record box;
    box.type = 19;
    for (int32_t v : {g.x1, g.y1, g.x2, g.y2}) PutLong(box.body, static_cast<uint32_t>(v));
    PutLong(box.body, 0);
    const uint32_t boxAt = w.Add(box);
    for (const Photo &p : g.photos) w.Add(PhotoRecord(p));
    // The field after the four corners gets the address behind the group's last photo, so a reader
    // can pass over the whole group. For an empty group that is the address right behind the box.
    w.PatchLong(BodyAddress(w.Bytes(), boxAt) + 16, w.Size());
  }
  w.AddLink(kChainEnd);
  return w.Bytes();
}

}  // namespace chartgen
