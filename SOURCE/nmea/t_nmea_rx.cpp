// The receiver: one byte-wise state machine per serial port that assembles
// NMEA sentences ('$' or '!', with or without a checksum), u-blox frames and
// SiRF frames from the port's receive queue, never storing more than the
// sentence buffer holds.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "LSVC/l_queue.h"
#include "system_state.h"
#include "t_nmea_private.h"

namespace {

constexpr int LAST_INDEX = NMEA_SENTENCE_SIZE - 1;            // 149: the last byte a frame may occupy
constexpr int MAX_CHECKSUMMED_BODY = NMEA_SENTENCE_SIZE - 4;  // '*', two digits and the zero follow
constexpr int SIRF_MSG_GEODETIC = 41;
constexpr int SIRF_GEODETIC_MIN = 54;  // the position error ends at index 53

int nHexValue(char c) {
  if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

U32 u32LE(const char *p) {
  const auto *b = reinterpret_cast<const U8 *>(p);
  return static_cast<U32>(b[0]) | (static_cast<U32>(b[1]) << 8) | (static_cast<U32>(b[2]) << 16) |
         (static_cast<U32>(b[3]) << 24);
}
U32 u32BE(const char *p) {
  const auto *b = reinterpret_cast<const U8 *>(p);
  return (static_cast<U32>(b[0]) << 24) | (static_cast<U32>(b[1]) << 16) | (static_cast<U32>(b[2]) << 8) |
         static_cast<U32>(b[3]);
}

void vStore(RX_PARSE_INFO *r, char c) {
  if (r->nCharCount < NMEA_SENTENCE_SIZE) r->sSentence[r->nCharCount++] = c;
}

void vUbxAdd(RX_PARSE_INFO *r, U8 b) {
  r->cRunningChecksumA = static_cast<U8>(r->cRunningChecksumA + b);
  r->cRunningChecksumB = static_cast<U8>(r->cRunningChecksumB + r->cRunningChecksumA);
}

void vWritePositionError(NMEA_PORT_INFO *pPort, float fError) {
  nmea::vWriteFloat(FCID("IEPE"), fError, pPort->GPSWritePriority, D_DISTANCE);
  pPort->fPositionError = fError;
}

// The position error shared with the network as a proprietary sentence.
void vSharePositionError(NMEA_PORT_INFO *pPort, float fError) {
  char text[64];
  std::snprintf(text, sizeof text, "$PUBXEPE,%f*", static_cast<double>(fError));
  const U8 sum = nmea::u8Checksum(text);
  const size_t len = std::strlen(text);
  std::snprintf(text + len, sizeof text - len, "%02X\r\n", sum);
  T_NMEA_bSendToNetworkDestinations(text + 1, pPort->eSourceID);
}

void vHandleVelned(NMEA_PORT_INFO *pPort, const char *s) {
  pPort->bReceivedVELNED = TRUE;
  const float north = static_cast<float>(static_cast<S32>(u32LE(s + 10))) * 0.01f;
  const float east = static_cast<float>(static_cast<S32>(u32LE(s + 14))) * 0.01f;
  const float accuracy = static_cast<float>(static_cast<S32>(u32LE(s + 38))) * 0.00001f;
  const float w = north * north + east * east;
  if (w > 0.0001f) {
    float course = static_cast<float>(std::atan2(east, north) * 180.0 / M_PI);
    if (course < 0.0f) course += 360.0f;
    int n = 0;
    if (w < 0.01f)
      n = 32;
    else if (w < 1.0f)
      n = 16;
    else if (accuracy > 360.0f)
      n = 8;
    if (n == 0) {
      pPort->fLastCOG = course;
    } else {
      if (pPort->fLastCOG - course > 180.0f) course += 360.0f;
      if (pPort->fLastCOG - course < -180.0f) course -= 360.0f;
      float f = (course + static_cast<float>(n - 1) * pPort->fLastCOG) / static_cast<float>(n);
      f = std::fmod(f, 360.0f);
      if (f < 0.0f) f += 360.0f;
      pPort->fLastCOG = f;
    }
  }
  float heading = pPort->fLastCOG;
  float held = 0.0f;
  // Nearly still: the heading stays where it was.
  if (w < 0.0625f && H_DATABASE_bFetchFloat(FCID("IHDG"), &held, nullptr, nullptr)) heading = held;
  nmea::vWriteFloat(FCID("IHDG"), heading, pPort->eSourceID, D_HEADING);
}

void vHandleUbx(NMEA_PORT_INFO *pPort, RX_PARSE_INFO *r) {
  const U8 id = static_cast<U8>(r->sSentence[3]);
  if (id == 0x02 && r->nCharCount >= 30) {
    const float fError = static_cast<float>(u32LE(r->sSentence + 26)) * 0.001f;
    vWritePositionError(pPort, fError);
    vSharePositionError(pPort, fError);
  } else if (id == 0x12 && pPort->bCalculateCOG && r->nCharCount >= 42) {
    vHandleVelned(pPort, r->sSentence);
  }
}

void vHandleSirf(NMEA_PORT_INFO *pPort, RX_PARSE_INFO *r) {
  pPort->bBinaryMsgReceived = TRUE;
  if (static_cast<U8>(r->sSentence[4]) == SIRF_MSG_GEODETIC) {
    // Only a frame long enough to hold the field is read.
    if (r->u16Length + 4 >= SIRF_GEODETIC_MIN)
      vWritePositionError(pPort, static_cast<float>(u32BE(r->sSentence + 50)) * 0.01f);
  } else if (pPort->pSerialInfo != nullptr) {
    T_NMEA_vNavmanSwitchToNMEA(pPort->pSerialInfo);
  }
  T_NMEA_vGPSDetected(pPort);
}

void vSentenceComplete(NMEA_PORT_INFO *pPort, RX_PARSE_INFO *r, bool bPointOfSaleToo) {
  const U32 st = nmea::s_u32SystemState;
  if (st == STATE_SIMULATION || (bPointOfSaleToo && st == STATE_POINT_OF_SALE)) {
    pPort->bSentenceReceived = TRUE;
    return;
  }
  T_NMEA_vParseSentence(r->sSentence, pPort);
}

}  // namespace

namespace {

// A binary frame's bytes handed back to be read again: at most a whole
// buffer, the end mark not stored and the byte that failed the frame.
struct GIVE_BACK {
  U8 au8Bytes[NMEA_SENTENCE_SIZE + 2];
  int nCount = 0;
};

// A binary frame that failed (a wrong second start byte, class, id, length,
// checksum or end mark) was perhaps never a frame: a stray 0xA0 or 0xB5 on an
// NMEA line. Its bytes after the start byte, with those not stored, go back to
// the sentence receiver, so that the sentences it swallowed are not lost.
void vFail(RX_PARSE_INFO *r, GIVE_BACK *g, std::initializer_list<U8> unstored) {
  for (int i = 1; i < r->nCharCount && i < NMEA_SENTENCE_SIZE; ++i)
    g->au8Bytes[g->nCount++] = static_cast<U8>(r->sSentence[i]);
  for (U8 b : unstored)
    if (g->nCount < static_cast<int>(sizeof g->au8Bytes)) g->au8Bytes[g->nCount++] = b;
  r->nCharCount = 0;
  r->eReceiveState = WAITING_DOLLAR;
}

bool bTextState(NMEA_RECEIVE_STATE e) { return e == WAITING_STAR || e == WAITING_CHECKSUM1 || e == WAITING_CHECKSUM2; }

void vStep(NMEA_PORT_INFO *pPort, RX_PARSE_INFO *r, U8 b, GIVE_BACK *g) {
  const char c = static_cast<char>(b);
  // A binary frame bounds itself by its length; a text sentence ends here.
  if (r->nCharCount > LAST_INDEX && bTextState(r->eReceiveState)) r->eReceiveState = WAITING_DOLLAR;
  switch (r->eReceiveState) {
    case WAITING_DOLLAR:
      if (c == '$' || c == '!') {
        r->nCharCount = 0;
        r->cRunningChecksum = 0;
        r->eReceiveState = WAITING_STAR;
      } else if (b == 0xB5) {
        r->sSentence[0] = c;
        r->nCharCount = 1;
        r->cRunningChecksumA = r->cRunningChecksumB = 0;
        r->eReceiveState = WAITING_SCHAR2;
      } else if (b == 0xA0) {
        r->sSentence[0] = c;
        r->nCharCount = 1;
        r->u16Length = r->u16GivenChecksum = r->u16RunningChecksum = 0;
        r->eReceiveState = WAITING_NM_SCHAR2;
      }
      break;
    case WAITING_STAR:
      if (b == 13) {
        r->sSentence[r->nCharCount] = '\0';
        vSentenceComplete(pPort, r, true);
        r->eReceiveState = WAITING_DOLLAR;
      } else if (c == '*') {
        if (r->nCharCount > MAX_CHECKSUMMED_BODY) {
          r->eReceiveState = WAITING_DOLLAR;
        } else {
          vStore(r, c);
          r->eReceiveState = WAITING_CHECKSUM1;
        }
      } else if (c == '$' || c == '!') {
        r->nCharCount = 0;
        r->cRunningChecksum = 0;
      } else if (b >= 32 && b <= 126 && r->nCharCount <= 148) {
        vStore(r, c);
        r->cRunningChecksum = static_cast<U8>(r->cRunningChecksum ^ b);
      } else {
        r->eReceiveState = WAITING_DOLLAR;
      }
      break;
    case WAITING_CHECKSUM1: {
      vStore(r, c);
      const int v = nHexValue(c);
      if (v < 0) {
        r->eReceiveState = WAITING_DOLLAR;
      } else {
        r->cGivenChecksum = static_cast<U8>(v * 16);
        r->eReceiveState = WAITING_CHECKSUM2;
      }
      break;
    }
    case WAITING_CHECKSUM2: {
      vStore(r, c);
      r->sSentence[r->nCharCount < NMEA_SENTENCE_SIZE ? r->nCharCount : LAST_INDEX] = '\0';
      const int v = nHexValue(c);
      r->eReceiveState = WAITING_DOLLAR;
      if (v < 0) break;
      r->cGivenChecksum = static_cast<U8>(r->cGivenChecksum + v);
      if (r->cGivenChecksum == r->cRunningChecksum) vSentenceComplete(pPort, r, false);
      break;
    }
    case WAITING_SCHAR2:
      if (b != 0x62) {
        vFail(r, g, {b});
        break;
      }
      vStore(r, c);
      r->cRunningChecksumA = r->cRunningChecksumB = 0;
      r->eReceiveState = WAITING_CLASS;
      break;
    case WAITING_CLASS:
      if (b != 0x0A && b != 0x01 && b != 0x06) {
        vFail(r, g, {b});
        break;
      }
      vStore(r, c);
      vUbxAdd(r, b);
      r->eReceiveState = WAITING_ID;
      break;
    case WAITING_ID:
      if (b != 0x12 && b != 0x02 && b != 0x41 && b != 0x0D) {
        vFail(r, g, {b});
        break;
      }
      vStore(r, c);
      vUbxAdd(r, b);
      r->u32Length = r->u32LengthLSW = 0;
      r->eReceiveState = WAITING_LENGTH1;
      break;
    case WAITING_LENGTH1:
      r->u32LengthLSW = b;
      vStore(r, c);
      vUbxAdd(r, b);
      r->eReceiveState = WAITING_LENGTH2;
      break;
    case WAITING_LENGTH2:
      r->u32Length = r->u32LengthLSW + 256u * b;
      vStore(r, c);
      vUbxAdd(r, b);
      // Nothing to wait for, or more than the buffer holds with the six
      // bytes before the payload and the two after it.
      if (r->u32Length == 0 || r->u32Length + 8 > static_cast<U32>(NMEA_SENTENCE_SIZE))
        vFail(r, g, {});
      else
        r->eReceiveState = WAITING_PAYLOAD;
      break;
    case WAITING_PAYLOAD:
      vStore(r, c);
      vUbxAdd(r, b);
      if (static_cast<U32>(r->nCharCount) == r->u32Length + 6) r->eReceiveState = WAITING_CHECKSUMA;
      break;
    case WAITING_CHECKSUMA:
      if (b != r->cRunningChecksumA) {
        vFail(r, g, {b});
        break;
      }
      r->cGivenChecksumA = b;
      vStore(r, c);
      r->eReceiveState = WAITING_CHECKSUMB;
      break;
    case WAITING_CHECKSUMB:
      if (b != r->cRunningChecksumB) {
        vFail(r, g, {b});
        break;
      }
      r->cGivenChecksumB = b;
      vStore(r, c);
      r->eReceiveState = WAITING_DOLLAR;
      if (nmea::s_u32SystemState == STATE_SIMULATION) {
        pPort->bSentenceReceived = TRUE;
      } else {
        vHandleUbx(pPort, r);
        T_NMEA_vGPSDetected(pPort);
      }
      break;
    case WAITING_NM_SCHAR2:
      if (b != 0xA2) {
        vFail(r, g, {b});
        break;
      }
      vStore(r, c);
      r->eReceiveState = WAITING_NM_LENGTH1;
      break;
    case WAITING_NM_LENGTH1:
      vStore(r, c);
      r->u16Length = static_cast<U16>(b * 256);
      r->eReceiveState = WAITING_NM_LENGTH2;
      break;
    case WAITING_NM_LENGTH2:
      vStore(r, c);
      r->u16Length = static_cast<U16>(r->u16Length + b);
      // A frame longer than the buffer is not read, as a long UBX frame is
      // not; the end marks are checked, not stored.
      if (r->u16Length == 0 || r->u16Length + 6 > NMEA_SENTENCE_SIZE)
        vFail(r, g, {});
      else
        r->eReceiveState = WAITING_NM_PAYLOAD;
      break;
    case WAITING_NM_PAYLOAD:
      if (r->nCharCount > r->u16Length + 3) {
        vFail(r, g, {b});
        break;
      }
      vStore(r, c);
      r->u16RunningChecksum = static_cast<U16>(r->u16RunningChecksum + b);
      if (r->nCharCount == r->u16Length + 4) {
        r->u16RunningChecksum &= 0x7FFF;
        r->eReceiveState = WAITING_NM_CHECKSUM1;
      }
      break;
    case WAITING_NM_CHECKSUM1:
      vStore(r, c);
      r->u16GivenChecksum = static_cast<U16>(b * 256);
      r->eReceiveState = WAITING_NM_CHECKSUM2;
      break;
    case WAITING_NM_CHECKSUM2:
      vStore(r, c);
      r->u16GivenChecksum = static_cast<U16>(r->u16GivenChecksum + b);
      if (r->u16GivenChecksum == r->u16RunningChecksum)
        r->eReceiveState = WAITING_NM_END1;
      else
        vFail(r, g, {});
      break;
    case WAITING_NM_END1:
      if (b == 0xB0)
        r->eReceiveState = WAITING_NM_END2;
      else
        vFail(r, g, {b});
      break;
    case WAITING_NM_END2:
      if (b != 0xB3) {
        vFail(r, g, {0xB0, b});
        break;
      }
      r->eReceiveState = WAITING_DOLLAR;
      vHandleSirf(pPort, r);
      break;
    default:
      r->eReceiveState = WAITING_DOLLAR;
      break;
  }
}

}  // namespace

void T_NMEA_vReceiveByte(NMEA_PORT_INFO *pPort, U16 u16Element) {
  RX_PARSE_INFO *r = pPort->pRxParseInfo;
  if ((u16Element & 0x0F00) != 0) {
    r->eReceiveState = WAITING_DOLLAR;
    return;
  }
  // The bytes still to read: this one, and ahead of whatever is left of them
  // those a failed frame gives back. Each failure gives back fewer bytes than
  // it took, so the bytes in hand never exceed a frame and this byte.
  U8 au8Pending[2 * NMEA_SENTENCE_SIZE + 4];
  int nNext = 0, nCount = 0;
  au8Pending[nCount++] = static_cast<U8>(u16Element & 0xFF);
  while (nNext < nCount) {
    GIVE_BACK g;
    vStep(pPort, r, au8Pending[nNext++], &g);
    if (g.nCount == 0) continue;
    U8 au8Rest[sizeof au8Pending];
    int n = 0;
    for (int i = 0; i < g.nCount; ++i) au8Rest[n++] = g.au8Bytes[i];
    for (int i = nNext; i < nCount && n < static_cast<int>(sizeof au8Rest); ++i) au8Rest[n++] = au8Pending[i];
    std::memcpy(au8Pending, au8Rest, static_cast<size_t>(n));
    nNext = 0;
    nCount = n;
  }
}

void T_NMEA_vHandleReceive(BOOLEAN bIgnoreInput, NMEA_PORT_INFO *pNMEAPortInfo) {
  if (pNMEAPortInfo == nullptr || pNMEAPortInfo->pSerialInfo == nullptr) return;
  // The factory test reads the ports' queues itself; taking its bytes would
  // fail its loop-back and station lines.
  if (nmea::s_u32SystemState == STATE_INLINE_TEST) return;
  const QUEUE q = pNMEAPortInfo->pSerialInfo->RxDataQueue;
  U16 element = 0;
  if (bIgnoreInput && nmea::s_u32SystemState != STATE_SIMULATION) {
    while (L_QUEUE_Get(q, &element) == 0) {
    }
    return;
  }
  if (pNMEAPortInfo->pRxParseInfo == nullptr) return;
  pNMEAPortInfo->bDataReceived = TRUE;
  while (L_QUEUE_Get(q, &element) == 0) T_NMEA_vReceiveByte(pNMEAPortInfo, element);
}
