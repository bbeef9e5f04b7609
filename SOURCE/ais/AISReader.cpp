// The message factory and the payload bit readers.
#include "AISReader.h"

#include <new>

#include "LSVC/l_utils.h"
#include "runtime/h_memory.h"

AISMessage::~AISMessage() = default;
AISClassAPositionReport::~AISClassAPositionReport() = default;
AISClassAExtendedPositionReport::~AISClassAExtendedPositionReport() = default;
AISAircraftPositionReport::~AISAircraftPositionReport() = default;
AISClassBPositionReport::~AISClassBPositionReport() = default;
AISClassBExtendedPositionReport::~AISClassBExtendedPositionReport() = default;

namespace {

// Bits each type needs: up to the end of the last field its conversion uses.
// A text at the very end may be shorter than its room (it is read as far as
// it goes); the fields kept only in the object are read when present.
constexpr U32 BITS_CLASS_A = 143;
constexpr U32 BITS_STATIC_VOYAGE = 302;
constexpr U32 BITS_AIRCRAFT = 134;
constexpr U32 BITS_CLASS_B = 139;
constexpr U32 BITS_CLASS_B_EXTENDED = 301;
constexpr U32 BITS_STATIC_HEAD = 40;
constexpr U32 BITS_STATIC_B = 162;

// A field kept only in the object: 0 when it lies beyond the payload.
U32 u32Kept(const AisPayload &p, U32 start, U32 width) {
  return start + width <= p.u32Bits() ? p.u32Field(start, width) : 0;
}

// Six-bit values of the armour's characters ('0' to 'W' and '`' to 'w'), -1 for the others.
struct SixBitTable {
  signed char v[256];
  constexpr SixBitTable() : v() {
    for (int c = 0; c < 256; ++c) {
      v[c] = -1;
      if (c >= '0' && c <= 'W') v[c] = static_cast<signed char>(c - 48);
      if (c >= '`' && c <= 'w') v[c] = static_cast<signed char>(c - 56);
    }
  }
  int operator[](unsigned char c) const { return v[c]; }
};
constexpr SixBitTable kSixBit;

// The message object in a block of the program allocator, read from the payload.
template <class T>
T *pMake(const AisPayload &p, void (*read)(const AisPayload &, T &)) {
  void *block = H_MEMORY_pvMalloc(sizeof(T));
  T *m = new (block) T();
  read(p, *m);
  return m;
}

}  // namespace

int AISReader::_8Bit_2_6Bit(char c) { return kSixBit[static_cast<unsigned char>(c)]; }

char AISReader::_6Bit_2_8Bit(char value) {
  const int v = value & 0x3F;
  return static_cast<char>(v < 40 ? v + 48 : v + 56);
}

bool AisPayload::bOpen(const char *pcText, int nFillBits, AisPayload &payload) {
  payload = AisPayload();
  if (pcText == nullptr || nFillBits < 0 || nFillBits > 5) return false;
  U32 n = 0;
  for (; pcText[n] != 0; ++n) {
    if (AISReader::_8Bit_2_6Bit(pcText[n]) < 0) return false;
  }
  if (n * 6 < static_cast<U32>(nFillBits)) return false;
  payload.m_pcText = pcText;
  payload.m_u32Bits = n * 6 - static_cast<U32>(nFillBits);
  return true;
}

U32 AisPayload::u32Field(U32 start, U32 width) const {
  const U32 first = start / 6;
  const U32 last = (start + width - 1) / 6;
  U64 v = 0;
  for (U32 i = first; i <= last; ++i) v = (v << 6) | static_cast<U64>(AISReader::_8Bit_2_6Bit(m_pcText[i]));
  const U32 shift = (last - first + 1) * 6 - (start % 6) - width;
  return static_cast<U32>((v >> shift) & ((U64{1} << width) - 1));
}

S32 AisPayload::s32Field(U32 start, U32 width) const {
  const U32 v = u32Field(start, width);
  const U32 sign = U32{1} << (width - 1);
  return static_cast<S32>(static_cast<S64>(v ^ sign) - static_cast<S64>(sign));
}

U32 AisPayload::u32Text(U32 start, U32 maxChars, char *out) const {
  U32 n = 0;
  for (; n < maxChars && start + 6 * (n + 1) <= m_u32Bits; ++n) {
    const U32 v = u32Field(start + 6 * n, 6);
    if (v == 0) break;
    out[n] = static_cast<char>(v < 32 ? v + 64 : v);
  }
  out[n] = 0;
  return n;
}

void AISReader::ReadClassAPositionReport(const AisPayload &p, AISClassAPositionReport &m) {
  m.repeatIndicator = p.u32Field(6, 2);
  m.MMSI = p.u32Field(8, 30);
  m.navigationStatus = p.u32Field(38, 4);
  m.rateOfTurn = p.s32Field(42, 8);
  m.sog = p.u32Field(50, 10);
  m.positionAccuracy = p.u32Field(60, 1);
  m.longitude = p.s32Field(61, 28);
  m.latitude = p.s32Field(89, 27);
  m.cog = p.u32Field(116, 12);
  m.trueHeading = p.u32Field(128, 9);
  m.timeStamp = p.u32Field(137, 6);
  m.regionalApplication = u32Kept(p, 143, 4);
  m.spare = u32Kept(p, 147, 1);
  m.raimFlag = u32Kept(p, 148, 1);
  m.communicationState = u32Kept(p, 152, 16);
}

void AISReader::ReadClassAExtendedPositionReport(const AisPayload &p, AISClassAExtendedPositionReport &m) {
  m.repeatIndicator = p.u32Field(6, 2);
  m.MMSI = p.u32Field(8, 30);
  m.aisVersion = p.u32Field(38, 2);
  m.imoNumber = p.u32Field(40, 30);
  p.u32Text(70, 7, m.callSign);
  p.u32Text(112, 20, m.name);
  m.shipType = p.u32Field(232, 8);
  m.dimensions = p.u32Field(240, 30);
  m.positionDeviceType = p.u32Field(270, 4);
  m.eta = p.u32Field(274, 20);
  m.draught = p.u32Field(294, 8);
  p.u32Text(302, 20, m.destination);
  m.dte = u32Kept(p, 422, 1);
  m.spare = u32Kept(p, 423, 1);
}

void AISReader::ReadAircraftPositionReport(const AisPayload &p, AISAircraftPositionReport &m) {
  m.repeatIndicator = p.u32Field(6, 2);
  m.MMSI = p.u32Field(8, 30);
  m.altitude = static_cast<S32>(p.u32Field(38, 12));
  m.sog = p.u32Field(50, 10);
  m.positionAccuracy = p.u32Field(60, 1);
  m.longitude = p.s32Field(61, 28);
  m.latitude = p.s32Field(89, 27);
  m.cog = p.u32Field(116, 12);
  m.timeStamp = p.u32Field(128, 6);
  m.regionalApplication = u32Kept(p, 134, 8);
  m.dte = u32Kept(p, 142, 1);
  m.spare = u32Kept(p, 143, 3);
  m.assignedFlag = u32Kept(p, 146, 1);
  m.communicationState = u32Kept(p, 148, 20);
}

namespace {

// Bits 6 to 138, the same in class B position and extended reports.
template <class M>
void vReadClassBPosition(const AisPayload &p, M &m) {
  m.repeatIndicator = p.u32Field(6, 2);
  m.MMSI = p.u32Field(8, 30);
  m.regionalApplication8 = p.u32Field(38, 8);
  m.sog = p.u32Field(46, 10);
  m.positionAccuracy = p.u32Field(56, 1);
  m.longitude = p.s32Field(57, 28);
  m.latitude = p.s32Field(85, 27);
  m.cog = p.u32Field(112, 12);
  m.trueHeading = p.u32Field(124, 9);
  m.timeStamp = p.u32Field(133, 6);
}

}  // namespace

void AISReader::ReadClassBPositionReport(const AisPayload &p, AISClassBPositionReport &m) {
  vReadClassBPosition(p, m);
  m.regionalApplication4 = u32Kept(p, 139, 2);
  m.spare = u32Kept(p, 141, 6);
  m.raimFlag = u32Kept(p, 147, 1);
  m.communicationStateSelector = u32Kept(p, 148, 1);
  m.communicationState = u32Kept(p, 149, 19);
}

void AISReader::ReadClassBExtendedPositionReport(const AisPayload &p, AISClassBExtendedPositionReport &m) {
  vReadClassBPosition(p, m);
  m.regionalApplication4 = p.u32Field(139, 4);
  p.u32Text(143, 20, m.name);
  m.shipType = p.u32Field(263, 8);
  m.dimensions = p.u32Field(271, 30);
  m.positionDeviceType = u32Kept(p, 301, 4);
  m.raimFlag = u32Kept(p, 305, 1);
  m.dte = u32Kept(p, 306, 1);
  m.spare = u32Kept(p, 307, 5);
}

void AISReader::ReadClassBStaticDataReport(const AisPayload &p, AISClassBExtendedPositionReport &m) {
  m.repeatIndicator = p.u32Field(6, 2);
  m.MMSI = p.u32Field(8, 30);
  m.partNumber = p.u32Field(38, 2);
  if (m.partNumber == 0) {
    p.u32Text(40, 20, m.name);
  } else if (m.partNumber == 1) {
    m.shipType = p.u32Field(40, 8);
    p.u32Text(90, 7, m.callSign);
    m.dimensions = p.u32Field(132, 30);
  }
}

AISMessage *AISReader::ReadAISBlob(const char *payload, int fillBits, bool *pbRefused) {
  if (pbRefused != nullptr) *pbRefused = false;
  AisPayload p;
  if (!AisPayload::bOpen(payload, fillBits, p) || p.u32Bits() < 6) {
    log_me("AIS: payload refused (not armoured text, or fill bits beyond it)");
    if (pbRefused != nullptr) *pbRefused = true;
    return nullptr;
  }
  const U32 type = p.u32Field(0, 6);
  U32 need = 0;
  switch (type) {
    case 1:
    case 2:
    case 3:
      need = BITS_CLASS_A;
      break;
    case 5:
      need = BITS_STATIC_VOYAGE;
      break;
    case 9:
      need = BITS_AIRCRAFT;
      break;
    case 18:
      need = BITS_CLASS_B;
      break;
    case 19:
      need = BITS_CLASS_B_EXTENDED;
      break;
    case 24:
      need = BITS_STATIC_HEAD;
      if (p.u32Bits() >= BITS_STATIC_HEAD && p.u32Field(38, 2) == 1) need = BITS_STATIC_B;
      break;
    default:
      return nullptr;  // a type the unit does not decode
  }
  if (p.u32Bits() < need) {
    log_me("AIS: message type %u of %u bits refused, its fields need %u", type, p.u32Bits(), need);
    if (pbRefused != nullptr) *pbRefused = true;
    return nullptr;
  }
  AISMessage *m = nullptr;
  switch (type) {
    case 5:
      m = pMake<AISClassAExtendedPositionReport>(p, ReadClassAExtendedPositionReport);
      break;
    case 9:
      m = pMake<AISAircraftPositionReport>(p, ReadAircraftPositionReport);
      break;
    case 18:
      m = pMake<AISClassBPositionReport>(p, ReadClassBPositionReport);
      break;
    case 19:
      m = pMake<AISClassBExtendedPositionReport>(p, ReadClassBExtendedPositionReport);
      break;
    case 24:
      m = pMake<AISClassBExtendedPositionReport>(p, ReadClassBStaticDataReport);
      break;
    default:
      m = pMake<AISClassAPositionReport>(p, ReadClassAPositionReport);
      break;
  }
  m->messageType = type;
  return m;
}

void AIS_vDestroyMessage(AISMessage *pMessage) {
  if (pMessage == nullptr) return;
  pMessage->~AISMessage();
  H_MEMORY_vFree(pMessage);
}
