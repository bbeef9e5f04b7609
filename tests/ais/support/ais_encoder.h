// The tests' own AIS writer: messages built field by field into a bit string,
// armoured into payload text and wrapped into VDM sentences with their
// checksums, one or several fragments.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Builds AIS sentences from plain field values, so that a decoder can be fed messages whose
// contents are known exactly. An AisEncode overload turns a message struct into an AisBitWriter by
// chaining Put and Text, and AisSentences takes the writer's Payload, cuts it into fragments and
// has AisSentence frame and checksum them. The bits are kept most significant first, and a field's
// place is fixed only by the order of the calls. Values go in raw and unscaled, and nothing checks
// that one fits its width.
class AisBitWriter {
 public:
  // The low width bits of value (two's complement for a negative one, so a
  // field wider than 64 bits repeats the sign).
  AisBitWriter &Put(unsigned width, int64_t value) {
    // Counts down from width - 1 to 0, so the highest bit goes in first: Put(4, 5) appends 0, 1,
    // 0, 1. From bit 64 up the sign is used instead of a shift, because shifting a 64-bit value by
    // 64 or more is undefined.
    for (unsigned i = width; i-- > 0;)
      m_bits.push_back(i >= 64 ? value < 0 : ((static_cast<uint64_t>(value) >> i) & 1u) != 0);
    return *this;
  }
  // chars six-bit characters of the text ('@' padding after its end).
  AisBitWriter &Text(unsigned chars, const std::string &text) {
    for (unsigned i = 0; i < chars; ++i) {
      // Six-bit text keeps codes 32 to 63 and moves 64 and up down by 64: 'A' (65) becomes 1, '1'
      // stays 49, and the padding '@' becomes 0. Text longer than chars is cut. Lower case has no
      // code of its own: 'a' gives 33, the code of '!'.
      const int c = i < text.size() ? static_cast<unsigned char>(text[i]) : '@';
      Put(6, c >= 64 ? c - 64 : c);
    }
    return *this;
  }
  size_t Bits() const { return m_bits.size(); }
  // The armoured text and its fill bits.
  std::string Payload(int *pFill) const {
    std::string out;
    // Rounds up to whole characters: the 424 bits of a type 5 message need 71, as 70 characters
    // hold only 420.
    const size_t n = (m_bits.size() + 5) / 6;
    for (size_t c = 0; c < n; ++c) {
      int v = 0;
      for (size_t b = 0; b < 6; ++b) {
        const size_t i = c * 6 + b;
        // Positions past the last bit read as 0, so the real bits of a partly filled last
        // character stay at its high end.
        v = (v << 1) | ((i < m_bits.size() && m_bits[i]) ? 1 : 0);
      }
      // The armour alphabet has a gap: 0 to 39 map to '0' to 'W', and 40 to 63 map to '`' to 'w'.
      out.push_back(static_cast<char>(v < 40 ? v + 48 : v + 56));
    }
    // For 424 bits this is 71 * 6 - 424 = 2, always within 0 to 5. A caller that needs only the
    // text passes nullptr.
    if (pFill != nullptr) *pFill = static_cast<int>(n * 6 - m_bits.size());
    return out;
  }

 private:
  std::vector<bool> m_bits;
};

// "AIVDM,count,number,seq,channel,payload,fill*hh" without the '!'.
inline std::string AisSentence(int count, int number, const std::string &seq, const std::string &channel,
                               const std::string &payload, int fill) {
  std::string body = "AIVDM," + std::to_string(count) + "," + std::to_string(number) + "," + seq + "," + channel + "," +
                     payload + "," + std::to_string(fill);
  unsigned sum = 0;
  // The checksum is the XOR of the characters between '!' and '*', neither of them included; body
  // holds exactly those.
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  // Room for '*', two hexadecimal digits and the terminating NUL; the mask on sum keeps it to two
  // digits.
  char star[4];
  std::snprintf(star, sizeof star, "*%02X", sum & 0xFF);
  return body + star;
}

// The sentences of a message: one, or fragments of at most perFragment
// characters (the fill bits on the last).
inline std::vector<std::string> AisSentences(const AisBitWriter &w, const std::string &seq = "",
                                             const std::string &channel = "A", size_t perFragment = 60) {
  int fill = 0;
  const std::string payload = w.Payload(&fill);
  // Ceiling division: 71 characters at 60 give 2 fragments of 60 and 11. perFragment must not be
  // 0, and a writer without bits gives an empty list.
  const int count = static_cast<int>((payload.size() + perFragment - 1) / perFragment);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    const std::string part = payload.substr(static_cast<size_t>(i) * perFragment, perFragment);
    // Fragments before the last hold only full six-bit characters, hence their fill of 0. A
    // message that fits one sentence leaves the sequence id blank, even when the caller gave one.
    out.push_back(AisSentence(count, i + 1, count > 1 ? seq : "", channel, part, i + 1 == count ? fill : 0));
  }
  return out;
}

// ---- Messages of the types the unit decodes (fields in their order) -----------------------

struct AisPosition {  // types 1, 2, 3
  int type = 1, repeat = 0;
  uint32_t mmsi = 211234560;
  int status = 0, turn = 0, speed = 123, accuracy = 1;
  // 6000000 is 600 minutes or 10 degrees east, and 32400000 is 3240 minutes or 54 degrees north.
  int32_t lon = 6000000, lat = 32400000;  // 1/10,000 minute
  int course = 450, heading = 44, second = 30, maneuver = 0, spare = 0, raim = 0;
  int radio = 0;
};
// The widths add up to 168 bits, which is 28 characters with no fill. Adding, dropping or
// reordering a Put shifts every field behind it.
inline AisBitWriter AisEncode(const AisPosition &m) {
  AisBitWriter w;
  w.Put(6, m.type).Put(2, m.repeat).Put(30, m.mmsi).Put(4, m.status).Put(8, m.turn).Put(10, m.speed);
  w.Put(1, m.accuracy).Put(28, m.lon).Put(27, m.lat).Put(12, m.course).Put(9, m.heading).Put(6, m.second);
  w.Put(2, m.maneuver).Put(3, m.spare).Put(1, m.raim).Put(19, m.radio);
  return w;
}

struct AisStatic {  // type 5
  uint32_t mmsi = 366123450;
  int version = 0;
  uint32_t imo = 9123456;
  std::string callsign = "WDC1234", name = "OCEAN TRADER", destination = "NEW YORK";
  int shiptype = 70, bow = 100, stern = 50, port = 10, starboard = 12, epfd = 1;
  int month = 6, day = 15, hour = 14, minute = 30, draught = 95, dte = 0;
};
inline AisBitWriter AisEncode(const AisStatic &m) {
  AisBitWriter w;
  w.Put(6, 5).Put(2, 0).Put(30, m.mmsi).Put(2, m.version).Put(30, m.imo).Text(7, m.callsign).Text(20, m.name);
  w.Put(8, m.shiptype).Put(9, m.bow).Put(9, m.stern).Put(6, m.port).Put(6, m.starboard).Put(4, m.epfd);
  w.Put(4, m.month).Put(5, m.day).Put(5, m.hour).Put(6, m.minute).Put(8, m.draught).Text(20, m.destination);
  // The closing spare bit brings the message to 424 bits, the length behind the 71 characters and
  // 2 fill bits that the assembly tests expect.
  w.Put(1, m.dte).Put(1, 0);
  return w;
}

struct AisAircraft {  // type 9
  uint32_t mmsi = 111232511;
  int alt = 300, speed = 120, accuracy = 0;
  // The longitude is negative, 7.5 degrees west, so this default also exercises the two's
  // complement path of Put.
  int32_t lon = -4500000, lat = 21000000;
  int course = 2700, second = 12;
};
inline AisBitWriter AisEncode(const AisAircraft &m) {
  AisBitWriter w;
  w.Put(6, 9).Put(2, 0).Put(30, m.mmsi).Put(12, m.alt).Put(10, m.speed).Put(1, m.accuracy).Put(28, m.lon);
  w.Put(27, m.lat).Put(12, m.course).Put(6, m.second).Put(8, 0).Put(1, 0).Put(3, 0).Put(1, 0).Put(1, 0).Put(20, 0);
  return w;
}

struct AisClassB {  // types 18 and 19
  int type = 18;
  uint32_t mmsi = 477553000;
  int speed = 400, accuracy = 1;
  int32_t lon = 68400000, lat = 13380000;
  int course = 1800, heading = 181, second = 59;
  std::string name = "SEA BREEZE";
  int shiptype = 37, bow = 6, stern = 4, port = 2, starboard = 2;
};
inline AisBitWriter AisEncode(const AisClassB &m) {
  AisBitWriter w;
  w.Put(6, m.type).Put(2, 0).Put(30, m.mmsi).Put(8, 0).Put(10, m.speed).Put(1, m.accuracy).Put(28, m.lon);
  w.Put(27, m.lat).Put(12, m.course).Put(9, m.heading).Put(6, m.second);
  // Both types share the first 139 bits. Type 18 ends with 29 bits of zeros, 168 in all; another
  // type value gets the longer layout with name and dimensions, 312 bits.
  if (m.type == 18) {
    w.Put(2, 0).Put(1, 0).Put(1, 0).Put(1, 0).Put(1, 0).Put(1, 0).Put(1, 0).Put(1, 0).Put(20, 0);
  } else {
    w.Put(4, 0).Text(20, m.name).Put(8, m.shiptype).Put(9, m.bow).Put(9, m.stern).Put(6, m.port);
    w.Put(6, m.starboard).Put(4, 1).Put(1, 0).Put(1, 0).Put(1, 0).Put(4, 0);
  }
  return w;
}

struct AisStaticB {  // type 24, parts A (0) and B (1)
  uint32_t mmsi = 338123456;
  int part = 0;
  std::string name = "LADY ANNE";
  int shiptype = 36;
  std::string vendor = "ABC", callsign = "WXY9876";
  int bow = 8, stern = 3, port = 2, starboard = 1;
};
inline AisBitWriter AisEncode(const AisStaticB &m) {
  AisBitWriter w;
  w.Put(6, 24).Put(2, 0).Put(30, m.mmsi).Put(2, m.part);
  // Part 0 carries only the name, 160 bits in all, and ignores the other members; another part
  // value writes the 168-bit layout without the name. A full report therefore takes two encodes
  // with the same mmsi.
  if (m.part == 0) {
    w.Text(20, m.name);
  } else {
    w.Put(8, m.shiptype).Text(3, m.vendor).Put(4, 1).Put(20, 0).Text(7, m.callsign).Put(9, m.bow).Put(9, m.stern);
    w.Put(6, m.port).Put(6, m.starboard).Put(6, 0);
  }
  return w;
}
