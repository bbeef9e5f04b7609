// The AIS library's entry functions: VDM sentences into the target pool
// (fields, checks, assembly of multi-sentence messages, decoding and merge),
// the library's own sentence check, the entry points of the binary-message
// sentences, and the country of an MMSI. The caller of ais_DecodeVDM holds
// RES_AIS_TARGETS for the call and the collision assessment after it.
#pragma once

#include "ais/ais_pool.h"
#include "types.h"

// Status words of the library: AIS_OK is the only success.
constexpr ERRORCODE AIS_OK = 0x80000000u;
constexpr ERRORCODE AIS_ERR_NULL = 0x801u;               // a null sentence or pointer, an unknown code
constexpr ERRORCODE AIS_REM_NO_UPDATE = 0x10000801u;     // a merge changed no field group
constexpr ERRORCODE AIS_REM_UNRECOGNISED = 0x10000804u;  // not a sentence or message the library knows
constexpr ERRORCODE AIS_REM_CHECKSUM = 0x10000805u;      // checksum mismatch or not hexadecimal
constexpr ERRORCODE AIS_REM_NO_CHECKSUM = 0x10000806u;   // ends in CR LF without a checksum
constexpr ERRORCODE AIS_REM_REFUSED = 0x10000830u;       // a bad field, or a fragment not assembled

namespace ais_manager {
// Sentence codes of the library's table.
enum enCode_ais : U32 { AIS_NO_CODE = 0, AIS_ABM = 1, AIS_BBM = 2, AIS_VDM = 3, AIS_VDO = 4 };
}  // namespace ais_manager

// Longest sentence the library takes, from the talker to the checksum.
constexpr U32 AIS_SENTENCE_LIMIT = 150;

// One VDM sentence from the talker on (no '!', no CR LF, with or without
// "*hh"), heard on a port of the NMEA task at 'IDTM' *pTime. A message spread
// over several sentences is assembled per port, radio channel and sequential
// message identifier, its fragments in order; a completed message is decoded
// and merged into the pool. The fragment count and number are written when
// the sentence's first four fields are sound.
ERRORCODE ais_DecodeVDM(AISPOOL *pool, U32 *pu32FragmentCount, U32 *pu32FragmentNumber, char *sentence, U32 *pTime,
                        U32 u32Port = 0);
// Addressed and broadcast binary messages: their fields are split, nothing
// enters the pool.
ERRORCODE ais_DecodeABM(AISPOOL *pool, U32 *pu32FragmentCount, U32 *pu32FragmentNumber, char *sentence, U32 *pTime);
ERRORCODE ais_DecodeBBM(AISPOOL *pool, U32 *pu32FragmentCount, U32 *pu32FragmentNumber, char *sentence, U32 *pTime);
// Checks a complete sentence ('!' among its first four characters, ending in
// CR LF) and names its code; a checksum that fits once each '?' of the
// payload reads as '<' is accepted, the text then holding '<'.
ERRORCODE ais_MsgCheck(char *sentence, ais_manager::enCode_ais *code);

// The country that issued the MMSI, from its first three decimal digits;
// "UnKnown" when none matches. Never null.
const char *GetRegInfoFromMMSI(long MMSI);
// The value's digits in base 2, 10 or 16 (lower-case letters, '-' for a
// negative value in base 10); null and nothing written for another base.
char *ut_ltoa(long value, unsigned char *out, int base);
// An optional '-', an optional '+' and decimal digits; 0 when anything else follows.
int ut_atoi(const unsigned char *text);
