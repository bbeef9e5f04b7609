// The sentence layer of the AIS library: fields, their checks, the assembly
// of multi-sentence messages and the library's sentence check.
#include "AIS_Manager.h"

#include <cstring>

#include "AISReader.h"
#include "LSVC/l_utils.h"

namespace ais_manager {

const aisCodeRow aisString[4] = {{AIS_ABM, "ABM"}, {AIS_BBM, "BBM"}, {AIS_VDM, "VDM"}, {AIS_VDO, "VDO"}};

namespace {

// The first field of a sentence follows the talker, the type and the comma.
constexpr int FIRST_FIELD = 6;
// How far the library's check looks for the end of a sentence after its '!'.
constexpr int CHECK_END_LIMIT = 84;
constexpr int CHECK_STAR_LIMIT = 79;
constexpr int CHECK_CR_LIMIT = 82;
constexpr int CHECK_CODE_LIMIT = 83;

bool bEmpty(const char *text) { return text[0] == 0; }

int nHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The index of the '!' among the first four characters, or -1.
int nBang(const char *sentence) {
  for (int i = 0; i < 4 && sentence[i] != 0; ++i)
    if (sentence[i] == '!') return i;
  return -1;
}

// The code of a three-letter sentence type (ended early by ',', CR or the end).
enCode_ais eLookUp(const char *type) {
  char t[4] = {};
  for (int i = 0; i < 3 && type[i] != 0 && type[i] != ',' && type[i] != '\r'; ++i) t[i] = type[i];
  for (const aisCodeRow &row : aisString)
    if (AISManager::ut_strcmp(t, row.text) == 0) return row.code;
  return AIS_NO_CODE;
}

}  // namespace

// ---- Field helpers ---------------------------------------------------------------------------

int AISManager::ut_NMEAValidNum(const char *text) {
  int i = 0;
  if (text[i] == '-') ++i;
  if (text[i] < '0' || text[i] > '9') return 0;
  while (text[i] >= '0' && text[i] <= '9') ++i;
  if (text[i] == '.') {
    ++i;
    while (text[i] >= '0' && text[i] <= '9') ++i;
  }
  return text[i] == 0 ? 1 : 0;
}

int AISManager::ut_atoi(const char *text) { return ::ut_atoi(reinterpret_cast<const unsigned char *>(text)); }

int AISManager::ut_NMEAValidChannel(const char *text) {
  return ((text[0] == 'A' || text[0] == 'B') && text[1] == 0) ? 1 : 0;
}

int AISManager::ut_strcmp(const char *a, const char *b) {
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

// ---- Fields ------------------------------------------------------------------------------------

BOOLEAN AISManager::ais_MsgBreak(const char *sentence, char fields[][AIS_FIELD_SIZE]) {
  for (int f = 0; f < AIS_FIELD_COUNT; ++f) fields[f][0] = 0;
  // A text too short to reach its first field has only empty fields.
  for (int i = 0; i < FIRST_FIELD; ++i)
    if (sentence[i] == 0) return TRUE;
  int field = 0;
  int length = 0;
  int i = FIRST_FIELD;
  for (; i < static_cast<int>(AIS_SENTENCE_LIMIT); ++i) {
    const char c = sentence[i];
    if (c == 0 || c == '*' || c == '\r') break;
    if (c == ',') {
      fields[field][length] = 0;
      if (++field == AIS_FIELD_COUNT) return TRUE;
      length = 0;
      continue;
    }
    fields[field][length++] = c;
  }
  fields[field][length] = 0;
  const char c = sentence[i];
  return (i < static_cast<int>(AIS_SENTENCE_LIMIT) || c == 0 || c == '*' || c == '\r') ? TRUE : FALSE;
}

// ---- Assembly ----------------------------------------------------------------------------------

void AISManager::vReset(void) {
  for (Assembly &a : m_aAssembly) a.bUsed = false;
}

AISManager::Assembly *AISManager::pFind(U32 port, char channel, U32 sequence) {
  for (Assembly &a : m_aAssembly)
    if (a.bUsed && a.u32Port == port && a.cChannel == channel && a.u32Sequence == sequence) return &a;
  return nullptr;
}

ERRORCODE AISManager::eAssemble(const char *payload, U32 port, const aisDataVDM &data, AISMessage *&message) {
  AISReader reader;
  bool bRefused = false;
  message = nullptr;
  if (data.fragmentCount == 1) {
    message = reader.ReadAISBlob(payload, static_cast<int>(data.fillBits), &bRefused);
    return bRefused ? AIS_REM_REFUSED : AIS_OK;
  }
  Assembly *a = pFind(port, data.channel, data.sequenceId);
  if (data.fragmentNumber == 1) {
    if (a == nullptr) {
      // A free slot, else the one used longest ago.
      a = &m_aAssembly[0];
      for (Assembly &s : m_aAssembly) {
        if (!s.bUsed) {
          a = &s;
          break;
        }
        if (s.u64Age < a->u64Age) a = &s;
      }
      if (a->bUsed) log_me("AIS: an unfinished message of port %u is given up for a new one", a->u32Port);
    }
    a->bUsed = true;
    a->u32Port = port;
    a->cChannel = data.channel;
    a->u32Sequence = data.sequenceId;
    a->u32Count = data.fragmentCount;
    a->u32Next = 1;
    a->u32Length = 0;
  } else if (a == nullptr || a->u32Count != data.fragmentCount || a->u32Next != data.fragmentNumber) {
    // A fragment whose predecessors did not arrive in order: the message is lost.
    log_me("AIS: fragment %u of %u (port %u, channel %c, sequence %u) out of order, message dropped",
           data.fragmentNumber, data.fragmentCount, port, data.channel != 0 ? data.channel : '-', data.sequenceId);
    if (a != nullptr) a->bUsed = false;
    return AIS_REM_REFUSED;
  }
  const U32 n = static_cast<U32>(std::strlen(payload));
  if (a->u32Length + n > AIS_ASSEMBLY_SIZE) {
    log_me("AIS: an assembled message longer than %u characters is dropped", AIS_ASSEMBLY_SIZE);
    a->bUsed = false;
    return AIS_REM_REFUSED;
  }
  std::memcpy(a->acPayload + a->u32Length, payload, n);
  a->u32Length += n;
  a->acPayload[a->u32Length] = 0;
  a->u64Age = ++m_u64Clock;
  if (data.fragmentNumber != data.fragmentCount) {
    ++a->u32Next;
    return AIS_OK;
  }
  a->bUsed = false;
  message = reader.ReadAISBlob(a->acPayload, static_cast<int>(data.fillBits), &bRefused);
  return message != nullptr ? AIS_OK : AIS_REM_REFUSED;
}

ERRORCODE AISManager::ais_DecodeSentence(char *sentence, unsigned &fragmentCount, unsigned &fragmentNumber,
                                         aisDataVDM &data, U32 u32Port) {
  data.status = AIS_OK;
  if (sentence == nullptr) return AIS_ERR_NULL;
  char fields[AIS_FIELD_COUNT][AIS_FIELD_SIZE];
  bool bFailed = !ais_MsgBreak(sentence, fields);
  bool bHeadOk = true;
  const auto number = [](const char *text, int low, int high, U32 &out) {
    if (!ut_NMEAValidNum(text)) return false;
    const int v = ut_atoi(text);
    if (v < low || v > high) return false;
    out = static_cast<U32>(v);
    return true;
  };
  if (!number(fields[0], 1, 9, data.fragmentCount)) bHeadOk = false;
  if (!number(fields[1], 1, 9, data.fragmentNumber)) bHeadOk = false;
  if (bEmpty(fields[2])) {
    data.sequenceId = 0;
  } else if (!number(fields[2], 0, 9, data.sequenceId)) {
    bHeadOk = false;
  }
  U32 channel = 0;
  if (ut_NMEAValidChannel(fields[3])) {
    data.channel = fields[3][0];
  } else if (bEmpty(fields[3])) {
    data.channel = 0;
  } else if (number(fields[3], 1, 2, channel)) {
    data.channel = static_cast<char>('0' + channel);
  } else {
    bHeadOk = false;
  }
  // The fill bits are checked before anything of the payload is kept.
  const bool bFillOk = number(fields[5], 0, 5, data.fillBits);
  if (bHeadOk) {
    fragmentCount = data.fragmentCount;
    fragmentNumber = data.fragmentNumber;
    if (data.fragmentCount > 1 && data.fragmentNumber > data.fragmentCount) bFailed = true;
  }
  if (!bHeadOk || !bFillOk) bFailed = true;
  if (!bFailed && data.fragmentCount == 1 && data.fragmentNumber != 1) return AIS_OK;  // ignored by the caller
  if (!bFailed && eAssemble(fields[4], u32Port, data, data.message) != AIS_OK) bFailed = true;
  if (bFailed) data.status = AIS_REM_REFUSED;
  return data.status;
}

// The binary-message sentences are only split: the library does not decode them.
ERRORCODE AISManager::ais_DecodeSentence(char *sentence, unsigned &, unsigned &, aisDataABM &) {
  char fields[AIS_FIELD_COUNT][AIS_FIELD_SIZE];
  return sentence == nullptr ? AIS_ERR_NULL : (ais_MsgBreak(sentence, fields) ? AIS_OK : AIS_REM_REFUSED);
}
ERRORCODE AISManager::ais_DecodeSentence(char *sentence, unsigned &count, unsigned &number, aisDataBBM &) {
  aisDataABM same;
  return ais_DecodeSentence(sentence, count, number, same);
}

AISManager &AIS_rSharedManager(void) {
  static AISManager s_manager;
  return s_manager;
}

// ---- The library's sentence check ----------------------------------------------------------------

ERRORCODE AISManager::ais_ApprovedSentence(const char *sentence) {
  if (sentence == nullptr) return AIS_ERR_NULL;
  const int b = nBang(sentence);
  if (b < 0) return AIS_REM_UNRECOGNISED;
  const char *s = sentence + b;
  U32 sum = 0;
  int k = 1;
  for (; k <= CHECK_END_LIMIT; ++k) {
    if (s[k] == 0) return AIS_REM_UNRECOGNISED;
    if (s[k] == '*' || s[k] == '\r') break;
    sum ^= static_cast<unsigned char>(s[k]);
  }
  if (k > CHECK_END_LIMIT) return AIS_REM_UNRECOGNISED;
  if (s[k] == '\r') return (k <= CHECK_CR_LIMIT && s[k + 1] == '\n') ? AIS_REM_NO_CHECKSUM : AIS_REM_UNRECOGNISED;
  if (k > CHECK_STAR_LIMIT || s[k + 1] == 0 || s[k + 2] == 0 || s[k + 3] != '\r' || s[k + 4] != '\n')
    return AIS_REM_UNRECOGNISED;
  const int hi = nHex(s[k + 1]);
  const int lo = nHex(s[k + 2]);
  if (hi < 0 || lo < 0 || static_cast<U32>(hi * 16 + lo) != sum) return AIS_REM_CHECKSUM;
  return AIS_OK;
}

ERRORCODE AISManager::ais_MsgCheck(const char *sentence, enCode_ais &code) {
  code = AIS_NO_CODE;
  if (sentence == nullptr) return AIS_ERR_NULL;
  const ERRORCODE status = ais_ApprovedSentence(sentence);
  if (status != AIS_OK && status != AIS_REM_NO_CHECKSUM) return status;
  const enCode_ais found = eLookUp(sentence + nBang(sentence) + 3);
  if (found == AIS_NO_CODE) return AIS_REM_UNRECOGNISED;
  code = found;
  return AIS_OK;
}

int AISManager::findStringCode(const char *sentence, enCode_ais &code) {
  code = AIS_NO_CODE;
  const int b = nBang(sentence);
  if (b < 0) return -1;
  int i = b + 3;
  for (int n = 0; n < 3 && sentence[i] != 0 && sentence[i] != ',' && sentence[i] != '\r'; ++n) ++i;
  code = eLookUp(sentence + b + 3);
  if (code == AIS_NO_CODE) return -1;
  if (sentence[i] != ',' || i > CHECK_CODE_LIMIT) return -1;
  return i + 1;
}

ERRORCODE AISManager::ais_GetEncaplsulatedString(char *sentence, char *&payload) {
  if (sentence == nullptr) return AIS_ERR_NULL;
  enCode_ais code = AIS_NO_CODE;
  int i = findStringCode(sentence, code);
  if (i < 0) return AIS_REM_UNRECOGNISED;
  int skip = 0;
  switch (code) {
    case AIS_ABM:
      skip = 6;
      break;
    case AIS_BBM:
      skip = 5;
      break;
    case AIS_VDM:
    case AIS_VDO:
      skip = 4;
      break;
    default:
      return AIS_ERR_NULL;
  }
  for (; skip > 0; ++i) {
    if (sentence[i] == 0 || sentence[i] == '\r' || i >= CHECK_END_LIMIT) return AIS_REM_UNRECOGNISED;
    if (sentence[i] == ',') --skip;
  }
  payload = sentence + i;
  return AIS_OK;
}

int AISManager::ais_CopyPartialSentence(const char *source, char *destination) {
  int n = 0;
  for (; n < 63 && source[n] != 0; ++n) destination[n] = source[n];
  destination[n] = 0;
  return n;
}

}  // namespace ais_manager
