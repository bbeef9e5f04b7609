// The message factory: reads the type of an armoured AIS payload, makes the
// object of its message class in a block of the program allocator and fills
// it from the payload's bits. A payload too short for the fields its type
// needs makes no object, and no bit beyond its end is ever read.
#pragma once

#include "AISMessage.h"
#include "types.h"

// An armoured payload seen as its bit string (six bits a character, most
// significant first).
class AisPayload {
 public:
  // Null when a character is not of the armour or the fill bits exceed the text.
  static bool bOpen(const char *pcText, int nFillBits, AisPayload &payload);

  U32 u32Bits(void) const { return m_u32Bits; }
  // The unsigned (signed, two's complement) field of width bits from bit
  // start; the caller makes sure it lies within the payload.
  U32 u32Field(U32 start, U32 width) const;
  S32 s32Field(U32 start, U32 width) const;
  // The text of at most maxChars six-bit characters from bit start, ended by
  // '@' or by the payload's end; zero-terminated, its length returned.
  U32 u32Text(U32 start, U32 maxChars, char *out) const;

 private:
  const char *m_pcText = nullptr;
  U32 m_u32Bits = 0;
};

class AISReader {
 public:
  // The message of the payload (its fill bits given), or null for a type the
  // unit does not decode, and null with *pbRefused set for a payload that is
  // not armoured text or too short for its type. The caller destroys it with
  // AIS_vDestroyMessage.
  AISMessage *ReadAISBlob(const char *payload, int fillBits, bool *pbRefused = nullptr);

  static void ReadClassAPositionReport(const AisPayload &p, AISClassAPositionReport &m);
  static void ReadClassAExtendedPositionReport(const AisPayload &p, AISClassAExtendedPositionReport &m);
  static void ReadAircraftPositionReport(const AisPayload &p, AISAircraftPositionReport &m);
  static void ReadClassBPositionReport(const AisPayload &p, AISClassBPositionReport &m);
  static void ReadClassBExtendedPositionReport(const AisPayload &p, AISClassBExtendedPositionReport &m);
  static void ReadClassBStaticDataReport(const AisPayload &p, AISClassBExtendedPositionReport &m);

  // The six-bit value of a payload character (-1 for one outside the armour),
  // and the character of a value's low six bits.
  static int _8Bit_2_6Bit(char c);
  static char _6Bit_2_8Bit(char value);
};

// Runs the message's destructor and gives its block back.
void AIS_vDestroyMessage(AISMessage *pMessage);
