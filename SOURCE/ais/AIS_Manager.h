// The sentence and target layer of the AIS library: the split of a VDM
// sentence into fields and their checks, the assembly of messages spread over
// several sentences, the conversion of a message into a target record and its
// merge into the pool's record of the same MMSI, and the library's sentence
// check.
#pragma once

#include "AISMessage.h"
#include "ais/ais_exe.h"
#include "types.h"

namespace ais_manager {

constexpr int AIS_FIELD_COUNT = 8;
// A field may be as long as the longest sentence.
constexpr int AIS_FIELD_SIZE = static_cast<int>(AIS_SENTENCE_LIMIT) + 1;
// Payload characters of one assembled message (the longest message, five
// slots of 1,008 bits, needs 168).
constexpr U32 AIS_ASSEMBLY_SIZE = 512;
// Messages assembled at the same time (ports, channels and sequence ids).
constexpr U32 AIS_ASSEMBLY_SLOTS = 16;

// The result of one VDM sentence; the caller destroys the message.
struct aisDataVDM {
  U32 fragmentCount = 0;
  U32 fragmentNumber = 0;
  U32 sequenceId = 0;
  AISMessage *message = nullptr;
  U32 fillBits = 0;
  U32 status = AIS_OK;
  char channel = 0;
};
struct aisDataABM {};
struct aisDataBBM {};

// The sentence code table.
struct aisCodeRow {
  enCode_ais code;
  char text[4];
};
extern const aisCodeRow aisString[4];

class AISManager {
 public:
  // Split, check, assemble and build the message of one VDM sentence heard on a port.
  ERRORCODE ais_DecodeSentence(char *sentence, unsigned &fragmentCount, unsigned &fragmentNumber, aisDataVDM &data,
                               U32 u32Port = 0);
  ERRORCODE ais_DecodeSentence(char *sentence, unsigned &fragmentCount, unsigned &fragmentNumber, aisDataABM &data);
  ERRORCODE ais_DecodeSentence(char *sentence, unsigned &fragmentCount, unsigned &fragmentNumber, aisDataBBM &data);
  // The fields after the talker, the type and the first comma; all eight are
  // defined afterwards. FALSE when the sentence runs past AIS_SENTENCE_LIMIT.
  static BOOLEAN ais_MsgBreak(const char *sentence, char fields[][AIS_FIELD_SIZE]);

  static int ut_NMEAValidNum(const char *text);
  static int ut_atoi(const char *text);
  static int ut_NMEAValidChannel(const char *text);
  static int ut_strcmp(const char *a, const char *b);

  // Merges a new record into the pool's record of the same MMSI by message kind.
  static ERRORCODE UpdateData(int messageType, int partNumber, aisTargetINFO newInfo, aisTargetINFO &target);
  // Converts a message into a target record.
  static ERRORCODE DecodeData(const AISMessage *message, aisTargetINFO &info);

  // The library's sentence check.
  static ERRORCODE ais_MsgCheck(const char *sentence, enCode_ais &code);
  static ERRORCODE ais_ApprovedSentence(const char *sentence);
  static int findStringCode(const char *sentence, enCode_ais &code);
  static ERRORCODE ais_GetEncaplsulatedString(char *sentence, char *&payload);
  static int ais_CopyPartialSentence(const char *source, char *destination);

  // Forgets every message being assembled.
  void vReset(void);

 private:
  struct Assembly {
    bool bUsed = false;
    U32 u32Port = 0;
    char cChannel = 0;
    U32 u32Sequence = 0;
    U32 u32Count = 0;
    U32 u32Next = 0;  // the fragment number expected next
    U32 u32Length = 0;
    U64 u64Age = 0;  // when the slot was last used, for reuse of the oldest
    char acPayload[AIS_ASSEMBLY_SIZE + 1] = {};
  };
  ERRORCODE eAssemble(const char *payload, U32 port, const aisDataVDM &data, AISMessage *&message);
  Assembly *pFind(U32 port, char channel, U32 sequence);

  Assembly m_aAssembly[AIS_ASSEMBLY_SLOTS];
  U64 m_u64Clock = 0;
};

// The one manager of the unit, shared by every AIS port.
AISManager &AIS_rSharedManager(void);

}  // namespace ais_manager
